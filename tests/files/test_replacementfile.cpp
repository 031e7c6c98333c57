/*
 * Exercises ReplacementFile, which puts a new version of a file in place through a hidden working
 * file beside it, in the order open, write, sync and commit. It also exercises copyReplacing and
 * followLinks. Kept permissions, following or replacing links and versions never committed are
 * covered. So are the form and length of working names and taking away leftover working files
 * unless a lock holds them. The rest covers saves from two processes at once, failures reported by
 * errno, and names that aren't UTF-8.
 */
#include "files/replacementfile.h"

#include "files/filenames.h"
#include "support/programs/crashwriter.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qel;
using qel::test::TempFolder;
using Links = ReplacementFile::Links;

namespace {

// Lists every entry, hidden ones included, sorted by name, so a working file left behind (its name
// starts with a dot) shows up in the comparisons.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Uses lstat, so a link reports its own inode and mode rather than its target's. If the call
// fails, the result stays zeroed.
struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(fs::encodeName(path).constData(), &info);
    return info;
}

// The && chain stops at the first step that fails, so commit only runs on a synced file.
bool replace(const QString& path, Links links, const QByteArray& bytes)
{
    ReplacementFile file(path, links);
    return file.open() && file.write(bytes) && file.sync() && file.commit();
}

// Sets the umask for as long as it lives.
class Umask {
public:
    // umask returns the mask it replaces, and the destructor puts that mask back.
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

TEST(ReplacementFile, PutsANewFileInPlaceKeepingThePermissionsOfTheOld)
{
    // A fixed umask makes the mode of a newly made file the same whatever umask the runner has.
    const Umask umask(022);
    TempFolder folder;
    const QString path = folder.write("Kivu.ini", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // The old inode tells a replacement apart from a rewrite of the same file.
    const ino_t oldInode = statOf(path).st_ino;

    ASSERT_TRUE(replace(path, Links::Follow, "new version"));

    EXPECT_EQ(folder.read("Kivu.ini"), "new version");
    EXPECT_NE(statOf(path).st_ino, oldInode); // replaced, not rewritten in place
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(entries(folder.path()), QStringList{"Kivu.ini"});

    ASSERT_TRUE(replace(folder.filePath("fresh.ini"), Links::Follow, "first"));
    EXPECT_EQ(folder.read("fresh.ini"), "first");
    // A file that didn't exist has no old permissions to keep, so under the umask of 022 set above
    // it is expected to be 0644.
    EXPECT_EQ(statOf(folder.filePath("fresh.ini")).st_mode & 07777, 0644u);
}

TEST(ReplacementFile, FollowsALinkOrReplacesItAsAsked)
{
    TempFolder folder;
    const QString real = folder.write("dotfiles/real.ini", "old");
    const QString link = folder.filePath("Kivu.ini");
    ASSERT_TRUE(QFile::link(real, link));

    // Follow writes through to the link's target and leaves the link itself, with no working file
    // left in either folder.
    ASSERT_TRUE(replace(link, Links::Follow, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(folder.read("dotfiles/real.ini"), "through the link");
    EXPECT_EQ(entries(folder.path()), QStringList({"Kivu.ini", "dotfiles"}));
    EXPECT_EQ(entries(folder.filePath("dotfiles")), QStringList{"real.ini"});

    // Replace puts a plain file at the link's name; the target keeps what the Follow save gave it.
    ASSERT_TRUE(replace(link, Links::Replace, "in place of the link"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(folder.read("Kivu.ini"), "in place of the link");
    EXPECT_EQ(folder.read("dotfiles/real.ini"), "through the link");
}

TEST(ReplacementFile, AVersionNeverCommittedLeavesTheOldFileAndNoTrace)
{
    TempFolder folder;
    const QString path = folder.write("game.gb", "old");
    {
        ReplacementFile file(path, Links::Replace);
        ASSERT_TRUE(file.open());
        // The file writes more bytes than the old one holds, so a partly written version would
        // show, then goes out of scope without commit.
        ASSERT_TRUE(file.write(QByteArray(100000, 'x')));
    }
    EXPECT_EQ(folder.read("game.gb"), "old");
    EXPECT_EQ(entries(folder.path()), QStringList{"game.gb"});
}

TEST(ReplacementFile, EachSaveHasAWorkingNameOfItsOwn)
{
    TempFolder folder;
    const QString path = folder.write("Kivu.ini", "old");
    ReplacementFile first(path, Links::Follow);
    ReplacementFile second(path, Links::Follow);
    EXPECT_TRUE(first.workingPath().isEmpty());
    ASSERT_TRUE(first.open() && first.write("first") && first.sync());
    // Both working files exist at once before either commits, so their names must differ.
    ASSERT_TRUE(second.open() && second.write("second") && second.sync());

    ASSERT_TRUE(first.commit()) << strerror(first.error());
    ASSERT_TRUE(second.commit()) << strerror(second.error());

    // The later commit wins, leaving second's bytes.
    EXPECT_EQ(folder.read("Kivu.ini"), "second");
    EXPECT_NE(first.workingPath(), second.workingPath());
    for (const QString& working : {first.workingPath(), second.workingPath()}) {
        // Working files lie in the target's own folder, start with a dot and the target's name,
        // and pass isWorkingName.
        EXPECT_EQ(QFileInfo(working).path(), folder.path());
        EXPECT_TRUE(QFileInfo(working).fileName().startsWith(".Kivu.ini.")) << working.toStdString();
        EXPECT_TRUE(ReplacementFile::isWorkingName(QFile::encodeName(QFileInfo(working).fileName())));
    }
    EXPECT_EQ(entries(folder.path()), QStringList{"Kivu.ini"});
}

TEST(ReplacementFile, TellsWorkingNamesByTheirForm)
{
    const struct {
        QByteArray name;
        bool working;
    } cases[] = {
        {".game.gb.aB3dE6gH.qel-new", true},
        {".Kivu.ini.00000000.qel-new", true},
        {".x~0123456789abcdef.ZZZZZZZZ.qel-new", true},
        {".game.gb.qel-new", false},           // no unique part
        {".game.gb.aB3dE6g.qel-new", false},   // one letter short
        {".game.gb.aB3dE6gH9.qel-new", false}, // one letter too many
        {".game.gb.aB3-E6gH.qel-new", false},  // not a letter or digit
        {".game.gb.aB3dE6gH.qel-new~", false}, // not at the end
        {"game.gb.aB3dE6gH.qel-new", false},   // not hidden
        {"..aB3dE6gH.qel-new", false},         // no name before it
        {"Kivu.ini", false},
    };
    // The accepted form, as the cases show, is a dot, a non-empty name, a dot, exactly eight
    // letters or digits, then .qel-new at the very end.
    for (const auto& c : cases)
        EXPECT_EQ(ReplacementFile::isWorkingName(c.name), c.working) << c.name.constData();
}

TEST(ReplacementFile, TakesAwayWorkingFilesThatKillsLeftBehind)
{
    TempFolder folder;
    const QString path = folder.write("game.gb", "old");
    // Leftover working files of this target and of another file in the same folder are both
    // expected to go.
    folder.write(".game.gb.Kill3dAt.qel-new", "half a file from a killed program");
    folder.write(".other.gb.Kill3dTo.qel-new", "another file's, from a killed program");
    // Not working files of QEL's: a folder, and names of other forms.
    folder.mkdir(".folder.gb.aB3dE6gH.qel-new");
    folder.write(".game.gb.qel-new~", "the user's");
    folder.write("game.gb.Kill3dAt.qel-new", "the user's");

    ReplacementFile file(path, Links::Replace);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());

    EXPECT_EQ(folder.read("game.gb"), "new");
    EXPECT_EQ(entries(folder.path()), QStringList({".folder.gb.aB3dE6gH.qel-new", ".game.gb.qel-new~",
                                                   "game.gb", "game.gb.Kill3dAt.qel-new"}));
}

// A saver locks its working file for as long as it has a name: a clean-up that finds it locked
// leaves it, however it came to be there.
TEST(ReplacementFile, NeverTakesAwayTheWorkingFileOfASaveThatRuns)
{
    TempFolder folder;
    const QString path = folder.write("Kivu.ini", "old");
    const QString other = folder.write(".Kivu.ini.L1veSav3.qel-new", "a live save's");
    const int held = ::open(QFile::encodeName(other).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // An exclusive flock held here, as a running save holds one, is what makes the clean-up leave
    // this file.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // The save still succeeds, and the locked file keeps its bytes.
    EXPECT_TRUE(replace(path, Links::Follow, "new"));

    EXPECT_EQ(folder.read("Kivu.ini"), "new");
    EXPECT_EQ(folder.read(".Kivu.ini.L1veSav3.qel-new"), "a live save's");
    ::close(held);
}

TEST(ReplacementFile, ReplacesFilesWithNamesUpToTheFileSystemsLimit)
{
    TempFolder root;
    const long limit = ::pathconf(QFile::encodeName(root.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    // A working name adds a leading dot and here a 17-byte suffix, 18 bytes in all. With a limit
    // of 255, a 238-byte name (limit - 17) would need 256, so lengths from limit - 17 up fit only
    // if besideName shortens them.
    for (const long length : {1L, 200L, limit - 17, limit - 16, limit - 9, limit - 1, limit}) {
        // length - 3 letters plus .gb makes a name of exactly length bytes.
        const QString name = QString(qsizetype(length) - 3, QLatin1Char('n')) + ".gb";
        SCOPED_TRACE(length);
        // A folder of its own each: a folder is looked through for working files left behind
        // once a second.
        const QString folder = root.mkdir(QString::number(length));
        const QString path = folder + '/' + name;
        root.write(QString::number(length) + '/' + name, "old");
        // A working file that a kill left behind is taken away, whatever the length.
        const QByteArray leftover =
            ReplacementFile::besideName(QFile::encodeName(name), limit, ".Kill3dAt.qel-new");
        ASSERT_LE(leftover.size(), limit);
        ASSERT_TRUE(ReplacementFile::isWorkingName(leftover)) << leftover.constData();
        root.writeRaw(QFile::encodeName(QString::number(length)) + '/' + leftover, "half");

        ReplacementFile file(path, Links::Follow);
        ASSERT_TRUE(file.open() && file.write("new") && file.sync() && file.commit())
            << strerror(file.error());
        const QByteArray working = QFile::encodeName(QFileInfo(file.workingPath()).fileName());
        EXPECT_LE(working.size(), limit);
        EXPECT_TRUE(ReplacementFile::isWorkingName(working)) << working.constData();
        // Both suffixes are 17 bytes, so the leftover and the save's own working name end up the
        // same length.
        EXPECT_EQ(working.size(), leftover.size());
        EXPECT_EQ(root.read(QString::number(length) + '/' + name), "new");
        // Only the target remains: the leftover was taken away and the save's working file was
        // renamed into place.
        EXPECT_EQ(entries(folder), QStringList{name});
    }
}

TEST(ReplacementFile, ShortenedNamesStayApartAndStable)
{
    // 250 bytes of 'a' then 1.gb or 2.gb make 254 bytes. With a dot and the 17-byte suffix that is
    // 272, past 255. Both names must be shortened yet stay apart, though they differ only after
    // the common part.
    const QByteArray common(250, 'a');
    const QByteArray suffix = ".aB3dE6gH.qel-new";
    const QByteArray first = ReplacementFile::besideName(common + "1.gb", 255, suffix);
    const QByteArray second = ReplacementFile::besideName(common + "2.gb", 255, suffix);
    EXPECT_LE(first.size(), 255);
    EXPECT_LE(second.size(), 255);
    EXPECT_NE(first, second);
    // The same input shortens to the same result on every call.
    EXPECT_EQ(first, ReplacementFile::besideName(common + "1.gb", 255, suffix));
    EXPECT_TRUE(first.startsWith('.'));
    EXPECT_TRUE(first.endsWith(suffix));
    // A name that fits is kept whole between the dot and the suffix.
    EXPECT_EQ(ReplacementFile::besideName("game.gb", 255, suffix), ".game.gb.aB3dE6gH.qel-new");
}

// Two copies of QEL saving one file at once: each save puts its own whole version in place, and
// neither ever fails for the other's working file. Many rounds, since the saves must meet.
TEST(ReplacementFile, ProgramsReplacingOneFileAtOnceAllSucceed)
{
    TempFolder folder;
    // The file starts as version 0 and saver i writes version i + 1, so a whole file is one of
    // three versions and anything else is torn.
    const QString path = folder.write("Kivu.ini", test::crashReplacement(0));
    constexpr int rounds = 50;
    constexpr int programs = 2;
    const auto isWhole = [](const QByteArray& bytes) {
        return bytes == test::crashReplacement(0) || bytes == test::crashReplacement(1) ||
               bytes == test::crashReplacement(2);
    };
    int looks = 0;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QProcess> savers[programs];
        for (int i = 0; i < programs; ++i) {
            savers[i] = std::make_unique<QProcess>();
            savers[i]->setProcessChannelMode(QProcess::ForwardedOutputChannel);
            savers[i]->start(test::crashWriterPath(), {"replace", path, QString::number(i + 1), "10"});
        }
        // The file as a reader finds it while they save: always one whole version.
        bool running = true;
        // Each pass opens and reads the file while the saves run. The file must always exist and
        // always hold one whole version.
        while (running) {
            QFile onDisk(path);
            ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly)) << "no file during the saves";
            const QByteArray bytes = onDisk.readAll();
            ASSERT_TRUE(isWhole(bytes)) << "a torn file of " << bytes.size() << " bytes";
            ++looks;
            running = false;
            for (const auto& saver : savers) {
                // Waits at most one millisecond per saver, so reads keep coming while they run.
                saver->waitForFinished(1);
                running = running || saver->state() != QProcess::NotRunning;
            }
        }
        for (const auto& saver : savers) {
            ASSERT_EQ(saver->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(saver->exitCode(), 0) << saver->readAllStandardError().toStdString();
        }
        EXPECT_TRUE(isWhole(folder.read("Kivu.ini")));
        // No working file of either saver may remain.
        ASSERT_EQ(entries(folder.path()), QStringList{"Kivu.ini"});
    }
    // Every round reads at least once, so more looks than rounds means some round read the file
    // more than once.
    EXPECT_GT(looks, rounds);
}

TEST(ReplacementFile, FailuresLeaveTheTargetAsItWasAndTellWhy)
{
    TempFolder folder;
    {
        ReplacementFile file(folder.filePath("missing/Kivu.ini"), Links::Follow);
        EXPECT_FALSE(file.open());
        // open fails when the target's folder doesn't exist, and error() reports ENOENT.
        EXPECT_EQ(file.error(), ENOENT);
    }
    {
        // A folder where the file should go is never replaced.
        folder.write("game.gb/inside", "kept");
        ReplacementFile file(folder.filePath("game.gb"), Links::Replace);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new"));
        // Open and write succeed here; only commit finds a folder at the target and fails with
        // EISDIR.
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), EISDIR);
    }
    EXPECT_EQ(folder.read("game.gb/inside"), "kept");
    // The folder keeps its contents and no working file is left.
    EXPECT_EQ(entries(folder.path()), QStringList{"game.gb"});
}

namespace {

// "POK\xe9MON.RT_" is Latin-1; Qt's encoding of the same text is "POK\xef\xbf\xbdMON.RT_".
const QByteArray kRawBackup = "POK\xe9MON.RT_";
const QByteArray kQtSpelling = "POK\xef\xbf\xbdMON.RT_";

} // namespace

// The save-state backup of a game named in Latin-1: a link at the backup's name is written through
// to the file it names, and never confused with the file that Qt's spelling of the name would be.
TEST(ReplacementFile, ABackupWhoseNameIsNotUtf8IsCopiedThroughItsOwnLink)
{
    const struct {
        const char* name;
        bool backupIsLink;
        bool otherIsLink;
    } cases[] = {
        {"the backup is a link, and a link has Qt's spelling", true, true},
        {"the backup is a link", true, false},
        {"the backup is a plain file beside a link of Qt's spelling", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // writeRaw names the file by raw Latin-1 bytes, not UTF-8.
        const QString state = folder.writeRaw("POK\xe9MON.RTS", "state");
        folder.write("saves/kept.rt_", "old backup");
        folder.write("unrelated.txt", "someone else's file");
        const QString backup = c.backupIsLink ? folder.path() + '/' + fs::decodeName(kRawBackup)
                                              : folder.writeRaw(kRawBackup, "old backup");
        if (c.backupIsLink) {
            ASSERT_EQ(::symlink("saves/kept.rt_", fs::encodeName(backup).constData()), 0);
        }
        // A link at kQtSpelling's bytes points at unrelated.txt, so a copy that reached that name
        // would change unrelated.txt, which the checks below forbid.
        const QByteArray other = fs::encodeName(folder.path()) + '/' + kQtSpelling;
        if (c.otherIsLink) {
            ASSERT_EQ(::symlink("unrelated.txt", other.constData()), 0);
        }

        ASSERT_TRUE(copyReplacing(state, backup));

        EXPECT_EQ(test::isLink(backup), c.backupIsLink);
        // A linked backup stays a link and its target gets the state; a plain backup gets the
        // state itself.
        EXPECT_EQ(c.backupIsLink ? folder.read("saves/kept.rt_") : folder.readRaw(kRawBackup), "state");
        EXPECT_EQ(folder.read("unrelated.txt"), "someone else's file");
        EXPECT_EQ(folder.readRaw("POK\xe9MON.RTS"), "state");
    }
}

TEST(ReplacementFile, FollowsLinksByTheirExactBytes)
{
    TempFolder folder;
    const QByteArray root = fs::encodeName(folder.path());
    folder.writeRaw("caf\xe9/real.ini", "x");
    // Links are made by raw bytes, so their names and targets can hold the Latin-1 é.
    const auto link = [&root](const QByteArray& at, const QByteArray& target) {
        ASSERT_EQ(::symlink(target.constData(), (root + '/' + at).constData()), 0);
    };
    link("caf\xe9/relative", "real.ini");         // counts from the link's own folder
    link("chain", "caf\xe9/relative");            // a link to a link
    link("absolute", root + "/caf\xe9/real.ini"); // taken as it stands
    link("dangling", "caf\xe9/new.ini");          // names a file still to be made
    link("loop1", "loop2");
    link("loop2", "loop1");
    folder.write("plain.ini", "x");

    const struct {
        QByteArray path;
        QByteArray followed;
    } cases[] = {
        {"caf\xe9/relative", "caf\xe9/real.ini"},
        {"chain", "caf\xe9/real.ini"},
        {"absolute", "caf\xe9/real.ini"},
        {"dangling", "caf\xe9/new.ini"},
        {"plain.ini", "plain.ini"},
        {"missing.ini", "missing.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.constData());
        // Paths go in through fs::decodeName and come out through fs::encodeName, then are
        // compared as bytes, so any loss of the é fails the check.
        const QString followed = ReplacementFile::followLinks(fs::decodeName(root + '/' + c.path));
        EXPECT_EQ(fs::encodeName(followed), root + '/' + c.followed);
    }
    // A loop ends at the system's limit, at one of its links.
    const QByteArray end = fs::encodeName(ReplacementFile::followLinks(fs::decodeName(root + "/loop1")));
    EXPECT_TRUE(end.endsWith("loop1") || end.endsWith("loop2")) << end.constData();
}
