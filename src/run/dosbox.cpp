/*
 * Implements dosbox.h's rules for running a DOS program in DOSBox. shortStem either keeps a stem
 * that is already short, upper-cased, or builds a four-character prefix followed by a
 * four-character digest; shortName then adds up to three extension characters. commandTail and
 * quotationMarkProblem check what the user's words can carry to DOS. failureIn reads DOSBox's
 * printed reason for ending, and dosboxArguments assembles the -c commands that mount the drives
 * and run the program.
 */
#include "run/dosbox.h"

#include "files/filenames.h"

namespace qel::dos {

namespace {

// Marks DOS allows in a name besides letters and digits.
constexpr QLatin1StringView kNameMarks("!#$&'()-@^_`{}~");

bool isAsciiLetterOrDigit(QChar c)
{
    // isLetterOrNumber accepts any Unicode letter or digit, so the check below 0x80 narrows it to
    // ASCII ones.
    return c.unicode() < 0x80 && (c.isLetterOrNumber());
}

bool isNameCharacter(QChar c)
{
    return isAsciiLetterOrDigit(c) || kNameMarks.contains(c);
}

bool allNameCharacters(QStringView part)
{
    for (QChar c : part) {
        if (!isNameCharacter(c))
            return false;
    }
    return true;
}

// The letters, digits, '_' and '-' of `part`, upper-cased, at most `limit` of them.
QString shortPart(QStringView part, qsizetype limit)
{
    QString kept;
    for (QChar c : part) {
        // The limit counts characters kept, not characters read: shortPart("Mario Land", 4) stops
        // at "MARI" and never reaches the blank.
        if (kept.size() == limit)
            break;
        if (isAsciiLetterOrDigit(c) || c == QLatin1Char('_') || c == QLatin1Char('-'))
            kept += c.toUpper();
    }
    return kept;
}

// A character DOSBox's command line would act on, or one DOS cannot carry.
bool isUnsafeInTail(QChar c)
{
    // Anything outside printable ASCII fails, as do the redirection marks and the quote; a blank
    // passes and commandTail quotes it.
    return c.unicode() < 0x20 || c.unicode() > 0x7E || c == QLatin1Char('<') || c == QLatin1Char('>') ||
           c == QLatin1Char('|') || c == QLatin1Char('"');
}

QString batchLine(QString line)
{
    // Doubling keeps DOSBox's batch processing from reading a percent as a variable: "100%" goes
    // over as "100%%".
    return line.replace(QLatin1Char('%'), QLatin1String("%%"));
}

bool isShortPart(QStringView part, qsizetype limit)
{
    // A part is short only when shortPart drops nothing from it: "tetris" keeps all six
    // characters, while "mario!" loses its mark and so is not short here, although isShortName
    // accepts it.
    return !part.isEmpty() && part.size() <= limit && shortPart(part, limit).size() == part.size();
}

// Four characters of a digest of the name's exact bytes (FNV-1a), from digits and letters.
QString digestOf(const QString& name)
{
    quint32 hash = 2166136261u;
    for (const char byte : fs::encodeName(name)) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString digest;
    // Four base-36 digits are taken from the low end of the hash, least significant first, so only
    // 36^4 = 1,679,616 digests exist and distinct stems can share one.
    for (int i = 0; i < 4; ++i) {
        digest += QLatin1Char(kDigits[hash % 36]);
        hash /= 36;
    }
    return digest;
}

} // namespace

bool isShortName(const QString& name)
{
    const NameParts parts = partsOf(name);
    // The extension's dot is followed by one to three characters, or there is none.
    if (parts.stem.isEmpty() || parts.stem.size() > 8 || parts.extension.size() > 4 ||
        parts.extension == u".")
        return false;
    return allNameCharacters(parts.stem) && allNameCharacters(QStringView(parts.extension).mid(1));
}

bool isDeviceName(QStringView stem)
{
    // Built once on the first call: the eight fixed names plus COM1-COM9 and LPT1-LPT9, 26 names
    // in all.
    static const QStringList kDevices = [] {
        QStringList names{QStringLiteral("NUL"),      QStringLiteral("CON"),     QStringLiteral("AUX"),
                          QStringLiteral("PRN"),      QStringLiteral("CLOCK$"),  QStringLiteral("EMMXXXX0"),
                          QStringLiteral("XMSXXXX0"), QStringLiteral("EMMQXXX0")};
        for (int i = 1; i <= 9; ++i)
            names << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        return names;
    }();
    return kDevices.contains(stem.toString(), Qt::CaseInsensitive);
}

QString shortStem(const QString& longStem)
{
    // A device stem is never kept as it stands, since DOS would open the device: "CON" becomes
    // "CON" followed by four digest characters.
    if (isShortPart(longStem, 8) && !isDeviceName(longStem))
        return longStem.toUpper();
    QString prefix = shortPart(longStem, 4);
    // A stem without any ASCII letter, digit, '_' or '-' (all accented letters, say) leaves the
    // prefix empty, so the fixed prefix stands in and the result still has eight characters.
    if (prefix.isEmpty())
        prefix = QStringLiteral("GAME");
    return prefix + digestOf(longStem);
}

NameParts partsOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot <= 0 covers both a name without a dot and a leading dot, so ".profile" is all stem.
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

QString shortName(const QString& longName, bool wholeNameIsStem)
{
    const NameParts parts = wholeNameIsStem ? NameParts{longName, QString()} : partsOf(longName);
    const QString stem = shortStem(parts.stem);
    // mid(1) drops the dot. "x.tar.gz" has the stem "x.tar", which is not short because shortPart
    // drops its dot, so it gives "XTAR" plus four digest characters, then ".GZ".
    const QString extension = shortPart(QStringView(parts.extension).mid(1), 3);
    return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

GameName gameName(const QString& fileName, bool wholeNameIsStem)
{
    const QString stem = wholeNameIsStem ? fileName : partsOf(fileName).stem;
    return {stem, shortStem(stem), shortName(fileName, wholeNameIsStem)};
}

QString cannotCarry(const QString& word)
{
    return QStringLiteral("\"%1\" cannot be handed to a DOS program: DOS takes plain ASCII text without "
                          "< > | or quotation marks.")
        .arg(word);
}

QString quotationMarkProblem(const QString& typed)
{
    // The text is split only at blanks, with empty pieces skipped, so the reported word is the
    // blank-delimited one the user typed.
    for (const QString& word : typed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.contains(QLatin1Char('"')))
            return cannotCarry(word);
    }
    return QString();
}

bool fitsCommandLine(const QString& path)
{
    for (QChar c : path) {
        // Control characters, DEL and the quote are rejected because they would end the MOUNT line
        // or its quoted path; other non-ASCII characters pass.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('"'))
            return false;
    }
    return true;
}

QString failureIn(QByteArrayView output)
{
    static constexpr QByteArrayView kMark("Exit to error: ");
    // The last mark counts, so an earlier one in the kept output cannot hide the final reason; the
    // reason runs to the end of its line.
    const qsizetype at = QByteArrayView(output).lastIndexOf(kMark);
    if (at < 0)
        return QString();
    QByteArrayView reason = output.sliced(at + kMark.size());
    const qsizetype end = reason.indexOf('\n');
    if (end >= 0)
        reason = reason.first(end);
    // The bytes are read in the local 8-bit encoding, and trimming drops a trailing carriage
    // return or blanks.
    return QString::fromLocal8Bit(reason).trimmed();
}

Tail commandTail(const QStringList& words)
{
    QStringList quoted;
    for (const QString& word : words) {
        for (QChar c : word) {
            // A single bad character rejects the whole tail, and the message names the word that
            // holds it.
            if (isUnsafeInTail(c))
                return {QString(), cannotCarry(word)};
        }
        // Adding quotes is sound here because the loop above has already rejected any word that
        // held one.
        quoted << (word.isEmpty() || word.contains(QLatin1Char(' '))
                       ? QLatin1Char('"') + word + QLatin1Char('"')
                       : word);
    }
    // "-x" and "my game" join to `-x "my game"`, 12 characters, which counts as 13 against
    // kTailLimit.
    const QString text = quoted.join(QLatin1Char(' '));
    // DOS counts the blank that goes before the first word.
    if (text.size() + 1 > kTailLimit) {
        return {QString(),
                QStringLiteral("The command line for the DOS program is %1 characters long; DOS hands a "
                               "program at most %2, so it would be cut short. Choose fewer options or "
                               "cheat codes.")
                    .arg(text.size() + 1)
                    .arg(kTailLimit)};
    }
    return {text, QString()};
}

QStringList dosboxArguments(const QString& driveC, const QString& driveD, const QString& program,
                            const QString& tail)
{
    const QString run = tail.isEmpty() ? program : program + QLatin1Char(' ') + tail;
    // Each -c adds one command, run in order; the final EXIT closes DOSBox when the program
    // returns.
    return {QStringLiteral("-noautoexec"),
            QStringLiteral("-c"),
            batchLine(QStringLiteral("MOUNT C \"%1\"").arg(driveC)),
            QStringLiteral("-c"),
            batchLine(QStringLiteral("MOUNT D \"%1\"").arg(driveD)),
            QStringLiteral("-c"),
            QStringLiteral("C:"),
            QStringLiteral("-c"),
            QStringLiteral("CD \\"),
            QStringLiteral("-c"),
            batchLine(run),
            QStringLiteral("-c"),
            QStringLiteral("EXIT")};
}

} // namespace qel::dos
