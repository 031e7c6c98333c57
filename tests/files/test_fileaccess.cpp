/*
 * Checks the fs file helpers against real files in a temporary folder. It uses raw system calls
 * wherever the test needs exact bytes. decodeName carries names as text, and encodeName turns them
 * back into their exact bytes. So status, read, remove, copy and makeFolders act on the very file
 * named, even beside a look-alike name. The pure path helpers are checked on tables of text cases.
 */
#include "files/fileaccess.h"

#include "files/filenames.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qel;
using qel::test::TempFolder;

namespace {

// A name that is not UTF-8, and the different name Qt's encoding of its text gives.
const QByteArray kLatin1 = "pok\xe9mon.gb";
// Written beside kLatin1, so a helper that went through Qt's own conversion would hit this file
// instead.
const QByteArray kQtSpelling = "pok\xef\xbf\xbdmon.gb";

// Keeps only the permission bits, masking off the file-type bits. A failed stat leaves info
// zeroed, giving 0.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(fs::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(FileAccess, StatusReadAndRemoveGoByTheExactBytes)
{
    TempFolder folder;
    const QString rom = folder.writeRaw("caf\xe9/" + kLatin1, "12345");
    folder.writeRaw("caf\xe9/" + kQtSpelling, "another file");
    const QDateTime when(QDate(2001, 2, 3), QTime(4, 5, 6));
    // UTIME_OMIT leaves the access time alone. Only the modification time is set, in whole
    // seconds, so it compares equal to when.
    const timespec times[2] = {{0, UTIME_OMIT}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, fs::encodeName(rom).constData(), times, 0), 0);

    const fs::FileStatus status = fs::status(rom);
    EXPECT_TRUE(status.exists && status.isFile && !status.isFolder);
    EXPECT_EQ(status.size, 5);
    EXPECT_EQ(status.modified, when);
    EXPECT_TRUE(fs::isFolder(fs::folderOf(rom)));
    EXPECT_FALSE(fs::isFolder(rom));
    EXPECT_EQ(fs::readFile(rom), QByteArray("12345"));

    ASSERT_TRUE(fs::removeFile(rom));
    EXPECT_FALSE(fs::status(rom).exists);
    // The look-alike file survives, which shows removal used the exact bytes.
    EXPECT_EQ(folder.readRaw("caf\xe9/" + kQtSpelling), "another file");
    EXPECT_FALSE(fs::removeFile(rom));
}

TEST(FileAccess, AFileThatCannotBeReadGivesTheSystemsReason)
{
    TempFolder folder;
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing", folder.filePath("missing.txt")},
        {"a folder", folder.mkdir("folder")},
        // Reading a process's memory from its start fails for every user, root included.
        {"a read that fails", QStringLiteral("/proc/self/mem")},
        {"no name", QString()},
    };
    // Each failure case (a missing file, a folder, a failed read, an empty path) returns no value
    // and fills error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(fs::readFile(c.path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    // An empty file is a success: it gives an empty value and leaves error empty.
    EXPECT_TRUE(fs::readFile(folder.write("empty.txt"), &error)->isEmpty());
    EXPECT_TRUE(error.isEmpty());
}

