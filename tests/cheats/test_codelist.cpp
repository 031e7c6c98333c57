/*
 * Tests the code-list reader. codeListEntries turns raw bytes into one entry per line.
 * readCodeList looks for codes.txt in an application folder and reports whether it was found, its
 * entries and any read error. extractCheatCode takes the code out of an entry. The table fixes
 * line-end handling, keeps empty lines, blanks and NUL characters, and fixes decoding: valid UTF-8
 * is read as UTF-8, other bytes as Windows-1252. The file tests cover a missing file, the case of
 * the name, a folder name that is not UTF-8, a directory in the file's place, an unreadable file
 * and very large input.
 */
#include "cheats/codelist.h"
#include "launch/launchcommand.h"
#include "support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qel;
using qel::test::TempFolder;

namespace {

struct LinesCase {
    const char* name;
    // Raw bytes as they would be on disk.
    QByteArray content;
    // The expected entries, in order and without line ends.
    QStringList entries;
};

// Names the case in googletest output instead of printing its bytes.
void PrintTo(const LinesCase& c, std::ostream* os)
{
    *os << c.name;
}

class CodeListLines : public testing::TestWithParam<LinesCase> {};

TEST_P(CodeListLines, SplitsAndKeepsEveryLine)
{
    // Entries compare as whole QStrings, so the NUL in nulKept counts. That case gives the lengths
    // 9 and 7 explicitly so neither literal stops at the NUL.
    EXPECT_EQ(codeListEntries(GetParam().content), GetParam().entries);
}

// CR, LF and CRLF each end a line, but LF then CR is two ends, so "a\n\rb" gives "a", "" and "b".
// A final line end adds no empty entry, while empty lines between ends are kept. Invalid bytes
// decode one character each, and the CRLF after them still ends the line. A UTF-8 sequence cut
// short at the end also falls back, giving two characters.
INSTANTIATE_TEST_SUITE_P(
    Table, CodeListLines,
    testing::Values(
        LinesCase{"empty", "", {}},
        LinesCase{
            "crlf", "Mario,ABC-DEF,Lives\r\nZelda,012-345\r\n", {"Mario,ABC-DEF,Lives", "Zelda,012-345"}},
        LinesCase{"lastLineWithoutEnd", "a,b,c\r\nd,e,f", {"a,b,c", "d,e,f"}},
        LinesCase{"lfOnly", "a\nb\n", {"a", "b"}}, LinesCase{"crOnly", "a\rb\r", {"a", "b"}},
        LinesCase{"mixedEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        LinesCase{"emptyLinesKept", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}},
        LinesCase{"lfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}}, LinesCase{"loneCrAtEnd", "a\r", {"a"}},
        LinesCase{"blanksKept", "  Game , CODE ,desc  \r\n", {"  Game , CODE ,desc  "}},
        LinesCase{"nulKept", QByteArray("a\0b,c,d\r\n", 9), {QString::fromUtf16(u"a\0b,c,d", 7)}},
        LinesCase{"localeText",
                  "Pok\xC3\xA9mon,01A-2B3,\xE2\x80\x9Cinfinite\xE2\x80\x9D",
                  {QString::fromUtf8("Pok\xC3\xA9mon,01A-2B3,\xE2\x80\x9Cinfinite\xE2\x80\x9D")}},
        // A list from a Windows collection: Windows-1252, as the collections' files are.
        LinesCase{"invalidBytesDoNotSwallowLineEnds",
                  "\xE9t\xE9,X,Y\r\n\xFF\xFE\r\nlast",
                  {QStringLiteral("\u00e9t\u00e9,X,Y"), QStringLiteral("\u00ff\u00fe"), "last"}},
        LinesCase{"windows1252",
                  "Pok\xE9mon,01A-2B3,\x93infinite\x94 \x80",
                  {QStringLiteral("Pok\u00e9mon,01A-2B3,\u201cinfinite\u201d \u20ac")}},
        LinesCase{"truncatedSequenceAtEnd", "ok\r\n\xE2\x80", {"ok", QStringLiteral("\u00e2\u20ac")}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(CodeListFile, MissingFileIsNotFound)
{
    TempFolder app;
    // The folder holds no codes.txt at all.
    const CodeList list = readCodeList(app.path());
    EXPECT_FALSE(list.found);
    EXPECT_TRUE(list.entries().isEmpty());
    // A missing file is not an error: the error text stays empty, and only found tells the cases
    // apart.
    EXPECT_TRUE(list.error.isEmpty());
    // The fixed text for a missing list. Used as a list entry, it yields no code at launch.
    EXPECT_EQ(codeListMissingText(), "CODES.TXT not found.");
}

TEST(CodeListFile, ReadsEntriesInFileOrder)
{
    TempFolder app;
    // ",," and "no code here" hold no code but are kept, one entry per line in file order.
    app.write("codes.txt", "Tetris,00A-17B-C49,Always long bar\r\n,,\r\nno code here\r\nZ,Y");
    const CodeList list = readCodeList(app.path());
    ASSERT_TRUE(list.found);
    EXPECT_TRUE(list.error.isEmpty());
    EXPECT_EQ(list.entries(),
              (QStringList{"Tetris,00A-17B-C49,Always long bar", ",,", "no code here", "Z,Y"}));
    // The entries are what the launch takes the code out of.
    EXPECT_EQ(extractCheatCode(list.entries().at(0)), "00A-17B-C49");
}

TEST(CodeListFile, EmptyFileGivesNoEntries)
{
    TempFolder app;
    app.write("codes.txt", "");
    const CodeList list = readCodeList(app.path());
    EXPECT_TRUE(list.found);
    EXPECT_TRUE(list.entries().isEmpty());
}

TEST(CodeListFile, NameIsFoundWithoutRegardToCase)
{
    TempFolder app;
    // An upper-case file name is still found.
    app.write("CODES.TXT", "a,b,c\r\n");
    const CodeList list = readCodeList(app.path());
    EXPECT_TRUE(list.found);
    EXPECT_EQ(list.entries(), QStringList{"a,b,c"});
}

// The application folder of a user whose name is not UTF-8.
TEST(CodeListFile, IsReadFromAFolderWhoseNameIsNotUtf8)
{
    TempFolder home;
    // Byte 0xFC is not valid UTF-8, so the folder name has to pass through as raw bytes. The file
    // inside is named in mixed case.
    const QString app = home.mkdirRaw("j\xfcrgen");
    home.writeRaw("j\xfcrgen/Codes.txt", "a,b,c\r\n");
    const CodeList list = readCodeList(app);
    EXPECT_TRUE(list.found);
    EXPECT_TRUE(list.error.isEmpty()) << qPrintable(list.error);
    EXPECT_EQ(list.entries(), QStringList{"a,b,c"});
}

TEST(CodeListFile, FolderNamedLikeTheListIsNoList)
{
    TempFolder app;
    // A directory named codes.txt is reported as not found, not as an unreadable file.
    app.mkdir("codes.txt");
    EXPECT_FALSE(readCodeList(app.path()).found);
}

TEST(CodeListFile, UnreadableFileReportsAndGivesNoEntries)
{
    TempFolder app;
    const QString path = app.write("codes.txt", "a,b,c\r\n");
    // All permissions are removed; the probe below checks whether this process can still open the
    // file.
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    const CodeList list = readCodeList(app.path());
    // Found but unreadable: found is true, the entries are empty and the error is set.
    EXPECT_TRUE(list.found);
    EXPECT_TRUE(list.entries().isEmpty());
    EXPECT_FALSE(list.error.isEmpty());
}

TEST(CodeListFile, HostileContentLoadsWhole)
{
    // Long lines, NUL bytes, invalid text and many lines: all read, none lost.
    TempFolder app;
    QByteArray content;
    // 2,000,000 'x' characters, then ",CODE,", then 100 NUL bytes: 2,000,106 bytes, each read as
    // one character.
    const QByteArray longLine = QByteArray(2'000'000, 'x') + ",CODE," + QByteArray(100, '\0');
    content += longLine + "\r\n";
    for (int i = 0; i < 100'000; ++i)
        content +=
            "Game " + QByteArray::number(i) + ",\xFF\xFE" + QByteArray::number(i) + QByteArray(",\0\r\n", 4);
    app.write("codes.txt", content);
    const CodeList list = readCodeList(app.path());
    // The long line plus the 100,000 short ones.
    ASSERT_EQ(list.entries().size(), 100'001);
    // As many characters as bytes, so neither the NULs nor the length cut the line.
    EXPECT_EQ(list.entries().front().size(), longLine.size());
    EXPECT_EQ(extractCheatCode(list.entries().front()), "CODE");
    EXPECT_TRUE(list.entries().back().startsWith("Game 99999,"));
}

} // namespace
