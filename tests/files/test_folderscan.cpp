/*
 * Builds real folders inside a temporary folder and checks the folderscan functions against them.
 * matchingFiles filters a folder's files by patterns without regard to case, and readFolder gives
 * subfolders and files in one read. findFiles maps wanted names to their spelling on disk, and
 * FolderNames resolves names for writing. Hidden entries, links to files or folders, dangling
 * links and missing folders are each covered. The sort tests compare listings with the order built
 * in expectListedInCaseFoldedOrder: case-folded names first, with the exact spelling breaking
 * ties.
 */
#include "files/filesystem.h"
#include "files/folderscan.h"
#include "support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qel;

TEST(FolderScan, ListsMatchingOrdinaryFilesSortedWithoutRegardToCase)
{
    test::TempFolder dir;
    for (const char* name :
         {"b.GB", "a.gb", "A.gb", "c.sgb", "d.zip", ".hidden.gb", "._a.gb", "Émile.gb", "zed.GB"})
        dir.write(QString::fromUtf8(name));
    dir.mkdir("folder.gb");
    ASSERT_TRUE(QFile::link(dir.filePath("b.GB"), dir.filePath("link.gb")));
    // A link whose target doesn't exist is expected to be left out, while link.gb, which points at
    // a file, is listed like a file.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.gb")));

    // Patterns match without regard to case, so *.GB takes a.gb. A.gb comes before a.gb because
    // their case-folded names tie and 'A' (0x41) is below 'a' (0x61). Émile.gb comes last because
    // é (U+00E9) sorts above every ASCII letter.
    const std::optional<QStringList> names = folderscan::matchingFiles(dir.path(), {"*.GB", "*.SGB"});
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, QStringList({"A.gb", "a.gb", "b.GB", "c.sgb", "link.gb", "zed.GB",
                                   QString::fromUtf8("Émile.gb")}));
    // A folder that can't be read gives no value, unlike an empty folder. With no patterns the
    // result is an empty list that still has a value.
    EXPECT_FALSE(folderscan::matchingFiles(dir.filePath("missing"), {"*"}).has_value());
    EXPECT_EQ(folderscan::matchingFiles(dir.path(), {}), QStringList());
}

TEST(FolderScan, ListsSubfoldersThatAreNotHidden)
{
    test::TempFolder dir;
    dir.mkdir("beta");
    dir.mkdir("Alpha");
    dir.mkdir(".config");
    dir.mkdir("._Alpha");
    dir.write("file");
    // A link to a folder counts as a folder; the plain file and both dot-names are left out.
    ASSERT_TRUE(QFile::link(dir.filePath("beta"), dir.filePath("gamma")));
    EXPECT_EQ(folderscan::readFolder(dir.path())->folders.toList(), QStringList({"Alpha", "beta", "gamma"}));
    EXPECT_FALSE(folderscan::readFolder(dir.filePath("missing")).has_value());
}

TEST(FolderScan, FindsEachNameWithoutRegardToCaseExactFirst)
{
    test::TempFolder dir;
    dir.write("game.rts");
    dir.write("GAME.RT1");
    dir.write("Game.Rt1");
    dir.write(QString::fromUtf8("pokémon.rt2"));
    dir.mkdir("GAME.RT3");
    struct Case {
        QString wanted;
        QString found;
    };
    // Each wanted name maps to the file's spelling on disk, or to an empty string when there is
    // none. Results come back one per name, in the order asked, which the loop below relies on by
    // index.
    const Case cases[] = {
        {"GAME.RTS", "game.rts"},
        {"Game.Rt1", "Game.Rt1"}, // the exact spelling wins
        {QString::fromUtf8("POKÉMON.RT2"), QString::fromUtf8("pokémon.rt2")},
        {"GAME.RT3", ""}, // a folder is no file
        {"GAME.RT4", ""},
        {"", ""},
        {"../game.rts", ""},
    };
    QStringList wanted;
    for (const Case& c : cases)
        wanted << c.wanted;
    const QStringList found = folderscan::findFiles(dir.path(), wanted);
    ASSERT_EQ(found.size(), wanted.size());
    for (qsizetype i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], cases[i].found) << qPrintable(cases[i].wanted);
    // With no folder, each name still gets its own result, and that result is empty.
    EXPECT_EQ(folderscan::findFiles(QString(), {"game.rts"}), QStringList({""}));
}

TEST(FolderScan, PlainAndAccentedFoldersSortTheirAsciiNamesAlike)
{
    // Punctuation between the upper- and lower-case letters shows whether names fold to lower case.
    const QStringList ascii = {"[x.gb", "_a.gb", "abc.gb", "Abc.gb", "ab.GB", "Zed.gb", "z~.gb", "0.gb"};
    test::TempFolder plain;
    test::TempFolder accented;
    for (const QString& name : ascii) {
        plain.write(name);
        accented.write(name);
    }
    accented.write(QString::fromUtf8("Ärger.gb"));

    // Folding to lower case puts '[' (0x5B) and '_' (0x5F) before 'a' (0x61); folding to upper
    // case would put ab.GB first. Zed and z~ then compare as 'e' (0x65) against '~' (0x7E).
    const QStringList expected = {"0.gb", "[x.gb", "_a.gb", "ab.GB", "Abc.gb", "abc.gb", "Zed.gb", "z~.gb"};
    EXPECT_EQ(folderscan::matchingFiles(plain.path(), {"*.gb"}), expected);
    QStringList withAccent = expected;
    withAccent << QString::fromUtf8("Ärger.gb");
    // The accented name sorts after every ASCII one, and its presence must not change how the
    // ASCII names order among themselves.
    EXPECT_EQ(folderscan::matchingFiles(accented.path(), {"*.gb"}), withAccent);
}

