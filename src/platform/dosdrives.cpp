#include "platform/dosdrives.h"

#include "platform/appfolder.h"
#include "platform/dosbox.h"
#include "platform/fileaccess.h"
#include "platform/filenames.h"
#include "platform/filesystem.h"
#include "platform/replacementfile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qel::dos {

namespace {

const QString kRecordName = QStringLiteral("RUN");
const QString kKeptRecordName = QStringLiteral("KEPT");
const QByteArray kRecordHeading = "QEL DOS run 1";

// Room the program may take on drive D besides the game's own files: an emulator of its era
// writes save states and battery saves of kilobytes, a screenshot of some more.
constexpr qint64 kRoomMargin = 1024 * 1024;
// Free room on drive D's disk after the run below which a write may have been cut short.
constexpr qint64 kFullBelow = 64 * 1024;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What tells the file QEL put on drive D from one the program wrote: a file written, replaced
// or renamed into its place differs in one of these.
struct Identity {
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QString& path)
{
    struct stat info {};
    if (::lstat(fs::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Identity{quint64(info.st_ino), qint64(info.st_size),
                    qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                    qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

QByteArray identityText(const Identity& identity)
{
    return QByteArray::number(identity.inode) + ' ' + QByteArray::number(identity.size) + ' ' +
           QByteArray::number(identity.modifiedNs) + ' ' + QByteArray::number(identity.changedNs);
}

Identity identityFrom(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 4)
        return {};
    return {parts[0].toULongLong(), parts[1].toLongLong(), parts[2].toLongLong(), parts[3].toLongLong()};
}

// Paths go into the record as the hex of their bytes: any name, line breaks included, reads back.
QByteArray hexOf(const QString& path)
{
    return fs::encodeName(path).toHex();
}

QString pathFromHex(const QByteArray& hex)
{
    return fs::decodeName(QByteArray::fromHex(hex));
}

// When this process started, as the system counts it: with the process number it names this
// QEL, never a later process that got the same number.
QByteArray startTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = stat.readAll();
    // The name in brackets may hold blanks; the fields after it are plain. The start time is
    // the 22nd field, the 20th after the name.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

bool isRealFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(fs::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(fs::encodeName(target).constData(), fs::encodeName(link).constData()) == 0;
}

qint64 freeRoom(const QString& folder)
{
    struct statvfs info {};
    if (::statvfs(fs::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

// Removes the entry and, for a folder (never a link to one), all it holds.
void removeTree(const QString& path)
{
    if (isRealFolder(path)) {
        for (const QString& name : fs::namesIn(path))
            removeTree(joinPath(path, name));
        ::rmdir(fs::encodeName(path).constData());
        return;
    }
    ::unlink(fs::encodeName(path).constData());
}

// The regular files below `folder`, '/' between the names of the folders on the way.
void listFiles(const QString& folder, const QString& below, QStringList& files)
{
    for (const QString& name : fs::namesIn(folder)) {
        const QString path = joinPath(folder, name);
        const QString relative = below.isEmpty() ? name : below + QLatin1Char('/') + name;
        if (isRealFolder(path))
            listFiles(path, relative, files);
        else if (identityOf(path))
            files << relative;
    }
}

// The entry of `folder` whose name matches `name` without regard to case, an exact match first.
QString entryNamed(const QString& folder, const QString& name)
{
    QString found;
    for (const QString& entry : fs::namesIn(folder)) {
        if (entry == name)
            return entry;
        if (found.isEmpty() && fs::sameName(entry, name))
            found = entry;
    }
    return found;
}

// Where a new file of that path below `folder` can go: the folders already there as they are
// named, the rest as given. Nothing when an entry of the file's name is there, or a link or a
// file stands where a folder is wanted.
std::optional<QString> freePlaceBelow(const QString& folder, const QString& relative)
{
    const QStringList names = relative.split(QLatin1Char('/'));
    QString current = folder;
    QStringList placed;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString found = entryNamed(current, names[i]);
        if (found.isEmpty()) {
            placed << names.mid(i);
            return placed.join(QLatin1Char('/'));
        }
        const QString path = joinPath(current, found);
        if (i == names.size() - 1 || !isRealFolder(path))
            return std::nullopt;
        placed << found;
        current = path;
    }
    return std::nullopt;
}

// What the record of a run holds.
struct RunRecord {
    QByteArray owner; // "<pid> <start time>"
    QString gameFolder;
    GameOnDrive game;
    QHash<QString, Identity> identities; // of the files placed, by their names on drive D
};

QByteArray recordText(const RunRecord& record)
{
    QByteArray text = kRecordHeading + '\n';
    text += "owner\t" + record.owner + '\n';
    text += "folder\t" + hexOf(record.gameFolder) + '\n';
    text += "stem\t" + hexOf(record.game.stem) + '\n';
    text += "short\t" + hexOf(record.game.shortStem) + '\n';
    for (auto placed = record.game.placed.cbegin(); placed != record.game.placed.cend(); ++placed) {
        text += "placed\t" + hexOf(placed.key()) + '\t' + hexOf(placed.value()) + '\t' +
                identityText(record.identities.value(placed.key())) + '\n';
    }
    return text;
}

std::optional<RunRecord> recordFrom(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first() != kRecordHeading)
        return std::nullopt;
    RunRecord record;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields[0] == "owner" && fields.size() == 2)
            record.owner = fields[1];
        else if (fields[0] == "folder" && fields.size() == 2)
            record.gameFolder = pathFromHex(fields[1]);
        else if (fields[0] == "stem" && fields.size() == 2)
            record.game.stem = pathFromHex(fields[1]);
        else if (fields[0] == "short" && fields.size() == 2)
            record.game.shortStem = pathFromHex(fields[1]);
        else if (fields[0] == "placed" && fields.size() == 4) {
            const QString onDrive = pathFromHex(fields[1]);
            record.game.placed.insert(onDrive, pathFromHex(fields[2]));
            record.identities.insert(onDrive, identityFrom(fields[3]));
        }
    }
    if (record.gameFolder.isEmpty() || record.game.shortStem.isEmpty())
        return std::nullopt;
    return record;
}

QByteArray ownOwner()
{
    const qint64 pid = qint64(::getpid());
    return QByteArray::number(pid) + ' ' + startTimeOf(pid);
}

bool ownerStillRuns(const QByteArray& owner)
{
    const QList<QByteArray> parts = owner.split(' ');
    if (parts.size() != 2 || parts[1].isEmpty())
        return false;
    return startTimeOf(parts[0].toLongLong()) == parts[1];
}

// Writes the file whole or not at all.
bool writeRecord(const QString& path, const QByteArray& text)
{
    ReplacementFile file(path, ReplacementFile::Links::Replace);
    return file.open() && file.write(text) && file.commit();
}

// The folder QEL's drive folders are made in: $TMPDIR as the environment names it, bytes and
// all, where its path can stand on DOSBox's command lines; /tmp otherwise.
QString drivesBase()
{
    const QString temporary = fs::pathVariable("TMPDIR");
    if (temporary.startsWith(QLatin1Char('/')) && fitsCommandLine(temporary))
        return temporary;
    return QStringLiteral("/tmp");
}

struct Outcome {
    QStringList home; // the paths beside the game written
    QStringList kept; // "<path on drive D>: <reason>"
};

// Brings the files of a run home by the rules, and removes those that came home from drive D.
Outcome bringFilesHome(const QString& driveD, const RunRecord& record)
{
    QStringList paths;
    listFiles(driveD, QString(), paths);
    QList<DriveEntry> entries;
    for (const QString& path : paths) {
        const auto placed = record.identities.constFind(path);
        entries.append({path, placed != record.identities.cend() &&
                                  identityOf(joinPath(driveD, path)) == std::optional<Identity>(*placed)});
    }
    const bool full = freeRoom(driveD) < kFullBelow;
    const QString folder = record.gameFolder;
    Outcome outcome;
    for (const Homecoming& step : planHomecoming(entries, record.game, full, [&folder](const QString& path) {
             return freePlaceBelow(folder, path);
         })) {
        const QString onDrive = joinPath(driveD, step.path);
        if (step.fate == Fate::Kept) {
            outcome.kept << QStringLiteral("%1: %2").arg(onDrive, step.reason);
            continue;
        }
        if (step.fate != Fate::Home)
            continue;
        const QString target = joinPath(folder, step.besideGame);
        const bool ownFile = record.game.placed.contains(step.path);
        errno = 0;
        const bool written = ownFile ? copyReplacing(onDrive, fs::resolveForWrite(target))
                                     : fs::makeFolders(fs::folderOf(target)) && fs::copyFile(onDrive, target);
        if (written) {
            ::unlink(fs::encodeName(onDrive).constData());
            outcome.home << target;
        } else {
            outcome.kept << QStringLiteral("%1: %2 could not be written (%3)")
                                .arg(onDrive, target, systemError(errno ? errno : EIO));
        }
    }
    return outcome;
}

} // namespace

QList<Homecoming> planHomecoming(const QList<DriveEntry>& entries, const GameOnDrive& game, bool diskWasFull,
                                 const std::function<std::optional<QString>(const QString&)>& freePlace)
{
    QList<Homecoming> plan;
    for (const DriveEntry& entry : entries) {
        Homecoming step{entry.path, Fate::Stays, QString(), QString()};
        if (entry.unchanged) {
            plan << step;
            continue;
        }
        if (diskWasFull) {
            step.fate = Fate::Kept;
            step.reason = QStringLiteral("the drive's disk was full while the program ran, so the file may "
                                         "be cut short");
            plan << step;
            continue;
        }
        if (const auto own = game.placed.constFind(entry.path); own != game.placed.cend()) {
            step.fate = Fate::Home;
            step.besideGame = *own;
            plan << step;
            continue;
        }
        QString wanted = entry.path;
        const NameParts parts = partsOf(entry.path);
        if (!entry.path.contains(QLatin1Char('/')) && fs::sameName(parts.stem, game.shortStem))
            wanted = game.stem + parts.extension;
        if (const std::optional<QString> place = freePlace(wanted)) {
            step.fate = Fate::Home;
            step.besideGame = *place;
        } else {
            step.fate = Fate::Kept;
            step.reason = QStringLiteral("%1 is already beside the game").arg(wanted);
        }
        plan << step;
    }
    return plan;
}

Drives::Drives(const QString& programFolder)
{
    const QString base = drivesBase();
    QByteArray pattern = fs::encodeName(base) + "/qel-dos-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_problem = QStringLiteral("No folder for the DOS drives could be made in %1: %2.")
                        .arg(base, systemError(errno));
        return;
    }
    m_root = fs::decodeName(pattern);
    if (!makeLink(fs::absolutePath(programFolder), driveC()) ||
        ::mkdir(fs::encodeName(driveD()).constData(), 0700) != 0) {
        m_problem =
            QStringLiteral("The DOS drives could not be set up in %1: %2.").arg(m_root, systemError(errno));
    }
}

Drives::~Drives()
{
    if (m_root.isEmpty() || m_keep)
        return;
    // Drive D may be a link to the lister's folder: removed as a link, never entered.
    removeTree(m_root);
}

QString Drives::driveC() const
{
    return m_root + QStringLiteral("/C");
}

QString Drives::driveD() const
{
    return m_root + QStringLiteral("/D");
}

QString Drives::addGame(const QString& gamePath, const GameName& name)
{
    const QString game = fs::absolutePath(gamePath);
    m_gameFolder = fs::folderOf(game);
    const QString gameName = fs::nameOf(game);
    m_game.stem = name.stem;
    m_game.shortStem = name.shortStem;
    if (!m_problem.isEmpty())
        return QString();
    if (fs::entryExists(game) && makeLink(game, joinPath(driveD(), name.onDrive)))
        m_game.placed.insert(name.onDrive, gameName);

    qint64 needed = kRoomMargin;
    QStringList copies;
    for (const QString& other : fs::namesIn(m_gameFolder)) {
        const NameParts parts = partsOf(other);
        if (other == gameName)
            continue;
        if (!fs::sameName(parts.stem, m_game.stem)) {
            if (shortStem(parts.stem) == m_game.shortStem) {
                m_problem =
                    QStringLiteral("%1 and %2 would have the same name on the DOS drive (%3), and the "
                                   "DOS program could mix up their files. Rename one of them to start "
                                   "it.")
                        .arg(joinPath(m_gameFolder, gameName), joinPath(m_gameFolder, other),
                             m_game.shortStem);
                return QString();
            }
            continue;
        }
        // The game's own files (save states, backups) go along under the same short stem.
        const QString onDrive = shortName(m_game.stem + parts.extension);
        const fs::FileStatus file = fs::status(joinPath(m_gameFolder, other));
        if (parts.extension.size() > 4 || m_game.placed.contains(onDrive) || !file.isFile)
            continue;
        m_game.placed.insert(onDrive, other);
        copies << onDrive;
        needed += file.size;
    }
    if (const qint64 room = freeRoom(driveD()); room >= 0 && room < needed) {
        m_problem =
            QStringLiteral("The DOS drive in %1 has no room for the game's files: they need %2 KiB and "
                           "%3 KiB are free. Make room there, or name a folder with room in TMPDIR.")
                .arg(m_root)
                .arg((needed + 1023) / 1024)
                .arg(room / 1024);
        return QString();
    }
    for (const QString& onDrive : copies) {
        if (!fs::copyFile(joinPath(m_gameFolder, m_game.placed.value(onDrive)),
                          joinPath(driveD(), onDrive))) {
            m_problem =
                QStringLiteral("%1 could not be copied to the DOS drive in %2: %3.")
                    .arg(joinPath(m_gameFolder, m_game.placed.value(onDrive)), m_root, systemError(errno));
            return QString();
        }
    }
    return onDriveD(name.onDrive);
}

QString Drives::addFolder(const QString& folder)
{
    ::rmdir(fs::encodeName(driveD()).constData());
    if (!makeLink(fs::absolutePath(folder), driveD()))
        m_problem = QStringLiteral("The folder %1 could not be made a DOS drive: %2.")
                        .arg(folder, systemError(errno));
    return onDriveD(QString());
}

bool Drives::seal()
{
    if (m_root.isEmpty() || m_gameFolder.isEmpty() || !m_problem.isEmpty())
        return m_problem.isEmpty();
    RunRecord record{ownOwner(), m_gameFolder, m_game, {}};
    for (auto placed = m_game.placed.cbegin(); placed != m_game.placed.cend(); ++placed) {
        if (const std::optional<Identity> identity = identityOf(joinPath(driveD(), placed.key())))
            record.identities.insert(placed.key(), *identity);
    }
    m_record = recordText(record);
    if (writeRecord(joinPath(m_root, kRecordName), m_record))
        return true;
    m_problem = QStringLiteral("The record of the DOS run could not be written in %1: %2.")
                    .arg(m_root, systemError(errno ? errno : EIO));
    return false;
}

QString Drives::bringHome()
{
    const std::optional<RunRecord> record = recordFrom(m_record);
    if (m_root.isEmpty() || !record)
        return QString();
    const Outcome outcome = bringFilesHome(driveD(), *record);
    if (outcome.kept.isEmpty())
        return QString();
    m_keep = true;
    ::rename(fs::encodeName(joinPath(m_root, kRecordName)).constData(),
             fs::encodeName(joinPath(m_root, kKeptRecordName)).constData());
    return QStringLiteral("The DOS program wrote files that could not be put beside the game; they are kept "
                          "in %1.\n")
               .arg(driveD()) +
           outcome.kept.join(QLatin1Char('\n'));
}

namespace {

// Only a folder of this user's own, as mkdtemp made it; never one reached through a link.
bool isOwnDrivesFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(fs::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

// Brings home the files of the run left in `root`; what was done, empty when nothing was.
QString recoverRun(const QString& root, const RunRecord& record)
{
    const QString driveD = joinPath(root, QStringLiteral("D"));
    const Outcome outcome = bringFilesHome(driveD, record);
    QString text =
        QStringLiteral("QEL ended while a DOS game of %1 ran, before its files were put beside the "
                       "game.")
            .arg(record.gameFolder);
    if (!outcome.home.isEmpty())
        text += QStringLiteral("\nPut beside the game now: ") + outcome.home.join(QStringLiteral(", ")) +
                QLatin1Char('.');
    if (outcome.kept.isEmpty()) {
        removeTree(root);
        return outcome.home.isEmpty() ? QString() : text;
    }
    ::rename(fs::encodeName(joinPath(root, kRecordName)).constData(),
             fs::encodeName(joinPath(root, kKeptRecordName)).constData());
    return text + QStringLiteral("\nKept in %1:\n").arg(driveD) + outcome.kept.join(QLatin1Char('\n'));
}

} // namespace

QString recoverLeftRuns()
{
    QStringList said;
    const QString base = drivesBase();
    for (const QString& name : fs::namesIn(base)) {
        const QString root = joinPath(base, name);
        if (!name.startsWith(QLatin1String("qel-dos-")) || !isOwnDrivesFolder(root))
            continue;
        const std::optional<RunRecord> record =
            recordFrom(fs::readFile(joinPath(root, kRecordName)).value_or(QByteArray()));
        if (!record || ownerStillRuns(record->owner))
            continue;
        if (const QString text = recoverRun(root, *record); !text.isEmpty())
            said << text;
    }
    return said.join(QStringLiteral("\n\n"));
}

} // namespace qel::dos
