/*
 * Checks how the application folder is chosen. chooseApplicationFolder takes a FolderSources
 * record and prefers QEL_HOME, made absolute against the current folder. After that it tries the
 * data folder of an installed copy, then the program's own folder, and FolderSource reports which
 * one won. locateApplicationFolder does the same from the real environment and current folder, and
 * an explicit argument overrides the variable. A '..' after a named component is kept for the
 * system to follow, and names are compared as the bytes the system sees.
 */
#include "files/appfolder.h"

#include "files/fileaccess.h"
#include "files/filenames.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include <QList>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// One table row: a label for the trace, the inputs, and the folder and source expected.
struct FolderCase {
    const char* name;
    FolderSources sources;
    QString folder;
    FolderSource source;
};

// Fixes every source except the three a case varies, so any difference in outcome comes from those
// alone. An empty dataHome makes an installed copy fall back to .local/share/QEL under homeFolder.
FolderSources sources(const QString& qelHome, const QString& programFolder, const QString& dataHome = {})
{
    FolderSources s;
    s.qelHome = qelHome;
    s.currentFolder = "/home/ann/games";
    s.programFolder = programFolder;
    s.installFolder = "/usr/bin";
    s.dataHome = dataHome;
    s.homeFolder = "/home/ann";
    return s;
}

} // namespace

TEST(ApplicationFolder, ComesFromQelHomeThenTheInstalledCopysDataFolderThenTheProgramsFolder)
{
    const QString build = "/home/ann/qel/build/src";
    // A relative QEL_HOME is taken against currentFolder, so "data" becomes the current folder
    // plus "/data". Empty and "." names, a trailing separator and a ".." above the root are
    // dropped. A ".." after a named component stays.
    const QList<FolderCase> cases = {
        {"absolute QEL_HOME", sources("/srv/qel/", build), "/srv/qel", FolderSource::QelHome},
        {"relative QEL_HOME", sources("data", build), "/home/ann/games/data", FolderSource::QelHome},
        {"QEL_HOME upwards", sources("../kivu", build), "/home/ann/kivu", FolderSource::QelHome},
        // After a name of its own, ".." stays: that name may be a link whose parent is elsewhere.
        {"QEL_HOME through a name and up", sources("link/../kivu", build), "/home/ann/games/link/../kivu",
         FolderSource::QelHome},
        {"absolute QEL_HOME through a name and up", sources("/srv/link/../qel", build), "/srv/link/../qel",
         FolderSource::QelHome},
        {"QEL_HOME with empty and \".\" names", sources("/srv//./qel/.", build), "/srv/qel",
         FolderSource::QelHome},
        {"QEL_HOME above the root", sources("/../../srv/qel", build), "/srv/qel", FolderSource::QelHome},
        {"QEL_HOME in an installed copy", sources("data", "/usr/bin"), "/home/ann/games/data",
         FolderSource::QelHome},
        {"installed copy", sources("", "/usr/bin"), "/home/ann/.local/share/QEL", FolderSource::DataHome},
        {"installed copy, folder given with a separator", sources("", "/usr/bin/"),
         "/home/ann/.local/share/QEL", FolderSource::DataHome},
        {"installed copy, XDG_DATA_HOME", sources("", "/usr/bin", "/data/ann/"), "/data/ann/QEL",
         FolderSource::DataHome},
        {"installed copy, XDG_DATA_HOME through a name and up",
         sources("", "/usr/bin", "/data/link/../share"), "/data/link/../share/QEL", FolderSource::DataHome},
        // A relative base directory is invalid and ignored.
        {"installed copy, relative XDG_DATA_HOME", sources("", "/usr/bin", "share"),
         "/home/ann/.local/share/QEL", FolderSource::DataHome},
        {"build tree", sources("", build), build, FolderSource::ProgramFolder},
        {"unpacked elsewhere", sources("", "/opt/qel"), "/opt/qel", FolderSource::ProgramFolder},
        {"a system folder the build does not install to", sources("", "/usr/local/bin"), "/usr/local/bin",
         FolderSource::ProgramFolder},
        {"program at the root", sources("", "/"), "/", FolderSource::ProgramFolder},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ApplicationFolder folder = chooseApplicationFolder(c.sources);
        EXPECT_EQ(folder.path, c.folder);
        EXPECT_EQ(folder.source, c.source);
    }
}

TEST(ApplicationFolder, AnInstalledCopyIsOneInTheInstallFolder)
{
    // A trailing separator on the program folder is ignored. A subfolder, a parent, or an empty
    // install folder never counts as an installed copy.
    EXPECT_TRUE(isInstalledCopy("/usr/bin", "/usr/bin"));
    EXPECT_TRUE(isInstalledCopy("/usr/bin/", "/usr/bin"));
    EXPECT_FALSE(isInstalledCopy("/usr/bin/games", "/usr/bin"));
    EXPECT_FALSE(isInstalledCopy("/usr", "/usr/bin"));
    EXPECT_FALSE(isInstalledCopy("/usr/bin", ""));
    EXPECT_FALSE(isInstalledCopy("", ""));
}

