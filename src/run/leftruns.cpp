/*
 * Finds the run folders that earlier QEL sessions left and brings their files home or keeps them
 * aside. A run folder carries the qel-dos- prefix, is a real folder owned by this user with no
 * group or other permissions, and holds a RUN record for a run to bring home or a KEPT record for
 * files waiting under Kept. A lock on the record marks a folder in use. recoverLeftRuns first
 * adopts runs from the temporary folder, then recovers each lockable RUN folder through
 * bringRunHome, and finally lists kept runs it did not just handle; keptRunsOf and putKeptHome let
 * a game's launch retry its kept files.
 */
#include "run/leftruns.h"

#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "run/dosbox.h"
#include "run/dosdrives.h"
#include "run/gamefolder.h"

#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::dos {

namespace {

// adoptEarlierRuns renames a moved KEPT record to RUN, so its files are brought home again like a
// run's.
const QByteArray kRecordName = "RUN";
const QByteArray kKeptRecordName = "KEPT";
const QString kKeptFolderName = QStringLiteral("Kept");
const QString kRunPrefix = QStringLiteral("qel-dos-");

// Only a folder of this user's own, as mkdtemp made it; never one reached through a link.
bool isOwnRunFolder(const QString& path)
{
    struct stat info {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR; the 0077 mask requires no
    // group or other permission bits, as mkdtemp's 0700 gives.
    return ::lstat(fs::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

bool entryExists(const QString& folder, const QByteArray& name)
{
    struct stat info {};
    // Any entry counts, a dangling link included, since lstat does not follow it.
    return ::lstat(fs::encodeName(joinPath(folder, QString::fromLatin1(name))).constData(), &info) == 0;
}

// The run folders in `base`, in name order.
QStringList runFoldersIn(const QString& base)
{
    QStringList roots;
    QStringList names = fs::namesIn(base);
    names.sort();
    for (const QString& name : names) {
        const QString root = joinPath(base, name);
        if (name.startsWith(kRunPrefix) && isOwnRunFolder(root))
            roots << root;
    }
    return roots;
}

// Opens the run folder's record and takes its lock: held while a QEL or its DOSBox runs.
RecordLock lockRecord(const QString& root, const QByteArray& name)
{
    const int folder =
        ::open(fs::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return {};
    RecordLock lock = RecordLock::take(folder, name);
    // The errno left by taking the lock is kept across close, so the caller still sees why it
    // failed.
    const int cause = errno;
    ::close(folder);
    errno = cause;
    return lock;
}

// The folder an earlier QEL made its drive folders in: the temporary folder.
QString earlierDrivesFolder()
{
    const QString temporary = fs::pathVariable("TMPDIR");
    // TMPDIR is used only when absolute and fit for a command line; otherwise /tmp.
    if (temporary.startsWith(QLatin1Char('/')) && fitsCommandLine(temporary))
        return temporary;
    return QStringLiteral("/tmp");
}

// Copies a run folder to another disk: its folders and regular files, never a link.
bool copyRunFolder(const QString& from, const QString& to)
{
    if (::mkdir(fs::encodeName(to).constData(), 0700) != 0)
        return false;
    for (const QString& name : fs::namesIn(from)) {
        const QString source = joinPath(from, name);
        const QString target = joinPath(to, name);
        struct stat info {};
        // Entries that vanished are skipped; links and special files fall through both tests below
        // and are not copied.
        if (::lstat(fs::encodeName(source).constData(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode) && !copyRunFolder(source, target))
            return false;
        if (S_ISREG(info.st_mode) && !fs::copyFile(source, target))
            return false;
    }
    return true;
}

// Moves the runs an earlier QEL left in the temporary folder into `base`, where they are taken
// up as the others. A run whose QEL still runs stays where it is.
void adoptEarlierRuns(const QString& base)
{
    const QString earlier = earlierDrivesFolder();
    // When base is the temporary folder itself there is nothing to move.
    if (fs::canonicalPath(earlier) == fs::canonicalPath(base))
        return;
    for (const QString& root : runFoldersIn(earlier)) {
        // A folder with a RUN record may belong to a live QEL, so that record is locked; otherwise
        // its KEPT record is.
        const bool running = entryExists(root, kRecordName);
        RecordLock lock = lockRecord(root, running ? kRecordName : kKeptRecordName);
        const std::optional<RunRecord> record = recordFrom(lock.read().value_or(QByteArray()));
        // A folder without a readable record, or a RUN whose owner still runs, stays where it is.
        if (!record || (running && ownerStillRuns(record->owner)))
            continue;
        const QString target = joinPath(base, fs::nameOf(root));
        // A run of the same name already in base is never written over.
        if (entryExists(base, fs::encodeName(fs::nameOf(root))))
            continue;
        // Across file systems rename fails with EXDEV; the folder is then copied and the original
        // removed, and a failed copy is removed instead.
        if (::rename(fs::encodeName(root).constData(), fs::encodeName(target).constData()) != 0) {
            if (errno != EXDEV || !copyRunFolder(root, target)) {
                fs::removeTree(target);
                continue;
            }
            fs::removeTree(root);
        }
        // Its files that could not come home then are tried again, as a run's.
        if (!running) {
            ::rename(fs::encodeName(joinPath(target, QString::fromLatin1(kKeptRecordName))).constData(),
                     fs::encodeName(joinPath(target, QString::fromLatin1(kRecordName))).constData());
        }
    }
}

// Brings home the files of the run left in `root`; what was done, empty when nothing was.
QString recoverRun(const QString& root, const RunRecord& record)
{
    const RunOutcome outcome = bringRunHome(root, record);
    // When the game's folder is away, the run folder is left untouched so a later start tries
    // again.
    if (outcome.folderAway) {
        return QStringLiteral(
                   "Files that a DOS program wrote for %1 wait for the game's folder %2, which is not "
                   "there now (a disk not plugged in, a share not mounted). QEL puts them beside the "
                   "game at a start when the folder is there again.")
            .arg(record.game.stem, record.gameFolder);
    }
    QString text =
        QStringLiteral("QEL ended while a DOS game of %1 ran, before its files were put beside the "
                       "game.")
            .arg(record.gameFolder);
    if (!outcome.home.isEmpty())
        text += QStringLiteral("\nPut beside the game now: ") + outcome.home.join(QStringLiteral(", ")) +
                QLatin1Char('.');
    // Only when nothing is kept is the run folder removed; the text is returned only if something
    // came home.
    if (outcome.kept.isEmpty()) {
        fs::removeTree(root);
        return outcome.home.isEmpty() ? QString() : text;
    }
    return text + QStringLiteral("\nKept, and offered again at the game's next launch:\n") +
           outcome.kept.join(QLatin1Char('\n'));
}

// The kept run in `root`; nothing when the folder holds none (a live run, or one whose files
// are all home).
std::optional<KeptRun> keptRunIn(const QString& root)
{
    // A RUN record means a live or unrecovered run, never a kept one.
    if (entryExists(root, kRecordName))
        return std::nullopt;
    const RecordLock lock = lockRecord(root, kKeptRecordName);
    const std::optional<KeptRecord> record = keptFrom(lock.read().value_or(QByteArray()));
    if (!record)
        return std::nullopt;
    // Files are listed by their path below Kept in sorted order; each reason comes from the
    // record, empty when it has none.
    KeptRun run{root, *record, {}};
    const QString kept = joinPath(root, kKeptFolderName);
    QStringList paths = fs::regularFilesBelow(kept);
    paths.sort();
    for (const QString& path : paths)
        run.files << KeptFile{path, joinPath(kept, path), record->reasons.value(path)};
    return run;
}

QList<KeptRun> keptRuns()
{
    QList<KeptRun> runs;
    const QString base = drivesFolder();
    if (base.isEmpty())
        return runs;
    for (const QString& root : runFoldersIn(base)) {
        std::optional<KeptRun> run = keptRunIn(root);
        // A kept run with no files left is deleted as it is found.
        if (run && run->files.isEmpty())
            fs::removeTree(root);
        else if (run)
            runs << *run;
    }
    return runs;
}

QString keptListing(const QList<KeptRun>& runs)
{
    QStringList lines;
    for (const KeptRun& run : runs) {
        for (const KeptFile& file : run.files)
            lines << QStringLiteral("%1 (for %2)")
                         .arg(file.path, joinPath(run.record.gameFolder, file.besideGame));
    }
    return QStringLiteral("Files of earlier DOS runs that could not be put beside their games are kept; QEL "
                          "offers them again at each game's next launch:\n") +
           lines.join(QLatin1Char('\n'));
}

} // namespace

QString recoverLeftRuns()
{
    const QString base = drivesFolder();
    if (base.isEmpty())
        return QString();
    adoptEarlierRuns(base);
    QStringList said;
    QSet<QString> taken;
    for (const QString& root : runFoldersIn(base)) {
        RecordLock lock = lockRecord(root, kRecordName);
        if (!lock.isHeld())
            continue; // live, kept, or no run's record at all
        const std::optional<QByteArray> text = lock.read();
        // A record that reads as present but empty differs from one that cannot be read; only the
        // empty one removes the folder.
        if (text && text->isEmpty()) {
            // Never sealed: its QEL ended before DOSBox started, so the drives hold only copies.
            fs::removeTree(root);
            continue;
        }
        const std::optional<RunRecord> record = recordFrom(text.value_or(QByteArray()));
        // Only a record of form 1 is checked for a still-running owner; for any other form the
        // held lock decides.
        if (!record || (record->form == 1 && ownerStillRuns(record->owner)))
            continue;
        // Roots handled here are remembered, so their kept files, already told by recoverRun, are
        // not listed again.
        taken << root;
        if (const QString done = recoverRun(root, *record); !done.isEmpty())
            said << done;
    }
    QList<KeptRun> kept = keptRuns();
    kept.removeIf([&taken](const KeptRun& run) { return taken.contains(run.root); });
    if (!kept.isEmpty())
        said << keptListing(kept);
    return said.join(QStringLiteral("\n\n"));
}

QList<KeptRun> keptRunsOf(const QString& gameFolder, const QString& stem)
{
    // A run matches by the folder's path or, when the folder exists now, by its inode, so a
    // renamed folder still finds its runs.
    const ObjectId folder = objectIdOf(gameFolder, true);
    QList<KeptRun> runs = keptRuns();
    runs.removeIf([&](const KeptRun& run) {
        const bool sameFolder = run.record.gameFolder == gameFolder ||
                                (!folder.isNull() && run.record.folder.inode == folder.inode);
        return !sameFolder || !fs::sameName(run.record.stem, stem);
    });
    return runs;
}

QString putKeptHome(const KeptRun& run, const QString& gameFolder)
{
    // The KEPT lock keeps two QELs from writing the same kept files at once.
    const RecordLock lock = lockRecord(run.root, kKeptRecordName);
    if (!lock.isHeld())
        return QStringLiteral("The kept files in %1 are in use by another QEL.").arg(run.root);
    // The folder is opened with a null expected id, so it is not checked against one recorded at a
    // run.
    const GameFolder folder(gameFolder, ObjectId{});
    QStringList still;
    for (const KeptFile& file : run.files) {
        // errno is cleared so a failure that sets none is reported as EIO.
        errno = 0;
        // A free place gets a new file; otherwise the entry there is replaced only when it is the
        // user's own file or link to one, else ESTALE.
        const bool written = folder.freePlace(file.besideGame)
                                 ? folder.writeNew(file.path, file.besideGame)
                                 : folder.replace(file.path, file.besideGame, std::nullopt);
        if (written) {
            ::unlink(fs::encodeName(file.path).constData());
            continue;
        }
        const QString target = joinPath(gameFolder, file.besideGame);
        still << QStringLiteral("%1: %2").arg(
            file.path, errno == ESTALE ? QStringLiteral("%1 is not a file of yours").arg(target)
                                       : QStringLiteral("%1 could not be written (%2)")
                                             .arg(target, fs::systemError(errno ? errno : EIO)));
    }
    if (still.isEmpty()) {
        // With every file home, the kept run's folder is removed.
        fs::removeTree(run.root);
        return QString();
    }
    return QStringLiteral("These files are still kept:\n") + still.join(QLatin1Char('\n'));
}

} // namespace qel::dos
