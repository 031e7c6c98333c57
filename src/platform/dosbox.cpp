/*
 * Prepares a DOS program's run in DOSBox. Helpers turn long names into 8.3 short names and check
 * the command tail, and dosboxArguments turns both into DOSBox "-c" commands. Drives owns one
 * mkdtemp folder: C is a link to the program folder and D is a real folder. addGame fills D with
 * links to the game and its same-stem files, while addFolder swaps D for a link to a folder. After
 * the run, bringBack copies regular files the program made on D back beside the game, and the
 * destructor removes the folder unless a copy failed.
 */
#include "platform/dosbox.h"

#include "platform/appfolder.h"
#include "platform/fileaccess.h"
#include "platform/filenames.h"
#include "platform/filesystem.h"
#include "platform/replacementfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::dos {

namespace {

// Marks DOS allows in a name besides letters and digits.
constexpr QLatin1StringView kNameMarks("!#$&'()-@^_`{}~");

bool isAsciiLetterOrDigit(QChar c)
{
    // isLetterOrNumber alone would accept non-ASCII letters; the 0x80 bound keeps only ASCII ones.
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
        // The limit counts kept characters, not scanned ones, so dropped characters take no room:
        // "Mario Land 2" with a limit of 8 gives "MARIOLAN".
        if (kept.size() == limit)
            break;
        if (isAsciiLetterOrDigit(c) || c == QLatin1Char('_') || c == QLatin1Char('-'))
            kept += c.toUpper();
    }
    return kept;
}

// A stem and an extension; no extension when the name has no dot after its first character.
struct NameParts {
    QString stem;
    QString extension;
    bool hasExtension = false;
};

NameParts partsOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // With no dot, or only a leading one as in ".rc", the whole name is the stem. "a.b.c.gb"
    // splits at the last dot into "a.b.c" and "gb", and "game." gives an empty extension with
    // hasExtension set.
    if (dot <= 0)
        return {name, QString(), false};
    return {name.left(dot), name.mid(dot + 1), true};
}

// A character DOSBox's command line would act on, or one DOS cannot carry.
bool isUnsafeInTail(QChar c)
{
    // This covers control characters and anything above '~', as well as the redirection, pipe and
    // quote marks.
    return c.unicode() < 0x20 || c.unicode() > 0x7E || c == QLatin1Char('<') || c == QLatin1Char('>') ||
           c == QLatin1Char('|') || c == QLatin1Char('"');
}

QString batchLine(QString line)
{
    // "100%" becomes "100%%".
    return line.replace(QLatin1Char('%'), QLatin1String("%%"));
}

QString currentFolder()
{
    QByteArray buffer(4096, '\0');
    // If getcwd fails, for example because the path does not fit the 4096-byte buffer, the current
    // folder is taken as "/".
    if (!::getcwd(buffer.data(), size_t(buffer.size())))
        return QStringLiteral("/");
    return fs::decodeName(buffer.constData(), qsizetype(qstrlen(buffer.constData())));
}

