#include "files/namerules.h"

#include <QChar>

#include <algorithm>

namespace qel::fs {

namespace {

bool sameLetter(char32_t a, char32_t b)
{
    if (a == b)
        return true;
    // ASCII letters fold by themselves; only other letters need Unicode's case tables.
    if (a < 0x80 && b < 0x80)
        return (a | 0x20) == (b | 0x20) && (a | 0x20) >= 'a' && (a | 0x20) <= 'z';
    return QChar::toCaseFolded(a) == QChar::toCaseFolded(b);
}

// Reads the code point at `at` and moves past it; a lone surrogate stands for itself.
char32_t nextCodePoint(QStringView text, qsizetype& at)
{
    const QChar c = text[at++];
    if (c.isHighSurrogate() && at < text.size() && text[at].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at++]);
    return c.unicode();
}

// A pattern of a star and plain ASCII letters after it, like "*.GB".
bool isStarThenLetters(QStringView pattern)
{
    return pattern.startsWith(QLatin1Char('*')) &&
           std::all_of(pattern.begin() + 1, pattern.end(), [](QChar c) {
               return c.unicode() < 0x80 && c != QLatin1Char('*') && c != QLatin1Char('?');
           });
}

bool endsWithLetters(QStringView name, QStringView letters)
{
    if (name.size() < letters.size())
        return false;
    const QStringView end = name.last(letters.size());
    for (qsizetype i = 0; i < letters.size(); ++i)
        if (!sameLetter(letters[i].unicode(), end[i].unicode()))
            return false;
    return true;
}

} // namespace

bool wildcardMatch(QStringView name, QStringView pattern)
{
    // The usual pattern ("*.GB"): only the name's end counts. Comparing its last units one by
    // one gives what the walk below gives, as every letter wanted is ASCII and no half of a
    // surrogate pair folds to one.
    if (isStarThenLetters(pattern))
        return endsWithLetters(name, pattern.sliced(1));
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            qsizetype nextN = n, nextP = p;
            const char32_t letter = nextCodePoint(name, nextN);
            const bool any = pattern[p] == QLatin1Char('?');
            const char32_t wanted = nextCodePoint(pattern, nextP);
            if (any || sameLetter(wanted, letter)) {
                n = nextN;
                p = nextP;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        nextCodePoint(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool sameName(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (!sameLetter(nextCodePoint(a, i), nextCodePoint(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

QString upperCase(const QString& text)
{
    QString upper;
    upper.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const char32_t letter = nextCodePoint(text, at);
        char32_t result = QChar::toUpper(letter);
        // Only where the upper-case letter leads back to this one: ß, ﬁ, ı, ſ, µ and ǅ stay
        // as they are, so a case-blind lookup of the upper-cased name finds the file again.
        if (QChar::toLower(result) != letter)
            result = letter;
        if (QChar::requiresSurrogates(result)) {
            upper.append(QChar(QChar::highSurrogate(result)));
            upper.append(QChar(QChar::lowSurrogate(result)));
        } else {
            upper.append(QChar(char16_t(result)));
        }
    }
    return upper;
}

QStringList splitPatterns(const QString& patternList)
{
    QStringList patterns;
    for (const QString& part : patternList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            patterns << trimmed;
    }
    return patterns;
}

bool matchesAnyPattern(QStringView name, const QStringList& patterns)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [name](const QString& pattern) { return wildcardMatch(name, pattern); });
}

QStringList spellingsOf(const QString& name, const QStringList& names)
{
    QStringList exact;
    QStringList others;
    for (const QString& candidate : names) {
        if (candidate == name)
            exact << candidate;
        else if (sameName(candidate, name))
            others << candidate;
    }
    std::sort(others.begin(), others.end());
    return exact + others;
}

} // namespace qel::fs
