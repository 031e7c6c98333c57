/*
 * Tests the DOS-side helpers a DOSBox launch uses: checking and deriving short 8.3 names, spotting
 * device names, joining arguments into a command tail, building DOSBox's argument list and reading
 * its failure reason. Each test calls free functions in dos with fixed inputs and compares their
 * results; no state passes between tests. The short-name tests also check that a derived name is
 * stable from call to call, passes isShortName and never stems as a device.
 */
#include "run/dosbox.h"

#include "files/filenames.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qel;

TEST(DosNames, AShortNameIsOneDosOpensAsItStands)
{
    const struct {
        const char* name;
        bool isShort;
    } cases[] = {
        {"KIVU.EXE", true},
        {"kivu.exe", true},
        {"Kivu", true},
        {"ROMTALLY.EXE", true},
        {"A-B_C!.COM", true},
        {"{X}~1.$$$", true},
        {"ROMTALLY1.EXE", false},
        {"KIVU.EXEC", false},
        {"KIVU EMU.EXE", false},
        {"A.B.EXE", false},
        {"KIVU.", false},
        {".EXE", false},
        {"", false},
        {"GRÖßE.EXE", false},
        {"50%.EXE", false},
        {"A+B.EXE", false},
    };
    // The false cases each break a single rule: too long a stem or extension, a blank, a second
    // dot, an empty stem or extension after a dot, a non-ASCII letter, or a mark such as "%" or
    // "+", while "!", "~", "$" and braces pass.
    for (const auto& c : cases)
        EXPECT_EQ(dos::isShortName(QString::fromUtf8(c.name)), c.isShort) << c.name;
}

TEST(DosNames, AShortStemOfLettersAndDigitsIsKeptUpperCased)
{
    const struct {
        const char* longName;
        const char* shortName;
    } cases[] = {
        {"tetris.gb", "TETRIS.GB"},         {"TETRIS2.GB", "TETRIS2.GB"}, {"tetrisgb", "TETRISGB"},
        {"game_1-b.gbzip", "GAME_1-B.GBZ"}, {"x.cgb", "X.CGB"},
    };
    // A stem already of letters, digits, "_" and "-" only changes case, and an extension longer
    // than three is cut to three: "gbzip" becomes "GBZ".
    for (const auto& c : cases)
        EXPECT_EQ(dos::shortName(QString::fromUtf8(c.longName)), QString::fromLatin1(c.shortName))
            << c.longName;
}

// Any other stem takes up to four of its letters and a digest of the whole stem: the same at
// every launch, and another for every other stem, so that neighbours never share one.
TEST(DosNames, ALongStemTakesItsFirstLettersAndADigestOfTheWholeStem)
{
    const struct {
        const char* longName;
        const char* prefix;
        const char* extension;
    } cases[] = {
        {"Mario Land.sgb", "MARI", ".SGB"},
        {"Mario Land 2.sgb", "MARI", ".SGB"},
        {"MARIOL~1.SGB.txt", "MARI", ".TXT"},
        {"a.b.c.gb", "ABC", ".GB"},
        {"Zelda [!] (E).gbc", "ZELD", ".GBC"},
        {"Größe.gb", "GRE", ".GB"},
        {"ポケモン.gb", "GAME", ".GB"},
        {"long_name-with-marks.cgb", "LONG", ".CGB"},
        {"Nul.gb", "NUL", ".GB"},
        {"com1.gb", "COM1", ".GB"},
        {"N.U.L.gb", "NUL", ".GB"},
    };
    QStringList stems;
    for (const auto& c : cases) {
        const QString name = dos::shortName(QString::fromUtf8(c.longName));
        EXPECT_TRUE(name.startsWith(QLatin1String(c.prefix))) << c.longName << " " << name.toStdString();
        EXPECT_TRUE(name.endsWith(QLatin1String(c.extension))) << c.longName << " " << name.toStdString();
        // "Mario Land.sgb" gives "MARI", four digest characters and ".SGB", 12 in all; "a.b.c.gb"
        // gives only "ABC", so 3 + 4 + 3 = 10.
        EXPECT_EQ(name.size(), qsizetype(std::strlen(c.prefix) + 4 + std::strlen(c.extension))) << c.longName;
        EXPECT_TRUE(dos::isShortName(name)) << c.longName;
        // A second call must give the same name, since a launch finds the game's files by it.
        EXPECT_EQ(name, dos::shortName(QString::fromUtf8(c.longName))) << "the same every time";
        // Every case here has an extension, so the first dot ends the stem.
        const QString stem = name.left(name.indexOf('.'));
        // "Nul.gb" and "com1.gb" would start with device letters; the digest after them keeps the
        // whole stem from being one.
        EXPECT_FALSE(dos::isDeviceName(stem)) << c.longName;
        // No stem in the table may repeat another's, even for "Mario Land" and "Mario Land 2" with
        // the same prefix.
        EXPECT_FALSE(stems.contains(stem)) << c.longName;
        stems << stem;
    }
}

TEST(DosNames, DevicesAreKnownInAnyCase)
{
    for (const char* device : {"NUL", "con", "Aux", "PRN", "COM1", "com9", "LPT1", "lpt9", "CLOCK$"})
        EXPECT_TRUE(dos::isDeviceName(QString::fromLatin1(device))) << device;
    // Matching is of the whole word: "COM10" and "LPT0" lie outside the 1 to 9 numbers the true
    // cases use.
    for (const char* plain : {"NULL", "COM", "COM10", "LPT0", "CONS", "TETRIS"})
        EXPECT_FALSE(dos::isDeviceName(QString::fromLatin1(plain))) << plain;
}

