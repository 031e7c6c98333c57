/*
 * Checks ReplacementFile, which writes a new version to a working file beside the target and puts
 * it in the target's place on commit. The calls go open, write, optionally sync, then commit, and
 * error() gives the errno of the step that failed. The target changes only on a successful commit:
 * an uncommitted or failed replacement leaves the old file and no working file. Links at the
 * target are followed or replaced as Links asks, and names are handled by their exact bytes, so
 * names that are not UTF-8 or that reach the length limit both work.
 */
#include "platform/replacementfile.h"

#include "platform/filenames.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace qel;
using qel::test::TempFolder;
using Links = ReplacementFile::Links;

namespace {

// Lists every entry, hidden ones too, so a working file left beside the target would show up.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// lstat does not follow links, so this describes a link itself; if the call fails the zeroed
// struct comes back.
struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(fs::encodeName(path).constData(), &info);
    return info;
}

bool replace(const QString& path, Links links, const QByteArray& bytes)
{
    ReplacementFile file(path, links);
    return file.open() && file.write(bytes) && file.sync() && file.commit();
}

// Sets the umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

TEST(ReplacementFile, PutsANewFileInPlaceKeepingThePermissionsOfTheOld)
{
    // A fixed umask makes the mode expected of the fresh file below, 0644, independent of the
    // process's own mask.
    const Umask umask(022);
    TempFolder folder;
    const QString path = folder.write("Kivu.ini", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const ino_t oldInode = statOf(path).st_ino;

    ASSERT_TRUE(replace(path, Links::Follow, "new version"));

    EXPECT_EQ(folder.read("Kivu.ini"), "new version");
    EXPECT_NE(statOf(path).st_ino, oldInode); // replaced, not rewritten in place
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(entries(folder.path()), QStringList{"Kivu.ini"});

    ASSERT_TRUE(replace(folder.filePath("fresh.ini"), Links::Follow, "first"));
    EXPECT_EQ(folder.read("fresh.ini"), "first");
    // A file with no predecessor gets 0644 under the 022 umask, not the 0640 kept for the replaced
    // file.
    EXPECT_EQ(statOf(folder.filePath("fresh.ini")).st_mode & 07777, 0644u);
}

TEST(ReplacementFile, FollowsALinkOrReplacesItAsAsked)
{
    TempFolder folder;
    const QString real = folder.write("dotfiles/real.ini", "old");
    const QString link = folder.filePath("Kivu.ini");
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(replace(link, Links::Follow, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(folder.read("dotfiles/real.ini"), "through the link");
    // Following the link writes into real.ini and leaves no extra entry in either folder.
    EXPECT_EQ(entries(folder.path()), QStringList({"Kivu.ini", "dotfiles"}));
    EXPECT_EQ(entries(folder.filePath("dotfiles")), QStringList{"real.ini"});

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
        ASSERT_TRUE(file.write(QByteArray(100000, 'x')));
    }
    // Destroying the object without commit discards the 100000 bytes written and removes the
    // working file.
    EXPECT_EQ(folder.read("game.gb"), "old");
    EXPECT_EQ(entries(folder.path()), QStringList{"game.gb"});
}

TEST(ReplacementFile, TakesOverAWorkingFileThatAKillLeftBehind)
{
    TempFolder folder;
    const QString path = folder.write("game.gb", "old");
    ReplacementFile file(path, Links::Replace);
    // The working file sits in the target's folder, named with a leading dot and a .qel-new
    // suffix.
    EXPECT_EQ(file.workingPath(), folder.filePath(".game.gb.qel-new"));
    folder.write(".game.gb.qel-new", "half a file from a killed program");

    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());

    EXPECT_EQ(folder.read("game.gb"), "new");
    EXPECT_EQ(entries(folder.path()), QStringList{"game.gb"});
}

TEST(ReplacementFile, ReplacesFilesWithNamesUpToTheFileSystemsLimit)
{
    TempFolder folder;
    const long limit = ::pathconf(QFile::encodeName(folder.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    // The working name adds one leading byte and an 8-byte suffix, so limit - 9 is the longest
    // name whose working name fits unchanged, and each longer one needs a shortened working name.
    for (const long length : {1L, 200L, limit - 9, limit - 8, limit - 4, limit - 1, limit}) {
        // length - 3 letters plus the 3 bytes of .gb give a name of exactly length bytes; 200
        // gives 197 letters and .gb.
        const QString name = QString(qsizetype(length) - 3, QLatin1Char('n')) + ".gb";
        SCOPED_TRACE(length);
        const QString path = folder.write(name, "old");
        ReplacementFile file(path, Links::Follow);
        EXPECT_LE(QFile::encodeName(QFileInfo(file.workingPath()).fileName()).size(), limit);
        // A working file that a kill left behind is taken over, whatever the length.
        QFile leftover(file.workingPath());
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        ASSERT_TRUE(file.open() && file.write("new") && file.sync() && file.commit())
            << strerror(file.error());
        EXPECT_EQ(folder.read(name), "new");
        EXPECT_EQ(entries(folder.path()), QStringList{name});
        // Removing the target keeps each round's entry check down to its own file.
        QFile::remove(path);
    }
}

TEST(ReplacementFile, ShortenedWorkingNamesStayApartAndStable)
{
    const QByteArray common(250, 'a');
    // 250 bytes plus 1.gb make 254, and the 9 bytes a working name adds would make 263, over 255;
    // the shortened forms must still keep the differing tails apart.
    const QByteArray first = ReplacementFile::workingName(common + "1.gb", 255);
    const QByteArray second = ReplacementFile::workingName(common + "2.gb", 255);
    EXPECT_LE(first.size(), 255);
    EXPECT_LE(second.size(), 255);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, ReplacementFile::workingName(common + "1.gb", 255));
    EXPECT_TRUE(first.startsWith('.'));
    EXPECT_EQ(ReplacementFile::workingName("game.gb", 255), ".game.gb.qel-new");
}

TEST(ReplacementFile, FailuresLeaveTheTargetAsItWasAndTellWhy)
{
    TempFolder folder;
    {
        ReplacementFile file(folder.filePath("missing/Kivu.ini"), Links::Follow);
        EXPECT_FALSE(file.open());
        // open fails when the target's folder does not exist, reporting ENOENT.
        EXPECT_EQ(file.error(), ENOENT);
    }
    {
        // A folder where the file should go is never replaced.
        folder.write("game.gb/inside", "kept");
        ReplacementFile file(folder.filePath("game.gb"), Links::Replace);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new"));
        // Writing succeeds, but commit refuses to put a file in place of a folder and reports
        // EISDIR.
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), EISDIR);
    }
    EXPECT_EQ(folder.read("game.gb/inside"), "kept");
    EXPECT_EQ(entries(folder.path()), QStringList{"game.gb"});
}