TEST(ApplicationFolder, TheInstallFolderIsAbsolute)
{
    EXPECT_TRUE(installFolder().startsWith('/')) << installFolder().toStdString();
}

// QEL_HOME, and the current folder a relative one is taken against, keep their bytes: a data
// folder named in Latin-1 is that very folder.
TEST(ApplicationFolder, FoldersWhoseNamesAreNotUtf8KeepTheirBytes)
{
    test::TempFolder folder;
    const QString current = folder.mkdirRaw("caf\xe9");
    const QByteArray before = fs::encodeName(fs::currentFolder());
    // Changes the process-wide current folder, which is restored at the end from the bytes saved
    // in before.
    ASSERT_EQ(::chdir(fs::encodeName(current).constData()), 0);
    const struct {
        QByteArray qelHome;
        QByteArray folder;
    } cases[] = {
        {"/srv/j\xfcrgen/QEL/", "/srv/j\xfcrgen/QEL"},
        {"d\xe9j\xe0", fs::encodeName(fs::canonicalPath(current)) + "/d\xe9j\xe0"},
    };
    // The second row is relative, so it is expected under the canonical current folder, with its
    // non-UTF-8 bytes kept.
    for (const auto& c : cases) {
        const test::ScopedEnv home("QEL_HOME", c.qelHome);
        const ApplicationFolder found = locateApplicationFolder();
        EXPECT_EQ(fs::encodeName(found.path), c.folder);
        EXPECT_EQ(found.source, FolderSource::QelHome);
        // The command line's --home stands in for QEL_HOME, the same way.
        const test::ScopedEnv other("QEL_HOME", "/srv/other");
        const ApplicationFolder given = locateApplicationFolder(fs::decodeName(c.qelHome));
        EXPECT_EQ(fs::encodeName(given.path), c.folder);
        EXPECT_EQ(given.source, FolderSource::QelHome);
    }
    ASSERT_EQ(::chdir(before.constData()), 0);
}

// The folder QEL_HOME or --home names is the one the system finds, also where a link's parent
// is another folder than the text's: "link/../data" never stands for the "data" beside the link.
TEST(ApplicationFolder, ALinkFollowedByDotDotLeadsWhereTheSystemGoes)
{
    test::TempFolder folder;
    folder.mkdir("elsewhere/inner");
    folder.write("elsewhere/data/KIVU.EXE", "the data folder's emulator");
    folder.write("data/KIVU.EXE", "another folder's emulator");
    const QString link = folder.filePath("link");
    // The link points into elsewhere/inner. So link/.. is elsewhere, and link/../data is
    // elsewhere/data, not the data folder beside the link. The two files' contents tell these
    // apart.
    ASSERT_EQ(::symlink("elsewhere/inner", fs::encodeName(link).constData()), 0);
    const QString wanted = fs::canonicalPath(folder.filePath("elsewhere/data"));
    const QByteArray before = fs::encodeName(fs::currentFolder());
    ASSERT_EQ(::chdir(fs::encodeName(folder.path()).constData()), 0);

    // Three spellings of one route: plain; with "./", a doubled separator and a trailing one; and
    // absolute.
    for (const QString& given : {QString("link/../data"), QString("./link//../data/"), link + "/../data"}) {
        SCOPED_TRACE(given.toStdString());
        const test::ScopedEnv home("QEL_HOME", fs::encodeName(given));
        // Both the environment value and the explicit argument must give an absolute path, with no
        // trailing separator, that the system resolves to wanted.
        for (const ApplicationFolder& found : {locateApplicationFolder(), locateApplicationFolder(given)}) {
            EXPECT_TRUE(found.path.startsWith('/')) << found.path.toStdString();
            EXPECT_FALSE(found.path.endsWith('/')) << found.path.toStdString();
            EXPECT_EQ(fs::canonicalPath(found.path), wanted) << found.path.toStdString();
            EXPECT_EQ(fs::readFile(joinPath(found.path, "KIVU.EXE")).value_or(QByteArray()),
                      "the data folder's emulator");
        }
    }
    ASSERT_EQ(::chdir(before.constData()), 0);
}

TEST(JoinedPaths, JoinByPlainConcatenation)
{
    EXPECT_EQ(joinPath("/home/ann/roms", "PUZZLE.GB"), "/home/ann/roms/PUZZLE.GB");
    // No separator is dropped, so the root gives a doubled one and an empty name leaves a trailing
    // one.
    EXPECT_EQ(joinPath("/", "PUZZLE.GB"), "//PUZZLE.GB");
    EXPECT_EQ(joinPath("/home/ann/roms", ""), "/home/ann/roms/");
}