// A game launched by its save state is handed over without extension: every dot is its stem's.
TEST(DosNames, AWholeNameThatIsAStemIsNeverCutAtADot)
{
    // With true the whole name is the stem, so "Tetris v1.1" and "Tetris v1" get different names.
    EXPECT_EQ(dos::shortName("Tetris v1.1", true), dos::shortStem("Tetris v1.1"));
    EXPECT_NE(dos::shortName("Tetris v1.1", true), dos::shortStem("Tetris v1"));
    EXPECT_EQ(dos::shortName("Tetris (JU) (V1.1) [!]", true), dos::shortStem("Tetris (JU) (V1.1) [!]"));
    EXPECT_EQ(dos::shortName("tetris", true), QString("TETRIS"));
}

TEST(DosCommandTail, JoinsTheWordsAndQuotesOnlyThoseWithBlanks)
{
    // The empty word is written as "" so it still counts as a word; backslashes pass unquoted.
    const dos::Tail tail = dos::commandTail({"-gb", "-background", "my art.gif", "", "D:\\TETRIS.GB"});
    EXPECT_EQ(tail.text, QString("-gb -background \"my art.gif\" \"\" D:\\TETRIS.GB"));
    EXPECT_TRUE(tail.problem.isEmpty());
}

TEST(DosCommandTail, ATailLongerThanDosTakesIsRefusedNotCut)
{
    // DOS hands over 126 characters, counting the blank before the first word.
    const QString fits(125, 'x');
    // 125 characters and the blank before them make 126, which fits; one more makes 127 and the
    // whole tail is refused, its text empty.
    EXPECT_EQ(dos::commandTail({fits}).text, fits);
    const dos::Tail tooLong = dos::commandTail({fits + "x"});
    EXPECT_TRUE(tooLong.text.isEmpty());
    EXPECT_TRUE(tooLong.problem.contains("127 characters")) << tooLong.problem.toStdString();
    EXPECT_TRUE(tooLong.problem.contains("126")) << tooLong.problem.toStdString();
}

TEST(DosCommandTail, RefusesWhatDosCannotCarryOrDosBoxWouldRedirect)
{
    // Redirection marks, quotation marks, non-ASCII letters and tabs are each refused, and the
    // refused word appears in the problem.
    for (const char* word : {"a>b", "a<b", "a|b", "\"", "A\"B", "Größe.gif", "tab\there"}) {
        const dos::Tail tail = dos::commandTail({"-background", QString::fromUtf8(word)});
        EXPECT_TRUE(tail.text.isEmpty()) << word;
        EXPECT_TRUE(tail.problem.contains(QString::fromUtf8(word))) << word;
    }
    // "%", "&" and "^" pass here; the percent is doubled only when dosboxArguments builds the
    // program's line.
    EXPECT_TRUE(dos::commandTail({"50%", "a&b", "x^y"}).problem.isEmpty());
}

TEST(DosBoxArguments, MountTheDrivesRunTheProgramAndLeave)
{
    const QStringList arguments =
        dos::dosboxArguments("/tmp/q 1/C", "/tmp/q 1/D", "KIVU.EXE", "-cheat 50% D:\\TETRIS.GB");
    EXPECT_EQ(arguments, QStringList({"-noautoexec", "-c", "MOUNT C \"/tmp/q 1/C\"", "-c",
                                      "MOUNT D \"/tmp/q 1/D\"", "-c", "C:", "-c", "CD \\", "-c",
                                      "KIVU.EXE -cheat 50%% D:\\TETRIS.GB", "-c", "EXIT"}));
    // With no tail the program's line is its name alone, at index 10 after "-noautoexec" and five
    // "-c" pairs.
    EXPECT_EQ(dos::dosboxArguments("/C", "/D", "KIVU.EXE", QString())[10], QString("KIVU.EXE"));
}

// Splitting a typed text drops its quotation marks; a DOS program refuses them instead.
TEST(DosCommandTail, AQuotationMarkTypedIsRefusedBeforeTheWordsAreSplit)
{
    // The raw text is searched, since splitting would strip quotes; the word holding the first
    // quotation mark is named.
    EXPECT_EQ(dos::quotationMarkProblem("-gb -cheat A\"B -volume 0"), dos::cannotCarry("A\"B"));
    EXPECT_EQ(dos::quotationMarkProblem("-cheat \"AB\""), dos::cannotCarry("\"AB\""));
    EXPECT_TRUE(dos::quotationMarkProblem("-cheat 50% a&b x^y;z").isEmpty());
}

TEST(DosBoxArguments, AFolderThatWouldSplitDosBoxsCommandLinesIsNoDrive)
{
    EXPECT_TRUE(dos::fitsCommandLine("/tmp/my temp/50%/ä"));
    // A newline, carriage return, quotation mark or tab could break a mount line or, as the "MOUNT
    // E" case shows, start another DOSBox command.
    for (const char* path : {"/tmp/x\nMOUNT E /", "/tmp/x\r", "/tmp/\"q\"", "/tmp/t\tab"})
        EXPECT_FALSE(dos::fitsCommandLine(QString::fromUtf8(path))) << path;
}

TEST(DosBoxFailure, DosBoxsOwnReasonIsReadFromWhatItPrinted)
{
    // The reason is the rest of the "Exit to error: " line; output with no such line, or none,
    // yields an empty reason.
    EXPECT_EQ(dos::failureIn("DOSBox version 0.74-3\n---\nExit to error: Can't init SDL No available video "
                             "device\n\nALSA:Can't open sequencer\n"),
              QString("Can't init SDL No available video device"));
    EXPECT_TRUE(dos::failureIn("DOSBox version 0.74-3\nCONFIG:Loading primary settings\n").isEmpty());
    EXPECT_TRUE(dos::failureIn(QByteArray()).isEmpty());
}
