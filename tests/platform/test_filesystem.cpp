/*
 * Checks the case-insensitive file lookups in fs: wildcard matching of a name against a pattern,
 * resolving a path whose every component may differ in case, choosing where a new file goes, and
 * listing a folder's ordinary files that match a semicolon-separated pattern list. Each test
 * builds real entries in a fresh TempFolder, so the file system itself decides the results.
 */
#include "platform/filesystem.h"
#include "support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qel;

TEST(Wildcard, MatchesWithoutRegardToCase)
{
    struct Case { const char* name; const char* pattern; bool match; };
    // Each row is a name, a pattern and whether they match; '*' also matches nothing, so an empty
    // name matches '*', while '*.*' needs a dot in the name, and the last rows check that case
    // folding reaches past ASCII.
    const Case cases[] = {
        {"tetris.gb", "*.GB", true},   {"Tetris.Gb", "*.gb", true},  {"tetris.gbc", "*.GB", false},
        {"game.rt1", "*.RT*", true},   {"game.rts", "*.RT*", true},  {"game.r", "*.RT*", false},
        {"a", "?", true},              {"ab", "?", false},           {"", "*", true},
        {"x.zip", "*.*", true},        {"readme", "*.*", false},     {"a*b.gb", "a*b.gb", true},
        // Signs that differ from each other by the bit that tells a letter's case are not letters.
        {"@.gb", "`.gb", false},       {"[.gb", "{.gb", false},      {"^.gb", "~.gb", false},
        {"\xc3\xa9mile.gb", "\xc3\x89MILE.GB", true}, {"\xc3\xa9.gb", "e.gb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::wildcardMatch(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
}

TEST(FileSystem, ResolvesEveryComponentWithoutRegardToCase)
{
    test::TempFolder dir;
    const QString file = dir.write("roms/Sub/tetris.gb", "x");
    EXPECT_EQ(fs::resolve(dir.path() + "/ROMS/SUB/TETRIS.GB"), file);
    EXPECT_TRUE(fs::exists(dir.path() + "/ROMS/SUB/TETRIS.GB"));
    EXPECT_TRUE(fs::exists(dir.path() + "/roms/sub/*.GB"));
    EXPECT_FALSE(fs::exists(dir.path() + "/roms/sub/*.SGB"));
    EXPECT_FALSE(fs::exists(dir.path() + "/roms/sub"));  // a folder is not a file
    EXPECT_TRUE(fs::resolve(dir.path() + "/nothing/here").isEmpty());
}

TEST(FileSystem, ExactMatchWinsOverFoldedOne)
{
    test::TempFolder dir;
    dir.write("Game.gb", "upper");
    const QString exact = dir.write("game.gb", "lower");
    // Two entries fold to the same name here; the one spelled exactly as asked is returned.
    EXPECT_EQ(fs::resolve(dir.path() + "/game.gb"), exact);
}

TEST(FileSystem, ResolveForWriteKeepsNewNameInFoundFolder)
{
    test::TempFolder dir;
    dir.mkdir("Roms");
    // The folder part takes its existing spelling, while the last component, which does not exist
    // yet, keeps the case it was given.
    EXPECT_EQ(fs::resolveForWrite(dir.path() + "/ROMS/New.ZIP"), dir.path() + "/Roms/New.ZIP");
}

TEST(FileSystem, ListsMatchingOrdinaryFilesSorted)
{
    test::TempFolder dir;
    for (const char* name : {"Roms/b.GB", "Roms/a.gb", "Roms/A.gb", "Roms/c.sgb", "Roms/d.zip", "Roms/e.RTS"})
        dir.write(name);
    dir.mkdir("Roms/folder.gb");
    dir.write("Roms/.hidden.gb");
    ASSERT_TRUE(QFile::link(dir.filePath("Roms/b.GB"), dir.filePath("Roms/link.gb")));
    ASSERT_TRUE(QFile::link(dir.filePath("Roms/nowhere"), dir.filePath("Roms/dangling.gb")));
    // Folders, hidden files and the dangling link are left out, a link to a file counts as a file,
    // and names differing only in case list upper case first.
    EXPECT_EQ(fs::matchingFiles(dir.path() + "/ROMS", "*.GB;*.SGB"),
              QStringList({"A.gb", "a.gb", "b.GB", "c.sgb", "link.gb"}));
    EXPECT_EQ(fs::matchingFiles(dir.path() + "/missing", "*.*"), QStringList());
    EXPECT_EQ(fs::matchingFiles(dir.filePath("Roms/d.zip"), "*.*"), QStringList());
}