namespace {

// "POK\xe9MON.RT_" is Latin-1; Qt's encoding of the same text is "POK\xef\xbf\xbdMON.RT_".
const QByteArray kRawBackup = "POK\xe9MON.RT_";
const QByteArray kQtSpelling = "POK\xef\xbf\xbdMON.RT_";

bool isLink(const QString& path)
{
    return S_ISLNK(statOf(path).st_mode);
}

} // namespace

// The save-state backup of a game named in Latin-1: a link at the backup's name is written through
// to the file it names, and never confused with the file that Qt's spelling of the name would be.
TEST(ReplacementFile, ABackupWhoseNameIsNotUtf8IsCopiedThroughItsOwnLink)
{
    // Each case sets whether the backup name is a link and whether a link sits at the name in Qt's
    // spelling.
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
        const QString state = folder.writeRaw("POK\xe9MON.RTS", "state");
        folder.write("saves/kept.rt_", "old backup");
        folder.write("unrelated.txt", "someone else's file");
        // A backup that is to be a link gets only its path here, decoded from the raw bytes; a
        // plain one is written first.
        const QString backup = c.backupIsLink ? folder.path() + '/' + fs::decodeName(kRawBackup)
                                              : folder.writeRaw(kRawBackup, "old backup");
        if (c.backupIsLink) {
            ASSERT_EQ(::symlink("saves/kept.rt_", fs::encodeName(backup).constData()), 0);
        }
        // Built from raw bytes, so this entry is the separate name in Qt's spelling, not the
        // backup.
        const QByteArray other = fs::encodeName(folder.path()) + '/' + kQtSpelling;
        if (c.otherIsLink) {
            ASSERT_EQ(::symlink("unrelated.txt", other.constData()), 0);
        }

        ASSERT_TRUE(copyReplacing(state, backup));

        // The link stays a link and saves/kept.rt_ receives the state, while unrelated.txt,
        // reachable only through the other spelling, keeps its text and the source stays
        // unchanged.
        EXPECT_EQ(isLink(backup), c.backupIsLink);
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

    // Each path is paired with where following its links should end, relative to the folder; a
    // path that is no link, even a missing one, ends at itself.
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
        const QString followed = ReplacementFile::followLinks(fs::decodeName(root + '/' + c.path));
        EXPECT_EQ(fs::encodeName(followed), root + '/' + c.followed);
    }
    // A loop ends at the system's limit, at one of its links.
    const QByteArray end = fs::encodeName(ReplacementFile::followLinks(fs::decodeName(root + "/loop1")));
    // Which of the two links comes last depends on the limit, so either is accepted.
    EXPECT_TRUE(end.endsWith("loop1") || end.endsWith("loop2")) << end.constData();
}
