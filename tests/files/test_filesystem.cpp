#include "files/filenames.h"
#include "files/filesystem.h"
#include "support/tempfolder.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace qel;

// Of several spellings of a name, the exact one comes first, then the others in code-point order:
// never the order in which a folder happens to be read.
TEST(Spellings, TheExactOneFirstThenCodePointOrder)
{
    const struct {
        const char* name;
        QStringList names;
        QStringList spellings;
    } cases[] = {
        {"save.rts", {"b.rts", "Save.rts", "save.rts", "SAVE.RTS"}, {"save.rts", "SAVE.RTS", "Save.rts"}},
        {"Save.rts", {"save.RTS", "SAVE.rts"}, {"SAVE.rts", "save.RTS"}},
        {"snap", {"snap2", "sna"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::spellingsOf(c.name, c.names), c.spellings) << c.name;
}

TEST(Wildcard, MatchesWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"tetris.gb", "*.GB", true},
        {"Tetris.Gb", "*.gb", true},
        {"tetris.gbc", "*.GB", false},
        {"game.rt1", "*.RT*", true},
        {"game.rts", "*.RT*", true},
        {"game.r", "*.RT*", false},
        {"a", "?", true},
        {"ab", "?", false},
        {"", "*", true},
        {"x.zip", "*.*", true},
        {"readme", "*.*", false},
        {"a*b.gb", "a*b.gb", true},
        // Signs that differ from each other by the bit that tells a letter's case are not letters.
        {"@.gb", "`.gb", false},
        {"[.gb", "{.gb", false},
        {"^.gb", "~.gb", false},
        {"\xc3\xa9mile.gb", "\xc3\x89MILE.GB", true},
        {"\xc3\xa9.gb", "e.gb", false},
        // A star and letters, the usual pattern, looks at the name's end alone.
        {"x.gb", "*", true},
        {"gb", "*.gb", false},
        {".gb", "*.GB", true},
        {"x.gb.zip", "*.gb", false},
        {"game.\xe2\x84\xaa", "*.k", true},    // the Kelvin sign folds to k
        {"game.\xc5\xbfgb", "*.SGB", true},    // the long s folds to s
        {"\xf0\x9f\x98\x80.gb", "*.gb", true}, // a letter outside the first plane before the end
        {"x.g\xf0\x9f\x98\x80", "*.gb", false},
        {"tetris.GB", "**.gb", true},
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
    EXPECT_FALSE(fs::exists(dir.path() + "/roms/sub")); // a folder is not a file
    EXPECT_TRUE(fs::resolve(dir.path() + "/nothing/here").isEmpty());
}

TEST(FileSystem, ExactMatchWinsOverFoldedOne)
{
    test::TempFolder dir;
    dir.write("Game.gb", "upper");
    const QString exact = dir.write("game.gb", "lower");
    EXPECT_EQ(fs::resolve(dir.path() + "/game.gb"), exact);
}

TEST(FileSystem, ResolveForWriteKeepsNewNameInFoundFolder)
{
    test::TempFolder dir;
    dir.mkdir("Roms");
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
    EXPECT_EQ(fs::matchingFiles(dir.path() + "/ROMS", "*.GB;*.SGB"),
              QStringList({"A.gb", "a.gb", "b.GB", "c.sgb", "link.gb"}));
    EXPECT_EQ(fs::matchingFiles(dir.path() + "/missing", "*.*"), QStringList());
    EXPECT_EQ(fs::matchingFiles(dir.filePath("Roms/d.zip"), "*.*"), QStringList());
}

TEST(UpperCase, UpperCasesOnlyWhereTheLetterComesBack)
{
    struct Case {
        const char* text;
        const char* upper;
    };
    const Case cases[] = {
        {"/home/ann/roms/tetris.gb", "/HOME/ANN/ROMS/TETRIS.GB"},
        {"émile", "ÉMILE"},
        // letters whose upper case is longer, or leads back to another letter, stay
        {"Straße", "STRAßE"},
        {"ﬁnal", "ﬁNAL"},
        {"ıi", "ıI"},
        {"ſpace", "ſPACE"},
        {"µ", "µ"},
        {"ǅ", "ǅ"},
        {"ς", "ς"},
        {"σ", "Σ"},
        {"ǆ", "Ǆ"},
        {"𐐨", "𐐀"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::upperCase(QString::fromUtf8(c.text)), QString::fromUtf8(c.upper)) << c.text;
    // the raw bytes of a name that is not UTF-8 stay as they are
    const QString raw = QString("pok") + QChar(0xDCE9) + "mon";
    EXPECT_EQ(fs::upperCase(raw), QString("POK") + QChar(0xDCE9) + "MON");
}

TEST(UpperCase, EveryLetterIsFoundAgainWithoutRegardToCase)
{
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString letter = QString::fromUcs4(&c, 1);
        const QString upper = fs::upperCase(letter);
        ASSERT_TRUE(fs::sameName(upper, letter)) << std::hex << uint32_t(c);
        ASSERT_TRUE(fs::wildcardMatch(letter, upper)) << std::hex << uint32_t(c);
        ASSERT_EQ(upper.size(), letter.size()) << std::hex << uint32_t(c);
    }
}

TEST(FileSystem, FindsAwkwardNamesFromTheirUpperCase)
{
    test::TempFolder dir;
    const char* names[] = {"Größe/Straße.gb", "ﬁnal ſpace.gbc", "ıi.gb", "µ ǅ.sgb", "Ελληνικά/ς.gb", "𐐨.gb"};
    for (const char* name : names) {
        const QString file = dir.write(QString::fromUtf8(name));
        EXPECT_EQ(fs::resolve(fs::upperCase(file)), file) << name;
        EXPECT_TRUE(fs::exists(fs::upperCase(file))) << name;
    }
}

TEST(FileSystem, AmongSpellingsOfAnotherCaseTheChoiceIsFixed)
{
    // Whatever order the folder is read in, the same file is found.
    for (const QStringList& order : {QStringList{"tetris.GB", "Tetris.gb", "TETRIS.gb"},
                                     QStringList{"TETRIS.gb", "tetris.GB", "Tetris.gb"}}) {
        test::TempFolder dir;
        for (const QString& name : order)
            dir.write("ROMS/" + name, name.toUtf8());
        dir.write("roms/x"); // a folder of another case too
        EXPECT_EQ(fs::resolve(dir.path() + "/Roms/tetris.gb"), dir.path() + "/ROMS/TETRIS.gb");
        EXPECT_EQ(fs::resolve(dir.path() + "/Roms/x"), dir.path() + "/roms/x");
    }
}

TEST(FileSystem, ResolvesNamesThatAreNotUtf8)
{
    test::TempFolder dir;
    const QByteArray folder = QFile::encodeName(dir.mkdir("Roms"));
    const QByteArray raw = "Pok\xe9mon.gb";
    const int fd = ::open((folder + '/' + raw).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const QStringList listed = fs::matchingFiles(dir.path() + "/ROMS", "*.GB");
    ASSERT_EQ(listed.size(), 1);
    const QString path = dir.path() + "/ROMS/" + listed[0];
    const QString found = fs::resolve(fs::upperCase(path));
    EXPECT_EQ(fs::encodeName(found), folder + '/' + raw);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(fs::isFile(found));
}

// The existence test and the first match of a pattern, in folders and of files whose names are
// not UTF-8: found by their exact bytes, hidden files and folders left out, and the same file
// whatever order the folder is read in.
TEST(FileSystem, FindsTheFirstMatchAmongNamesThatAreNotUtf8)
{
    test::TempFolder dir;
    const QString folder = dir.mkdirRaw("caf\xe9");
    dir.writeRaw("caf\xe9/pok\xe9mon.gb", "rom");
    dir.writeRaw("caf\xe9/Alleyway.GB", "rom");
    dir.writeRaw("caf\xe9/.hidden.gb", "rom");
    dir.mkdirRaw("caf\xe9/folder.gb");
    dir.writeRaw("caf\xe9/notes.txt", "text");

    const struct {
        QString pattern;
        QByteArray found; // below the folder; empty for none
    } cases[] = {
        {"/*.gb", "Alleyway.GB"},
        {"/POK*.GB", "pok\xe9mon.gb"},
        {"/" + fs::decodeName("POK\xe9MON.GB"), "pok\xe9mon.gb"},
        {"/*.TXT", "notes.txt"},
        {"/.h*", ""},
        {"/folder.*", ""},
        {"/*.sgb", ""},
        {"/folder.gb", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.pattern));
        const QString found = fs::firstFile(folder + c.pattern);
        EXPECT_EQ(fs::encodeName(found),
                  c.found.isEmpty() ? QByteArray() : fs::encodeName(folder) + '/' + c.found);
        EXPECT_EQ(fs::exists(folder + c.pattern), !c.found.isEmpty());
    }
    EXPECT_TRUE(fs::exists(fs::upperCase(folder) + "/*.GB"));
    EXPECT_EQ(fs::encodeName(fs::existingFile(folder + "/POKÉMON.GB")), QByteArray());
    EXPECT_EQ(fs::encodeName(fs::existingFile(fs::upperCase(folder + "/" + fs::decodeName("pok\xe9mon.gb")))),
              fs::encodeName(folder) + "/pok\xe9mon.gb");
    EXPECT_TRUE(fs::existingFile(folder + "/*.gb").isEmpty()); // a name, not a pattern
    EXPECT_TRUE(fs::existingFile(folder).isEmpty());
}