TEST(FolderScan, FolderNamesLookUpAsTheCaseBlindWriteLookupDoes)
{
    test::TempFolder dir;
    for (const char* name : {"Tetris.gb", "TETRIS.GB", "mario.GB", "Émile.gb"})
        dir.write(QString::fromUtf8(name));
    dir.mkdir("Saves");
    folderscan::FolderNames names(dir.path());

    const char* lookups[] = {"Tetris.gb", "TETRIS.GB", "tetris.GB", "MARIO.gb",
                             "émile.GB",  "saves",     "new.gb"};
    for (const char* name : lookups) {
        SCOPED_TRACE(name);
        const QString wanted = QString::fromUtf8(name);
        // The lookup every other write goes through is the reference.
        EXPECT_EQ(names.pathForWrite(wanted), fs::resolveForWrite(dir.filePath(wanted)));
    }

    // Zelda.gb is added to the held names but never written to disk, so both lookups below can
    // only find it through add.
    names.add(QStringLiteral("Zelda.gb"));
    EXPECT_EQ(names.pathForWrite(QStringLiteral("ZELDA.GB")), dir.filePath("Zelda.gb"));
    EXPECT_EQ(names.pathForWrite(QStringLiteral("zelda.gb")), dir.filePath("Zelda.gb"));
}

TEST(FolderScan, OneReadGivesSubfoldersAndFilesEachSortedHiddenOnesLeftOut)
{
    test::TempFolder dir;
    for (const char* name : {"b.GB", "a.txt", "A.gb", ".hidden.gb", "\xc3\x89mile.gb"})
        dir.write(QString::fromUtf8(name));
    for (const char* name : {"zeta", "Alpha", ".config"})
        dir.mkdir(name);
    ASSERT_TRUE(QFile::link(dir.filePath("zeta"), dir.filePath("beta")));
    // Links land with what they point at: beta, a link to a folder, among the folders, and c.gb, a
    // link to a file, among the files.
    ASSERT_TRUE(QFile::link(dir.filePath("b.GB"), dir.filePath("c.gb")));

    const std::optional<folderscan::FolderListing> listing = folderscan::readFolder(dir.path());
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->folders.toList(), QStringList({"Alpha", "beta", "zeta"}));
    EXPECT_EQ(listing->files.toList(),
              QStringList({"A.gb", "a.txt", "b.GB", "c.gb", QString::fromUtf8("\xc3\x89mile.gb")}));
    // Indexes refer to listing->files. A.gb is 0, a.txt at 1 is skipped, then come b.GB at 2, c.gb
    // at 3 and Émile.gb at 4.
    EXPECT_EQ(folderscan::matchingIndexes(listing->files, {"*.GB"}), QList<quint32>({0, 2, 3, 4}));
    EXPECT_FALSE(folderscan::readFolder(dir.filePath("missing")).has_value());
}

namespace {

// Makes a file of each name and expects the folder listed in the order of the case-folded names,
// the exact spelling breaking ties.
void expectListedInCaseFoldedOrder(const QStringList& names)
{
    test::TempFolder dir;
    for (const QString& name : names)
        dir.write(name);
    QStringList expected = names;
    // Compares the case-folded names first. Only when they tie does it fall back to QString's
    // ordering of the exact spellings, which goes by UTF-16 code unit.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const int folded = a.toCaseFolded().compare(b.toCaseFolded());
        return folded != 0 ? folded < 0 : a < b;
    });
    EXPECT_EQ(folderscan::matchingFiles(dir.path(), {"*"}), expected);
}

} // namespace

TEST(FolderScan, SortsLongNamesAlikeInTheirFirstLettersAsTheCaseFoldedOrderDoes)
{
    // Names equal, but for case, over their first sixteen letters and beyond, shorter and longer,
    // with signs between the cases' letters ("[" and "_" sort between "Z" and "a").
    const QStringList names = {"Pokemon Red Version.gb",
                               "pokemon red version.GB",
                               "Pokemon Red Versio.gb",
                               "Pokemon Red Version (A).gb",
                               "POKEMON RED VERSIO",
                               "Pokemon Red Versiom.gb",
                               "Pokemon_Red.gb",
                               "Pokemon[Red].gb",
                               "PokemonZ.gb",
                               "pokemon red.gb",
                               "Pokemon Red Vers",
                               "pokemon red vers",
                               "a",
                               "B",
                               "_",
                               "Z"};
    expectListedInCaseFoldedOrder(names);
}

TEST(FolderScan, SortsManyNamesSharingTheirStartsAndEndsAsTheCaseFoldedOrderDoes)
{
    // Letters that are the same in every name take no part in the order, and the rest decide it,
    // from the first letter to the last of long names alike in their first sixteen.
    const QStringList starts = {"Game ", "game ", "GAME_", "Gam", "Game [", "Game Boy Collection Vol "};
    const QStringList endings = {".gb", ".GB", ".Gbc", ".sgb", "", " (Rev A).gb"};
    QStringList names;
    // A fixed seed gives the same names on every run, so a failure repeats.
    quint32 seed = 12345;
    for (int i = 0; i < 1500; ++i) {
        // A linear congruential step; quint32 arithmetic wraps modulo 2^32.
        seed = seed * 1103515245U + 12345U;
        // Separate bit ranges of the seed pick the start, a number below 400 and the ending, so
        // the three vary independently.
        const QString name = starts[int(seed >> 8) % starts.size()] + QString::number((seed >> 12) % 400) +
                             endings[int(seed >> 20) % endings.size()];
        // Duplicates are skipped: one folder can't hold two files of one name, and the expected
        // list would otherwise hold a name twice.
        if (!names.contains(name))
            names << name;
    }
    expectListedInCaseFoldedOrder(names);
}