QString absolute(const QString& path)
{
    // A relative path is appended to the current folder without cleaning, so any ".." parts remain
    // in it.
    return path.startsWith(QLatin1Char('/')) ? path : currentFolder() + QLatin1Char('/') + path;
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Both "/game.gb" (slash at index 0) and a name with no slash give "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool isLink(const QString& path)
{
    struct stat st {};
    // lstat does not follow links, so this sees the link itself, even when it points to a folder.
    return ::lstat(fs::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isRegularFile(const QString& path)
{
    struct stat st {};
    // Because of lstat, a link to a regular file is not regular here; this is how bringBack tells
    // QEL's links from files the program made.
    return ::lstat(fs::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(fs::encodeName(target).constData(), fs::encodeName(link).constData()) == 0;
}

void removeEntry(const QString& path)
{
    const QByteArray name = fs::encodeName(path);
    // unlink cannot remove a folder; when it reports EISDIR, rmdir removes the folder, but only if
    // it is empty.
    if (::unlink(name.constData()) != 0 && errno == EISDIR)
        ::rmdir(name.constData());
}

} // namespace

bool isShortName(const QString& name)
{
    const NameParts parts = partsOf(name);
    // "README.TXT" passes, while "LONGNAME9.TXT" fails on its nine-character stem.
    if (parts.stem.isEmpty() || parts.stem.size() > 8 || parts.extension.size() > 3)
        return false;
    // "GAME." is rejected, because its dot has no extension after it.
    if (parts.hasExtension && parts.extension.isEmpty())
        return false;
    return allNameCharacters(parts.stem) && allNameCharacters(parts.extension);
}

QString shortName(const QString& longName)
{
    const NameParts parts = partsOf(longName);
    QString stem = shortPart(parts.stem, 8);
    // A stem with no character worth keeping, such as "+++.gb", gives "GAME.GB".
    if (stem.isEmpty())
        stem = QStringLiteral("GAME");
    const QString extension = shortPart(parts.extension, 3);
    return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

Tail commandTail(const QStringList& words)
{
    QStringList quoted;
    for (const QString& word : words) {
        for (QChar c : word) {
            if (isUnsafeInTail(c)) {
                return {QString(), QStringLiteral("\"%1\" cannot be handed to a DOS program: DOS takes "
                                                  "plain ASCII text without < > | or quotation marks.")
                                       .arg(word)};
            }
        }
        // "Mario Land" is passed as "\"Mario Land\"" and an empty word as "\"\"", so neither is
        // split or lost.
        quoted << (word.isEmpty() || word.contains(QLatin1Char(' '))
                       ? QLatin1Char('"') + word + QLatin1Char('"')
                       : word);
    }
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
    // With an empty tail, no trailing blank is added after the program.
    const QString run = tail.isEmpty() ? program : program + QLatin1Char(' ') + tail;
    // Both drives are mounted before switching to C:, and EXIT closes DOSBox once the program
    // returns. Only the lines holding outside paths or the tail go through batchLine.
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

Drives::Drives(const QString& programFolder)
{
    // The temporary folder as the environment names it, bytes and all.
    QString temporary = fs::pathVariable("TMPDIR");
    // An empty or relative TMPDIR falls back to "/tmp".
    if (!temporary.startsWith(QLatin1Char('/')))
        temporary = QStringLiteral("/tmp");
    QByteArray pattern = fs::encodeName(temporary) + "/qel-dos-XXXXXX";
    // A quotation mark would end the quoted path in the MOUNT line, so the check happens before
    // any folder is made.
    if (pattern.contains('"')) {
        m_problem =
            QStringLiteral("The temporary folder %1 cannot be a DOS drive: its name holds a quotation mark.")
                .arg(temporary);
        return;
    }
    // mkdtemp overwrites the XXXXXX in the buffer, so pattern then names the folder it made.
    if (!::mkdtemp(pattern.data())) {
        m_problem = QStringLiteral("No folder for the DOS drives could be made in %1: %2.")
                        .arg(temporary, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_root = fs::decodeName(pattern);
    // m_root is set before this step, so the destructor cleans up even when making C or D fails.
    // errno then comes from whichever call failed.
    if (!makeLink(absolute(programFolder), driveC()) ||
        ::mkdir(fs::encodeName(driveD()).constData(), 0700) != 0) {
        m_problem = QStringLiteral("The DOS drives could not be set up in %1: %2.")
                        .arg(m_root, QString::fromLocal8Bit(std::strerror(errno)));
    }
}

Drives::~Drives()
{
    if (m_root.isEmpty() || m_keep)
        return;
    // After addFolder, D is a link to the user's folder and is removed as a link, never entered.
    // Otherwise D's entries go one level deep, and a subfolder goes only if it is empty.
    if (isLink(driveD())) {
        removeEntry(driveD());
    } else {
        for (const QString& name : fs::namesIn(driveD()))
            removeEntry(driveD() + QLatin1Char('/') + name);
        removeEntry(driveD());
    }
    // Unlinking C leaves the program folder untouched; the final rmdir succeeds only when the root
    // is empty.
    removeEntry(driveC());
    ::rmdir(fs::encodeName(m_root).constData());
}

QString Drives::driveC() const
{
    return m_root + QStringLiteral("/C");
}

QString Drives::driveD() const
{
    return m_root + QStringLiteral("/D");
}

QString Drives::addGame(const QString& gamePath)
{
    const QString game = absolute(gamePath);
    m_gameFolder = parentOf(game);
    const QString gameName = game.mid(game.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = shortName(gameName);
    // The long stem and the short stem are kept for bringBack: "Mario Land 2.sgb" gives "Mario
    // Land 2" and "MARIOLAN".
    m_gameStem = partsOf(gameName).stem;
    m_shortStem = partsOf(name).stem;
    // A missing game gets no link, but its DOS path is still returned.
    if (fs::entryExists(game) && makeLink(game, joinPath(driveD(), name)))
        m_links << name;
    // The game's own files (save states, backups) go along under the same short stem.
    for (const QString& other : fs::namesIn(m_gameFolder)) {
        const NameParts parts = partsOf(other);
        // Skipped are the game itself, names without an extension or with one over three
        // characters, other stems as fs::sameName judges them, and extensions DOS cannot carry.
        if (other == gameName || !parts.hasExtension || parts.extension.size() > 3 ||
            !fs::sameName(parts.stem, m_gameStem) || !allNameCharacters(parts.extension))
            continue;
        const QString linked = m_shortStem + QLatin1Char('.') + parts.extension.toUpper();
        // Names that fold to one drive name, such as "x.rts" and "x.RTS", or that collide with the
        // game's own name, are linked only once; the first in folder order wins.
        if (linked == name || m_links.contains(linked))
            continue;
        if (makeLink(joinPath(m_gameFolder, other), joinPath(driveD(), linked)))
            m_links << linked;
    }
    return QStringLiteral("D:\\") + name;
}

QString Drives::addFolder(const QString& folder)
{
    ::rmdir(fs::encodeName(driveD()).constData());
    if (!makeLink(absolute(folder), driveD()))
        m_problem = QStringLiteral("The folder %1 could not be made a DOS drive: %2.")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return QStringLiteral("D:\\");
}

QStringList Drives::bringBack()
{
    QStringList failures;
    // Nothing is brought back after addFolder, where no game folder is set, or when no root was
    // made.
    if (m_gameFolder.isEmpty() || m_root.isEmpty())
        return failures;
    for (const QString& name : fs::namesIn(driveD())) {
        const QString made = joinPath(driveD(), name);
        // A link still in place was written through; anything else the program made itself.
        if (!isRegularFile(made))
            continue;
        const NameParts parts = partsOf(name);
        // "MARIOLAN.RTS" for the game "Mario Land 2.sgb" goes back as "Mario Land 2.RTS", and
        // "HISCORE.DAT" keeps its name.
        const QString besideGame =
            fs::sameName(parts.stem, m_shortStem)
                ? m_gameStem + (parts.hasExtension ? QLatin1Char('.') + parts.extension : QString())
                : name;
        const QString target = fs::resolveForWrite(joinPath(m_gameFolder, besideGame));
        // The drive copy is removed only after a successful copy, so a file that failed stays on
        // D.
        if (copyReplacing(made, target))
            removeEntry(made);
        else
            failures << QStringLiteral("%1 could not be written: %2.")
                            .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // A failure keeps the folder, so the destructor leaves the unsaved files on D.
    m_keep = !failures.isEmpty();
    return failures;
}

} // namespace qel::dos
