/*
 * Builds, for one DOS run, the folders DOSBox mounts as drives C and D, and brings the files the
 * program wrote back beside the game. A Drives object makes a private run folder under the user's
 * state folder and locks it at once. It links C to the program's folder and fills D with a link to
 * the game and copies of the files chosen to go along. seal() writes stamps of what was placed
 * into the locked RUN record. bringHome() passes that record to bringRunHome, which writes changed
 * and new files into the game's folder or moves them, with reasons, into a Kept folder. The
 * destructor removes the run folder unless something had to be kept.
 */
#include "run/dosdrives.h"

#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "files/replacementfile.h"
#include "run/dosbox.h"
#include "run/gamefolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::dos {

namespace {

const QByteArray kRecordName = "RUN";
const QString kKeptRecordName = QStringLiteral("KEPT");
const QString kKeptFolderName = QStringLiteral("Kept");

// Room the program may take on drive D besides the game's own files: an emulator of its era
// writes save states and battery saves of kilobytes, a screenshot of some more.
constexpr qint64 kRoomMargin = 1024 * 1024;
// Free room on drive D's disk after the run below which a write may have been cut short.
constexpr qint64 kFullBelow = 64 * 1024;
// How deep the game's own folder is taken along: an emulator's state folder is flat.
constexpr int kDeepestOwnFolder = 8;

// The user's home as the environment or, without one, the system names it.
QString homeFolder()
{
    // HOME counts only when it is absolute; otherwise the password entry of the current user is
    // asked, and without one the result is empty.
    const QString home = fs::pathVariable("HOME");
    if (home.startsWith(QLatin1Char('/')))
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? fs::decodeName(QByteArray(user->pw_dir)) : QString();
}

// Makes the folder and the missing ones above it for this user alone, as the XDG rules ask of
// the state folder.
bool makePrivateFolders(const QString& path)
{
    // The recursion stops at an existing folder or at the root, then makes each missing level with
    // mode 0700 from the top down; EEXIST counts as success, so a folder that appears between the
    // check and mkdir is accepted.
    if (fs::isRealFolder(path) || path == u"/")
        return true;
    if (!makePrivateFolders(fs::folderOf(path)))
        return false;
    return ::mkdir(fs::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

// The files of the game's own folder that go along to drive D, by their paths there and beside
// the game, and their size in all.
qint64 gatherOwnFolder(const QString& folder, const QString& onDrive, const QString& beside, int depth,
                       QHash<QString, QString>& placed)
{
    qint64 bytes = 0;
    for (const QString& name : fs::namesIn(folder)) {
        const QString path = joinPath(folder, name);
        struct stat info {};
        // lstat does not follow links, so a link is neither a folder nor a regular file here and
        // is skipped; entries owned by another user are skipped too.
        if (::lstat(fs::encodeName(path).constData(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        // The first call passes depth 1, so folders are entered down to kDeepestOwnFolder levels;
        // anything deeper is left out without a message.
        if (S_ISDIR(info.st_mode) && depth < kDeepestOwnFolder) {
            bytes += gatherOwnFolder(path, onDrive + QLatin1Char('/') + name,
                                     beside + QLatin1Char('/') + name, depth + 1, placed);
        } else if (S_ISREG(info.st_mode)) {
            // The key is the path under the short stem on D, the value the path under the game's
            // own folder name, e.g. "<shortStem>/st/1.sav" and "<ownFolder>/st/1.sav".
            placed.insert(onDrive + QLatin1Char('/') + name, beside + QLatin1Char('/') + name);
            bytes += qint64(info.st_size);
        }
    }
    return bytes;
}

// The entries of the game's folder, as the choice of what goes along reads them.
QList<Neighbour> neighboursIn(const QString& folder)
{
    QList<Neighbour> neighbours;
    for (const QString& name : fs::namesIn(folder)) {
        const QString path = joinPath(folder, name);
        struct stat info {};
        if (::lstat(fs::encodeName(path).constData(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // A folder counts as the user's own by its owner alone; a file counts only when it is
            // a regular file and ownEntryAt finds an entry for it.
            neighbours.append({name, true, info.st_uid == ::getuid(), 0});
            continue;
        }
        const fs::FileStatus file = fs::status(path);
        neighbours.append({name, false, file.isFile && ownEntryAt(path).has_value(), file.size});
    }
    return neighbours;
}

// Moves the files that cannot come home into the run's Kept folder under their paths beside
// the game, with the reasons in its KEPT record (written first, so that a stop on the way loses
// no reason). True when every one was moved.
bool keepAside(const QString& root, const RunRecord& record, const QList<Homecoming>& kept, QStringList& said)
{
    const QString recordPath = joinPath(root, kKeptRecordName);
    // An earlier KEPT record is extended, so reasons from earlier runs stay; when none can be
    // read, a new one starts from the run record's folder and stem.
    KeptRecord keptRecord = keptFrom(fs::readFile(recordPath).value_or(QByteArray()))
                                .value_or(KeptRecord{record.gameFolder, record.folder, record.game.stem, {}});
    for (const Homecoming& step : kept)
        keptRecord.reasons.insert(step.besideGame, step.reason);
    ReplacementFile file(recordPath, ReplacementFile::Links::Replace);
    if (!(file.open() && file.write(keptText(keptRecord)) && file.commit())) {
        // Without the record nothing is moved: the files stay on D, and the message names them by
        // their paths there.
        for (const Homecoming& step : kept)
            said << QStringLiteral("%1: %2").arg(joinPath(joinPath(root, QStringLiteral("D")), step.path),
                                                 step.reason);
        return false;
    }
    bool allMoved = true;
    for (const Homecoming& step : kept) {
        const QString from = joinPath(joinPath(root, QStringLiteral("D")), step.path);
        const QString to = joinPath(joinPath(root, kKeptFolderName), step.besideGame);
        // A file that cannot be moved stays on D, and the message gives its D path instead of its
        // Kept path.
        const bool moved = fs::makeFolders(fs::folderOf(to)) &&
                           ::rename(fs::encodeName(from).constData(), fs::encodeName(to).constData()) == 0;
        allMoved = allMoved && moved;
        said << QStringLiteral("%1: %2").arg(moved ? to : from, step.reason);
    }
    return allMoved;
}

// Removes what a run folder holds besides what it keeps.
void removeDrives(const QString& root)
{
    ::unlink(fs::encodeName(joinPath(root, QString::fromLatin1(kRecordName))).constData());
    // Only RUN, C and D are removed; the Kept folder and its KEPT record stay in the run folder.
    fs::removeTree(joinPath(root, QStringLiteral("C")));
    fs::removeTree(joinPath(root, QStringLiteral("D")));
}

QString whyNotWritten(const QString& target, int error)
{
    // ESTALE is reported as the target having changed since the start; an errno of 0 is reported
    // as EIO, so the message names a cause.
    if (error == ESTALE)
        return QStringLiteral("%1 is not the file that was there when the game started").arg(target);
    return QStringLiteral("%1 could not be written (%2)").arg(target, fs::systemError(error ? error : EIO));
}

} // namespace

QString drivesFolder(QString* problem)
{
    // XDG_STATE_HOME counts only when it is absolute, otherwise ~/.local/state is used; the drives
    // go in its QEL subfolder.
    QString state = fs::pathVariable("XDG_STATE_HOME");
    if (!state.startsWith(QLatin1Char('/')))
        state = homeFolder() + QStringLiteral("/.local/state");
    const QString folder = state + QStringLiteral("/QEL");
    const auto fail = [&](const QString& why) {
        if (problem)
            *problem =
                QStringLiteral("No folder for the DOS drives could be made in %1: %2.").arg(folder, why);
        return QString();
    };
    // This is checked before anything is made, because paths below this folder end up quoted in
    // DOSBox's MOUNT lines.
    if (!fitsCommandLine(folder))
        return fail(QStringLiteral("its path holds a character that DOSBox's command line cannot carry"));
    if (!makePrivateFolders(folder))
        return fail(fs::systemError(errno));
    struct stat info {};
    // lstat makes a link at this path fail the folder test, and a folder with another owner fails
    // as well.
    if (::lstat(fs::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return fail(QStringLiteral("it is not a folder of this user's own"));
    // Group and other permission bits on an existing folder are cleared, because the folder has to
    // be private.
    if ((info.st_mode & 0077) != 0 && ::chmod(fs::encodeName(folder).constData(), 0700) != 0)
        return fail(fs::systemError(errno));
    return folder;
}

RunOutcome bringRunHome(const QString& root, const RunRecord& record)
{
    RunOutcome outcome;
    // Only records of form 2 or later carry the folder's identity; earlier ones are checked with
    // an empty ObjectId.
    const GameFolder folder(record.gameFolder, record.form >= 2 ? record.folder : ObjectId{});
    if (folder.state() == GameFolder::State::Away) {
        outcome.folderAway = true;
        return outcome;
    }
    const bool changed = folder.state() == GameFolder::State::Changed;
    const QString driveD = joinPath(root, QStringLiteral("D"));
    // A drive D that is not the run's own folder is never entered.
    const QStringList paths = fs::isRealFolder(driveD) ? fs::regularFilesBelow(driveD) : QStringList();
    QList<DriveEntry> entries;
    for (const QString& path : paths) {
        const std::optional<Stamp> now = stampOf(joinPath(driveD, path));
        const auto placed = record.stamps.constFind(path);
        const bool wasPlaced = placed != record.stamps.cend();
        // An entry is unchanged only when it was placed and its stamp now equals the recorded one;
        // a file without a stamp now reports size 0, and a file that was never placed reports a
        // recorded size of -1.
        entries.append({path, wasPlaced && now == std::optional<Stamp>(*placed), now ? now->size : 0,
                        wasPlaced ? placed->size : -1});
    }
    // A nearly full disk after the run is passed to the plan, because a file written then may have
    // been cut short.
    const bool full = fs::freeRoom(driveD) < kFullBelow;
    QList<Homecoming> kept;
    for (Homecoming step : planHomecoming(entries, record.game, full, [&](const QString& path) {
             // Free places beside the game are offered only by an unchanged folder; a changed one
             // offers none.
             return changed ? std::nullopt : folder.freePlace(path);
         })) {
        if (step.fate == Fate::Stays)
            continue;
        // When the folder has changed, every file meant for home is kept instead, with a reason,
        // so nothing is written into a folder other than the one the game came from.
        if (step.fate == Fate::Home && changed) {
            step.fate = Fate::Kept;
            step.reason =
                QStringLiteral("the game's folder %1 is not the folder it was when the game started")
                    .arg(record.gameFolder);
        }
        if (step.fate == Fate::Kept) {
            kept << step;
            continue;
        }
        const QString onDrive = joinPath(driveD, step.path);
        // Files placed at the start replace their originals, checked against the beside entry
        // recorded at seal; all other files go through writeNew.
        const bool ownFile = record.game.placed.contains(step.path);
        const auto expected = record.beside.constFind(step.path);
        // errno is cleared so that whyNotWritten can tell when a failure set no error of its own.
        errno = 0;
        const bool written =
            ownFile ? folder.replace(onDrive, step.besideGame,
                                     expected != record.beside.cend() ? std::optional<BesideEntry>(*expected)
                                                                      : std::nullopt)
                    : folder.writeNew(onDrive, step.besideGame);
        // A file that was written home is unlinked from D, so D is left holding only what did not
        // come home.
        if (written) {
            ::unlink(fs::encodeName(onDrive).constData());
            outcome.home << joinPath(record.gameFolder, step.besideGame);
        } else {
            step.reason = whyNotWritten(joinPath(record.gameFolder, step.besideGame), errno);
            kept << step;
        }
    }
    // The drives are removed here only when every kept file reached Kept; otherwise D stays as it
    // is.
    if (!kept.isEmpty() && keepAside(root, record, kept, outcome.kept))
        removeDrives(root);
    return outcome;
}

Drives::Drives(const QString& programFolder)
{
    // A failure here is stored in m_problem and leaves m_root empty, so the destructor has nothing
    // to remove.
    const QString base = drivesFolder(&m_problem);
    if (base.isEmpty())
        return;
    // mkdtemp replaces the X's in place, so pattern becomes the new folder's path; the folder is
    // made with mode 0700.
    QByteArray pattern = fs::encodeName(base) + "/qel-dos-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_problem = QStringLiteral("No folder for the DOS drives could be made in %1: %2.")
                        .arg(base, fs::systemError(errno));
        return;
    }
    m_root = fs::decodeName(pattern);
    // O_NOFOLLOW refuses a link at the new path; the descriptor is needed only while the lock is
    // created and is closed right after.
    const int rootFd = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Locked from the first moment: a start of QEL meanwhile never takes the folder up.
    m_lock = RecordLock::create(rootFd, kRecordName);
    if (rootFd >= 0)
        ::close(rootFd);
    // The order is the lock, then C as a link to the program's folder, then D as a real folder.
    // Any failure sets m_problem from the current errno but keeps m_root, so the destructor still
    // removes the partial folder.
    if (!m_lock.isHeld() || !fs::makeLink(fs::absolutePath(programFolder), driveC()) ||
        ::mkdir(fs::encodeName(driveD()).constData(), 0700) != 0) {
        m_problem = QStringLiteral("The DOS drives could not be set up in %1: %2.")
                        .arg(m_root, fs::systemError(errno));
    }
}

Drives::~Drives()
{
    // A folder marked to be kept survives, so a later start can offer its files again.
    if (m_root.isEmpty() || m_keep)
        return;
    // Drive D may be a link to the lister's folder: removed as a link, never entered.
    fs::removeTree(m_root);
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
    // The game's folder and stems are set before the problem check, so they are recorded even when
    // setup already failed.
    const QString game = fs::absolutePath(gamePath);
    m_gameFolder = fs::folderOf(game);
    const QString gameName = fs::nameOf(game);
    m_game.stem = name.stem;
    m_game.shortStem = name.shortStem;
    if (!m_problem.isEmpty())
        return QString();
    // The game is linked, not copied; a game file that does not exist is simply not placed.
    if (fs::entryExists(game) && fs::makeLink(game, joinPath(driveD(), name.onDrive)))
        m_game.placed.insert(name.onDrive, gameName);

    const GoingAlong along = whatGoesAlong(gameName, m_game, neighboursIn(m_gameFolder));
    // A twin is a neighbour whose short name would meet the game's; the launch stops rather than
    // let the program mix their files.
    if (!along.twin.isEmpty()) {
        m_problem =
            QStringLiteral("%1 and %2 would have the same name on the DOS drive (%3), and the DOS program "
                           "could mix up their files. Rename one of them to start it.")
                .arg(joinPath(m_gameFolder, gameName), joinPath(m_gameFolder, along.twin), m_game.shortStem);
        return QString();
    }
    QHash<QString, QString> copies = along.files;
    // The room asked for is the margin plus everything to be copied: 300 KiB of files plus the 1
    // MiB margin needs 1324 KiB.
    qint64 needed = kRoomMargin + along.bytes;
    if (!along.ownFolder.isEmpty())
        needed += gatherOwnFolder(joinPath(m_gameFolder, along.ownFolder), m_game.shortStem, along.ownFolder,
                                  1, copies);
    // A negative room means the free space is unknown, and then the launch is not stopped.
    if (const qint64 room = fs::freeRoom(driveD()); room >= 0 && room < needed) {
        m_problem =
            QStringLiteral("The DOS drive in %1 has no room for the game's files: they need %2 KiB and "
                           "%3 KiB are free. Make room there to start the game.")
                .arg(m_root)
                .arg((needed + 1023) / 1024)
                .arg(room / 1024);
        return QString();
    }
    for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy) {
        const QString source = joinPath(m_gameFolder, copy.value());
        const QString target = joinPath(driveD(), copy.key());
        if (!fs::makeFolders(fs::folderOf(target)) || !fs::copyFile(source, target)) {
            m_problem = QStringLiteral("%1 could not be copied to the DOS drive in %2: %3.")
                            .arg(source, m_root, fs::systemError(errno));
            return QString();
        }
        // A copy is recorded under its D path only after it succeeds, so seal stamps only files
        // that reached D.
        m_game.placed.insert(copy.key(), copy.value());
    }
    return onDriveD(name.onDrive);
}

QString Drives::addFolder(const QString& folder)
{
    ::rmdir(fs::encodeName(driveD()).constData());
    // The empty D folder made by the constructor is removed first so the link can take its name.
    // No game folder is set here, so seal writes no record and nothing is brought home.
    if (!fs::makeLink(fs::absolutePath(folder), driveD()))
        m_problem = QStringLiteral("The folder %1 could not be made a DOS drive: %2.")
                        .arg(folder, fs::systemError(errno));
    return onDriveD(QString());
}

bool Drives::seal()
{
    // Without a root or a game, or when a problem is known, no record is written; the result is
    // true only when there is no problem, so a folder run seals without a record.
    if (m_root.isEmpty() || m_gameFolder.isEmpty() || !m_problem.isEmpty())
        return m_problem.isEmpty();
    RunRecord record;
    record.gameFolder = m_gameFolder;
    // The game folder's identity is taken now so that bringRunHome can tell whether the folder
    // after the run is the same one.
    record.folder = objectIdOf(m_gameFolder, true);
    record.game = m_game;
    for (auto placed = m_game.placed.cbegin(); placed != m_game.placed.cend(); ++placed) {
        // Stamps of the files on D reveal what the program changed; beside entries of the
        // originals let replace check that the file beside the game did not change in the
        // meantime.
        if (const std::optional<Stamp> stamp = stampOf(joinPath(driveD(), placed.key())))
            record.stamps.insert(placed.key(), *stamp);
        if (const std::optional<BesideEntry> entry = ownEntryAt(joinPath(m_gameFolder, placed.value())))
            record.beside.insert(placed.key(), *entry);
    }
    errno = 0;
    // The record goes into the locked RUN file, and m_record is set only once it is written, which
    // bringHome requires.
    if (m_lock.write(recordText(record))) {
        m_record = record;
        return true;
    }
    m_problem = QStringLiteral("The record of the DOS run could not be written in %1: %2.")
                    .arg(m_root, fs::systemError(errno ? errno : EIO));
    return false;
}

QString Drives::bringHome()
{
    // There is nothing to bring home without a sealed record, as after a folder run or a failed
    // seal.
    if (m_root.isEmpty() || !m_record)
        return QString();
    const RunOutcome outcome = bringRunHome(m_root, *m_record);
    if (outcome.folderAway) {
        // The run folder is kept whole so that a later start can bring the files home once the
        // folder is back.
        m_keep = true;
        return QStringLiteral("The game's folder %1 is not there any more, so the files the DOS program "
                              "wrote wait in %2; QEL puts them beside the game at a start when the "
                              "folder is there again.")
            .arg(m_gameFolder, driveD());
    }
    if (outcome.kept.isEmpty())
        return QString();
    // Kept files live inside the run folder, so the destructor must leave it in place.
    m_keep = true;
    return QStringLiteral("The DOS program wrote files that could not be put beside the game. QEL keeps "
                          "them and offers them again at the game's next launch:\n") +
           outcome.kept.join(QLatin1Char('\n'));
}

} // namespace qel::dos
