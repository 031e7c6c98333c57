#include "files/filesystem.h"

#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/folderscan.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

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

bool hasWildcard(QStringView text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Splits "dir/name" at the last separator; the folder of "/x" is "/".
void splitLast(const QString& path, QString& folder, QString& name)
{
    folder = folderOf(path);
    name = nameOf(path);
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The entries of `folder` whose names equal `name` ignoring case: the exact spelling first,
// then the others in code-point order, so the choice never depends on the order the folder
// happens to be read in.
QStringList findEntries(const QString& folder, const QString& name)
{
    QStringList found;
    const QString exact = joined(folder, name);
    if (entryExists(exact))
        found << exact;
    DIR* dir = opendir(encodeName(folder).constData());
    if (!dir)
        return found;
    QStringList others;
    while (const dirent* entry = readdir(dir)) {
        const QString candidate = decodeName(entry->d_name, qsizetype(strlen(entry->d_name)));
        if (candidate != name && candidate != QLatin1String(".") && candidate != QLatin1String("..") &&
            sameName(candidate, name))
            others << candidate;
    }
    closedir(dir);
    std::sort(others.begin(), others.end());
    for (const QString& other : others)
        found << joined(folder, other);
    return found;
}

QString findEntry(const QString& folder, const QString& name)
{
    return findEntries(folder, name).value(0);
}

// The first path, in the order of findEntries, that names an existing entry for the
// components from `index` on; a folder of one spelling that lacks the rest does not end
// the search while another spelling has it.
QString resolveFrom(const QString& current, const QStringList& parts, qsizetype index)
{
    if (index == parts.size())
        return current;
    const QString& part = parts[index];
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        return resolveFrom(joined(current, part), parts, index + 1);
    for (const QString& candidate : findEntries(current, part)) {
        const QString found = resolveFrom(candidate, parts, index + 1);
        if (!found.isEmpty())
            return found;
    }
    return QString();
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

bool entryExists(const QString& path)
{
    struct stat st {};
    return ::stat(encodeName(path).constData(), &st) == 0;
}

bool isFile(const QString& path)
{
    struct stat st {};
    return ::stat(encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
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

QString resolve(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (entryExists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = resolveFrom(absolute ? QStringLiteral("/") : QStringLiteral("."), parts, 0);
    if (current.isEmpty())
        return QString();
    if (!absolute && current.startsWith(QLatin1String("./")))
        current = current.mid(2);
    return current;
}

QString resolveForWrite(const QString& path)
{
    QString folder, name;
    splitLast(path, folder, name);
    const QString realFolder = resolve(folder);
    if (realFolder.isEmpty())
        return path;
    const QString existing = findEntry(realFolder, name);
    if (!existing.isEmpty())
        return existing;
    return realFolder.endsWith(QLatin1Char('/')) ? realFolder + name : realFolder + QLatin1Char('/') + name;
}

QString firstFile(const QString& pathOrPattern)
{
    if (pathOrPattern.isEmpty())
        return QString();
    QString folder, name;
    splitLast(pathOrPattern, folder, name);
    if (!hasWildcard(name))
        return existingFile(pathOrPattern);
    if (hasWildcard(folder))
        return QString();
    const QString realFolder = resolve(folder);
    if (realFolder.isEmpty())
        return QString();
    const std::optional<folderscan::NameTable> files = folderscan::matchingFileTable(realFolder, {name});
    return files && !files->isEmpty() ? joined(realFolder, files->at(0)) : QString();
}

QFileInfo firstMatch(const QString& pathOrPattern)
{
    const QString found = firstFile(pathOrPattern);
    return found.isEmpty() ? QFileInfo() : QFileInfo(found);
}

QString existingFile(const QString& path)
{
    const QString real = resolve(path);
    return isFile(real) ? real : QString();
}

bool exists(const QString& pathOrPattern)
{
    if (pathOrPattern.isEmpty())
        return false;
    QString folder, name;
    splitLast(pathOrPattern, folder, name);
    if (!hasWildcard(name))
        return isFile(resolve(pathOrPattern));
    return !firstFile(pathOrPattern).isEmpty();
}

QStringList matchingFiles(const QString& folder, const QString& patternList)
{
    const QString realFolder = resolve(folder);
    if (realFolder.isEmpty())
        return QStringList();
    return folderscan::matchingFiles(realFolder, splitPatterns(patternList)).value_or(QStringList());
}

} // namespace qel::fs