TEST(FileAccess, MakesEachMissingFolderUnderItsExactName)
{
    TempFolder folder;
    const QString deep = folder.path() + '/' + fs::decodeName("caf\xe9/d\xfcsseldorf/roms");
    // Creates every missing level, two of them with non-UTF-8 names. stat on the raw bytes then
    // proves the names were not re-encoded.
    ASSERT_TRUE(fs::makeFolders(deep));
    struct stat info {};
    ASSERT_EQ(::stat((fs::encodeName(folder.path()) + "/caf\xe9/d\xfcsseldorf/roms").constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // An existing folder, a trailing separator and the root all count as success, so the call can
    // be repeated.
    EXPECT_TRUE(fs::makeFolders(deep)); // already there
    EXPECT_TRUE(fs::makeFolders(deep + '/'));
    EXPECT_TRUE(fs::makeFolders(QStringLiteral("/")));

    // A file in the way is never replaced.
    const QString file = folder.writeRaw("caf\xe9/file", "kept");
    // A file in the path fails, whether it is the target itself or a parent.
    EXPECT_FALSE(fs::makeFolders(file));
    EXPECT_FALSE(fs::makeFolders(file + "/below"));
    EXPECT_EQ(folder.readRaw("caf\xe9/file"), "kept");
    EXPECT_FALSE(fs::makeFolders(QString()));
}

TEST(FileAccess, ACopyIsANewFileWithTheSourcesBytesAndPermissions)
{
    TempFolder folder;
    const QString source = folder.writeRaw(kLatin1 + ".ZIP", QByteArray(200000, 'z'));
    ASSERT_EQ(::chmod(fs::encodeName(source).constData(), 0640), 0);
    const QString copy = folder.path() + '/' + fs::decodeName("." + kLatin1 + ".ZIP.work");

    ASSERT_TRUE(fs::copyFile(source, copy));
    EXPECT_EQ(folder.readRaw("." + kLatin1 + ".ZIP.work"), QByteArray(200000, 'z'));
    // The copy must carry the 0640 permissions set on the source.
    EXPECT_EQ(modeOf(copy), 0640u);

    // Never over a file that is there, and nothing is left of a copy that failed.
    folder.write("taken", "kept");
    EXPECT_FALSE(fs::copyFile(source, folder.filePath("taken")));
    EXPECT_EQ(folder.read("taken"), "kept");
    // After a failed copy, whether from a missing file or from a folder, no destination exists.
    EXPECT_FALSE(fs::copyFile(folder.filePath("missing"), folder.filePath("none")));
    EXPECT_FALSE(fs::status(folder.filePath("none")).exists);
    EXPECT_FALSE(fs::copyFile(folder.mkdir("a folder"), folder.filePath("none")));
    EXPECT_FALSE(fs::status(folder.filePath("none")).exists);
}

TEST(FileAccess, SplitsPathsAsTheProgramJoinsThem)
{
    const struct {
        QString path;
        QString folder;
        QString name;
    } cases[] = {
        {"/home/ann/roms/tetris.gb", "/home/ann/roms", "tetris.gb"},
        {"/tetris.gb", "/", "tetris.gb"},
        {"//manuals", "/", "manuals"},
        {"tetris.gb", ".", "tetris.gb"},
        {"/home/ann/", "/home/ann", ""},
        {fs::decodeName("/caf\xe9/" + kLatin1), fs::decodeName("/caf\xe9"), fs::decodeName(kLatin1)},
    };
    // A bare name's folder is ".", a doubled leading separator collapses to the root, and a
    // trailing separator leaves an empty name.
    for (const auto& c : cases) {
        EXPECT_EQ(fs::folderOf(c.path), c.folder) << qPrintable(c.path);
        EXPECT_EQ(fs::nameOf(c.path), c.name) << qPrintable(c.path);
    }
}

// Only what cannot change the file named is cleaned: a ".." after a name of the path may climb
// out of a link, so it stays for the system to follow.
TEST(FileAccess, APathIsTakenFromAFolderAsTheSystemReadsIt)
{
    // Joins a relative path to folder and drops ".", empty names and a trailing separator. It
    // folds a ".." only while no named component precedes it. For example, "../../../data" from
    // /home/ann climbs to the root, where further ".." stay, and ends at /data.
    const struct {
        QString path;
        QString folder;
        QString absolute;
    } cases[] = {
        {"data", "/home/ann", "/home/ann/data"},
        {"./data/", "/home/ann", "/home/ann/data"},
        {"../data", "/home/ann", "/home/data"},
        {"../../../data", "/home/ann", "/data"},
        {"./../data", "/home/ann", "/home/data"},
        {"link/../data", "/home/ann", "/home/ann/link/../data"},
        {"link/../../data", "/home/ann", "/home/ann/link/../../data"},
        {"/srv/link/../qel/", "/home/ann", "/srv/link/../qel"},
        {"/srv//./qel", "/home/ann", "/srv/qel"},
        {"/../srv", "/home/ann", "/srv"},
        {"/", "/home/ann", "/"},
        {".", "/", "/"},
        {"..", "/", "/"},
        {fs::decodeName("caf\xe9"), "/home/ann", fs::decodeName("/home/ann/caf\xe9")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::absoluteFrom(c.path, c.folder), c.absolute) << qPrintable(c.path);
}

TEST(FileAccess, FoldersFromTheSystemKeepTheirBytes)
{
    TempFolder folder;
    const QString raw = folder.mkdirRaw("caf\xe9");
    const QString link = folder.path() + '/' + fs::decodeName("l\xefnk");
    ASSERT_EQ(::symlink("caf\xe9", fs::encodeName(link).constData()), 0);
    // The link and its target resolve to one canonical path, which ends in the target's raw bytes.
    // A missing file gives an empty path.
    EXPECT_EQ(fs::canonicalPath(link), fs::canonicalPath(raw));
    EXPECT_TRUE(fs::encodeName(fs::canonicalPath(link)).endsWith("/caf\xe9"));
    EXPECT_TRUE(fs::canonicalPath(raw + "/missing").isEmpty());
    EXPECT_TRUE(fs::isSymLink(link));
    EXPECT_FALSE(fs::isSymLink(raw));

    const QByteArray before = fs::encodeName(fs::currentFolder());
    // Every value that depends on the current folder is captured before returning to before, and
    // compared afterwards.
    ASSERT_EQ(::chdir(fs::encodeName(raw).constData()), 0);
    const QString current = fs::currentFolder();
    const QString relative = fs::absolutePath(fs::decodeName("roms/t\xe9tris.gb"));
    const QString dotted = fs::absolutePath("./x.gb");
    const QString absolute = fs::absolutePath("/elsewhere/x.gb");
    ASSERT_EQ(::chdir("/"), 0);
    const QString fromRoot = fs::absolutePath("x.gb");
    ASSERT_EQ(::chdir(before.constData()), 0);
    EXPECT_EQ(current, fs::canonicalPath(raw));
    EXPECT_EQ(fs::encodeName(relative), fs::encodeName(current) + "/roms/t\xe9tris.gb");
    // absolutePath only prefixes the current folder, so "./" stays in the result.
    EXPECT_EQ(dotted, current + "/./x.gb") << "joined as it is, nothing resolved";
    EXPECT_EQ(absolute, QString("/elsewhere/x.gb"));
    // From the root the result has one separator, unlike joinPath's "//".
    EXPECT_EQ(fromRoot, QString("/x.gb"));

    const test::ScopedEnv home("QEL_TEST_FOLDER", QByteArray("/home/caf\xe9"));
    // The environment value must come back with its raw bytes intact.
    EXPECT_EQ(fs::encodeName(fs::pathVariable("QEL_TEST_FOLDER")), "/home/caf\xe9");
}
