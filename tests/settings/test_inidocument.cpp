/*
 * Checks IniDocument, which parses INI bytes into sections and keys, answers value and contains
 * lookups, and writes its text back through toBytes after setValue changes. Round-trip tests use
 * awkward texts as values, section names and key names and expect parse(toBytes()) to return them
 * unchanged. Table tests feed hand-written and damaged files and check what each lookup sees.
 * Write tests check three things: untouched lines keep their exact bytes, new keys go after their
 * section's last entry but before blank lines, and new lines take the file's most common line end.
 */
#include "settings/inidocument.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <string>
#include <string_view>

using namespace qel;
using namespace std::literals;

namespace {

// Texts that an INI reader commonly trims, splits, unescapes or chokes on.
QStringList awkwardTexts()
{
    // Covers blanks at either end, INI syntax characters, quotes and backslashes, escape-like
    // sequences, percent signs, non-ASCII and non-BMP text, Unicode blanks and a byte order mark,
    // control characters including an embedded NUL, and a command line. The null QString comes
    // first.
    return {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("  leading blanks"),
        QStringLiteral("trailing blanks  "),
        QStringLiteral("\tTab at both ends\t"),
        QStringLiteral("a=b"),
        QStringLiteral("=starts with equals"),
        QStringLiteral("; looks like a comment"),
        QStringLiteral("# looks like a comment"),
        QStringLiteral("[Options]"),
        QStringLiteral("["),
        QStringLiteral("]"),
        QStringLiteral("a,b,c"),
        QStringLiteral("\""),
        QStringLiteral("\"quoted\""),
        QStringLiteral("say \"hi\""),
        QStringLiteral("\"unbalanced"),
        QStringLiteral("\\"),
        QStringLiteral("C:\\KIVU\\"),
        QStringLiteral("\\n is not a line break"),
        QStringLiteral("\\u0041"),
        QStringLiteral("\\\""),
        QStringLiteral("100%"),
        QStringLiteral("%USERPROFILE%\\roms"),
        QStringLiteral("@Variant(\\0\\0)"),
        QStringLiteral("/home/ann/roms/Pok\u00e9mon Red (UE) [!].gb"),
        QStringLiteral("\u30bc\u30eb\u30c0\u306e\u4f1d\u8aac"),
        QStringLiteral("emoji \U0001F3AE"),
        QStringLiteral("\u00a0non-breaking blank at both ends\u00a0"),
        QStringLiteral("\u3000ideographic blank"),
        QStringLiteral("\ufeffbyte order mark first"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("carriage\rreturn"),
        QStringLiteral("bell\u0007 and delete\u007f"),
        QString::fromUtf16(u"nul\u0000inside", 11),
        QStringLiteral("-kv -vm 2 -sm 1 \"C:\\GAMES\\TETRIS.GB\""),
    };
}

// Uses the view's explicit length, so NUL bytes inside the sv literals below are kept; the plain
// const char* constructor would stop at the first NUL.
QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

TEST(IniDocument, AwkwardValuesRoundTripThroughTheFileText)
{
    for (const QString& value : awkwardTexts()) {
        SCOPED_TRACE(value.toStdString());
        IniDocument doc;
        doc.setValue(QStringLiteral("Options"), QStringLiteral("LastGame"), value);
        doc.setValue(QStringLiteral("Options"), QStringLiteral("Next"), QStringLiteral("after"));
        // The written text must hold exactly three line feeds, one for the header and one per
        // entry, so any line break inside a value has to come out escaped. It must also survive a
        // UTF-8 decode and re-encode unchanged, so nothing invalid is written.
        const QByteArray bytes = doc.toBytes();

        // One line per entry, valid UTF-8, nothing else disturbed.
        EXPECT_EQ(bytes.count('\n'), 3);
        EXPECT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes);
        const IniDocument back = IniDocument::parse(bytes);
        EXPECT_EQ(back.value(QStringLiteral("Options"), QStringLiteral("LastGame")), value);
        EXPECT_EQ(back.value(QStringLiteral("Options"), QStringLiteral("Next")), u"after");
        // Writing the parsed document again gives identical bytes, so each value's encoded form is
        // stable over repeated saves.
        EXPECT_EQ(back.toBytes(), bytes);
    }
}

TEST(IniDocument, LoneSurrogatesRoundTrip)
{
    // A lone high surrogate, a lone low one between letters, and two high ones in a row: none has
    // a UTF-8 form, yet each must survive the write and parse.
    const QString values[] = {QString(QChar(0xD800)),
                              QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b"),
                              QString(QChar(0xDBFF)) + QChar(0xD800)};
    for (const QString& value : values) {
        IniDocument doc;
        doc.setValue(QStringLiteral("Options"), QStringLiteral("K"), value);
        EXPECT_EQ(IniDocument::parse(doc.toBytes()).value(QStringLiteral("Options"), QStringLiteral("K")),
                  value);
    }
}

TEST(IniDocument, AwkwardSectionAndKeyNamesRoundTrip)
{
    const QStringList names = awkwardTexts();
    IniDocument doc;
    // Every awkward name is used once as a section holding Key and once as a key inside Options,
    // all in one document. The names must therefore stay apart from each other and from Options,
    // and the index in each value shows which entry landed where.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        doc.setValue(name, QStringLiteral("Key"), QStringLiteral("section %1").arg(i));
        doc.setValue(QStringLiteral("Options"), name, QStringLiteral("key %1").arg(i));
    }
    const IniDocument back = IniDocument::parse(doc.toBytes());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(back.value(name, QStringLiteral("Key")), QStringLiteral("section %1").arg(i));
        EXPECT_EQ(back.value(QStringLiteral("Options"), name), QStringLiteral("key %1").arg(i));
    }
}

TEST(IniDocument, PlainTextsStayReadableInTheFile)
{
    IniDocument doc;
    doc.setValue(QStringLiteral("Options"), QStringLiteral("CaptSW"), QStringLiteral("1"));
    doc.setValue(QStringLiteral("Options"), QStringLiteral("LastPath"),
                 QStringLiteral("C:\\GAMES;a=b, \"c\""));
    doc.setValue(QStringLiteral("Options"), QStringLiteral("LastGame"), QString());
    doc.setValue(QStringLiteral("Options"), QStringLiteral("GGDesc1"), QStringLiteral(" Infinite lives"));
    doc.setValue(QStringLiteral("Fav1"), QStringLiteral("Fav1"), QStringLiteral("/roms/Pok\u00e9mon.gb"));
    // Only values that need it are quoted: the leading blank in GGDesc1 brings quotes, while the
    // backslash, semicolon, equals sign, comma and inner quotes of LastPath are written bare.
    // Sections are separated by one empty line, and non-ASCII text is written as plain UTF-8.
    EXPECT_EQ(doc.toBytes(), QByteArray("[Options]\n"
                                        "CaptSW=1\n"
                                        "LastPath=C:\\GAMES;a=b, \"c\"\n"
                                        "LastGame=\n"
                                        "GGDesc1=\" Infinite lives\"\n"
                                        "\n"
                                        "[Fav1]\n"
                                        "Fav1=/roms/Pok\xc3\xa9mon.gb\n"));
}

TEST(IniDocument, NamesIgnoreCaseAndARewriteKeepsOneKey)
{
    IniDocument doc;
    doc.setValue(QStringLiteral("OPTIONS"), QStringLiteral("KIVUPATH"), QStringLiteral("/opt/kivu"));
    EXPECT_EQ(doc.value(QStringLiteral("Options"), QStringLiteral("KivuPath")), u"/opt/kivu");
    // setValue returns true when the document changes and false when the same value is set again,
    // even when the names are spelled in another case.
    EXPECT_TRUE(
        doc.setValue(QStringLiteral("options"), QStringLiteral("kivupath"), QStringLiteral("/opt/k2")));
    EXPECT_FALSE(
        doc.setValue(QStringLiteral("Options"), QStringLiteral("KivuPath"), QStringLiteral("/opt/k2")));
    // The spelling already in the file stays.
    EXPECT_EQ(doc.toBytes(), QByteArray("[OPTIONS]\nKIVUPATH=/opt/k2\n"));
    // Letters outside ASCII fold too.
    doc.setValue(QStringLiteral("\u00c4rger"), QStringLiteral("\u00c9T\u00c9"), QStringLiteral("x"));
    // Case folding reaches beyond ASCII: names set with upper-case letters are found again through
    // their lower-case forms.
    EXPECT_EQ(doc.value(QStringLiteral("\u00e4RGER"), QStringLiteral("\u00e9t\u00e9")), u"x");
}

TEST(IniDocument, MissingAndEmptyReadTheSame)
{
    // An empty value, a missing key and a missing section all read as the same empty QString; only
    // contains tells the empty value apart from the missing key.
    IniDocument doc = IniDocument::parse("[Options]\nLastGame=\n");
    EXPECT_EQ(doc.value(QStringLiteral("Options"), QStringLiteral("LastGame")), QString());
    EXPECT_EQ(doc.value(QStringLiteral("Options"), QStringLiteral("Never")), QString());
    EXPECT_EQ(doc.value(QStringLiteral("Fav9"), QStringLiteral("Fav9")), QString());
    EXPECT_TRUE(doc.contains(QStringLiteral("Options"), QStringLiteral("LastGame")));
    EXPECT_FALSE(doc.contains(QStringLiteral("Options"), QStringLiteral("Never")));
}

// One row of the hand-written file table: raw file bytes, the section and key looked up, and the
// value expected.
struct ReadCase {
    const char* file;
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
};

// Prints only the file text, so gtest names a failing row by its input.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << '"' << c.file << '"';
}

class IniDocumentReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniDocumentReads, HandWrittenFiles)
{
    const ReadCase c = GetParam();
    const IniDocument doc = IniDocument::parse(QByteArray(c.file));
    EXPECT_EQ(doc.value(QString::fromUtf16(c.section), QString::fromUtf16(c.key)),
              QString::fromUtf16(c.expected));
}

// These rows cover how each line is read. CR LF endings and a missing final end are handled, and a
// leading byte order mark is skipped. Blanks around brackets, names and values are dropped.
// Semicolon and hash start a comment only at a line's start, and the first of two equal keys wins.
// A key under a later header that differs only in case is found. Keys before any header are not
// seen. A quoted value is unescaped only when it is well formed and nothing follows it. A bare
// value keeps its backslashes.
INSTANTIATE_TEST_SUITE_P(
    Table, IniDocumentReads,
    ::testing::Values(
        ReadCase{"[Options]\nVidBox=2X\n", u"Options", u"VidBox", u"2X"},
        ReadCase{"[Options]\r\nVidBox=2X\r\nCRC=1\r\n", u"Options", u"VidBox", u"2X"},
        ReadCase{"[Options]\r\nVidBox=2X\r\nCRC=1", u"Options", u"CRC", u"1"},
        ReadCase{"\xEF\xBB\xBF[Options]\nCRC=1\n", u"Options", u"CRC", u"1"},
        ReadCase{"  [ Options ]  \n  CRC  =  1  \n", u"Options", u"CRC", u"1"},
        ReadCase{"[Options]\n; CRC=1\n# CRC=2\nCRC=3\n", u"Options", u"CRC", u"3"},
        ReadCase{"[Options]\nCRC=1 ; not a comment\n", u"Options", u"CRC", u"1 ; not a comment"},
        ReadCase{"[Options]\nCRC=1\nCRC=2\n", u"Options", u"CRC", u"1"},
        ReadCase{"[Options]\nA=1\n[Fav1]\nFav1=x\n[options]\nB=2\n", u"Options", u"B", u"2"},
        ReadCase{"CRC=1\n[Options]\n", u"Options", u"CRC", u""},
        ReadCase{"[Options]\nCRC\n", u"Options", u"CRC", u""},
        ReadCase{"[Options]\n=1\n", u"Options", u"", u""},
        ReadCase{"[Options]\nLastGame=\"  a \\\"b\\\" \"\n", u"Options", u"LastGame", u"  a \"b\" "},
        ReadCase{"[Options]\nLastGame=\"unterminated\n", u"Options", u"LastGame", u""},
        ReadCase{"[Options]\nLastGame=\"a\" junk\n", u"Options", u"LastGame", u""},
        ReadCase{"[Options]\nLastGame=\"C:\\GAMES\"\n", u"Options", u"LastGame", u""},
        ReadCase{"[Options]\nLastGame=\"\\u00e9\\u00C9\"\n", u"Options", u"LastGame", u"\u00e9\u00c9"},
        ReadCase{"[Options]\nLastGame=\"\\u00g9\"\n", u"Options", u"LastGame", u""},
        ReadCase{"[Options]\nLastGame=C:\\GAMES\\\n", u"Options", u"LastGame", u"C:\\GAMES\\"},
        // A damaged header hides its keys rather than lending them to the section before.
        ReadCase{"[Options]\nA=1\n[Fav1\nFav1=/x.gb\n", u"Options", u"Fav1", u""},
        ReadCase{"[Options]\nA=1\n[Fav\xff"
                 "1]\nFav1=/x.gb\n",
                 u"Options", u"Fav1", u""},
        ReadCase{"[Options]\nA=1\n[Fav1\nFav1=/x.gb\n[Options]\nB=2\n", u"Options", u"B", u"2"},
        // Damaged bytes spoil their own line only.
        ReadCase{"[Options]\nA=\xff\xfe\nB=2\n", u"Options", u"A", u""},
        ReadCase{"[Options]\nA=\xff\xfe\nB=2\n", u"Options", u"B", u"2"},
        ReadCase{"[Options]\nA=\xe2\x82\nB=2\n", u"Options", u"B", u"2"},
        ReadCase{"[Options]\nA=1\x01x\n", u"Options", u"A", u""}));

// The four-NUL line is skipped and C, whose value holds a NUL, is absent altogether, while A and B
// around them still read.
TEST(IniDocument, NulBytesSpoilOnlyTheirLine)
{
    const IniDocument doc = IniDocument::parse(bytes("[Options]\nA=1\n\0\0\0\0\nB=2\nC=x\0y\n"sv));
    EXPECT_EQ(doc.value(QStringLiteral("Options"), QStringLiteral("A")), u"1");
    EXPECT_EQ(doc.value(QStringLiteral("Options"), QStringLiteral("B")), u"2");
    EXPECT_FALSE(doc.contains(QStringLiteral("Options"), QStringLiteral("C")));
}

TEST(IniDocument, AWriteKeepsEveryLineItDidNotChangeByteForByte)
{
    // A byte order mark, a comment, text before any section, padded entries, invalid bytes, an
    // unterminated quote and a broken header, with CR LF and LF mixed and no end after the last
    // line.
    const QByteArray damaged = bytes("\xEF\xBB\xBF; written by hand\r\n"
                                     "garbage before any section\n"
                                     "[Options]\r\n"
                                     "  VidBox = 2X  \r\n"
                                     "\xff\xfe\x00\x01 binary\n"
                                     "LastGame=\"broken\n"
                                     "\n"
                                     "[Fav1\n"
                                     "Fav1=/lost.gb\n"
                                     "[Fav2]\n"
                                     "Fav2=/roms/b.gb"sv);
    IniDocument doc = IniDocument::parse(damaged);
    // The padded VidBox still reads, and so does Fav2, which comes after the broken Fav1 header.
    EXPECT_EQ(doc.value(QStringLiteral("Options"), QStringLiteral("VidBox")), u"2X");
    EXPECT_EQ(doc.value(QStringLiteral("Fav2"), QStringLiteral("Fav2")), u"/roms/b.gb");

    doc.setValue(QStringLiteral("Options"), QStringLiteral("CRC"), QStringLiteral("1"));
    doc.setValue(QStringLiteral("Fav2"), QStringLiteral("Fav2"), QStringLiteral("/roms/c.gb"));
    doc.setValue(QStringLiteral("Fav3"), QStringLiteral("Fav3"), QStringLiteral("/roms/d.gb"));
    // CRC lands right after VidBox, the last entry Options can read, ahead of the damaged lines.
    // The replaced Fav2 line gains an end because a line now follows it. New lines end in LF, the
    // more common end here, seven LF to three CR LF. Fav3 is appended after an empty line.
    EXPECT_EQ(doc.toBytes(), bytes("\xEF\xBB\xBF; written by hand\r\n"
                                   "garbage before any section\n"
                                   "[Options]\r\n"
                                   "  VidBox = 2X  \r\n"
                                   "CRC=1\n"
                                   "\xff\xfe\x00\x01 binary\n"
                                   "LastGame=\"broken\n"
                                   "\n"
                                   "[Fav1\n"
                                   "Fav1=/lost.gb\n"
                                   "[Fav2]\n"
                                   "Fav2=/roms/c.gb\n"
                                   "\n"
                                   "[Fav3]\n"
                                   "Fav3=/roms/d.gb\n"sv));
}

// A file as an editor left it: the values are read whatever its line ends, a change stays on
// its line with that line's end, a new line ends as most of the file's lines do, and no section
// is added twice.
struct LineEndCase {
    // Used by the suite's name generator and by PrintTo to name each row.
    const char* name;
    std::string_view file;
    std::string_view written; // after the changes of the test below
};

void PrintTo(const LineEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniDocumentLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(IniDocumentLineEnds, AreReadAndKeptOnWrite)
{
    const LineEndCase& c = GetParam();
    IniDocument doc = IniDocument::parse(bytes(c.file));
    EXPECT_EQ(doc.value(QStringLiteral("Options"), QStringLiteral("VidBox")), u"2X");
    EXPECT_EQ(doc.value(QStringLiteral("Options"), QStringLiteral("CRC")), u"1");
    EXPECT_EQ(doc.value(QStringLiteral("Fav1"), QStringLiteral("Fav1")), u"/roms/a.gb");
    // Before any change, toBytes must return exactly the parsed bytes, whatever mix of line ends
    // they hold.
    EXPECT_EQ(doc.toBytes(), bytes(c.file)) << "an unchanged document writes back byte for byte";

    // Each call changes something and so returns true. CRC and Fav1 replace their own lines,
    // keeping each line's end. LastGame is new and joins Options right after CRC, ending as most
    // lines of the file do.
    EXPECT_TRUE(doc.setValue(QStringLiteral("Options"), QStringLiteral("CRC"), QStringLiteral("0")));
    EXPECT_TRUE(doc.setValue(QStringLiteral("Options"), QStringLiteral("LastGame"), QStringLiteral("/b.gb")));
    EXPECT_TRUE(doc.setValue(QStringLiteral("Fav1"), QStringLiteral("Fav1"), QStringLiteral("/roms/c.gb")));
    EXPECT_EQ(doc.toBytes(), bytes(c.written));

    // Parsing the written bytes again shows that the chosen ends still split the lines as
    // intended.
    const IniDocument back = IniDocument::parse(doc.toBytes());
    EXPECT_EQ(back.value(QStringLiteral("Options"), QStringLiteral("CRC")), u"0");
    EXPECT_EQ(back.value(QStringLiteral("Options"), QStringLiteral("LastGame")), u"/b.gb");
    EXPECT_EQ(back.value(QStringLiteral("Fav1"), QStringLiteral("Fav1")), u"/roms/c.gb");
}

// The last argument names each instance after its row's name, so those names must be unique and
// made only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Table, IniDocumentLineEnds,
    ::testing::Values(
        LineEndCase{"LF", "; mine\n[Options]\nVidBox=2X\nCRC=1\n\n[Fav1]\nFav1=/roms/a.gb\n"sv,
                    "; mine\n[Options]\nVidBox=2X\nCRC=0\nLastGame=/b.gb\n\n[Fav1]\nFav1=/roms/c.gb\n"sv},
        LineEndCase{"CRLF",
                    "; mine\r\n[Options]\r\nVidBox=2X\r\nCRC=1\r\n\r\n[Fav1]\r\nFav1=/roms/a.gb\r\n"sv,
                    "; mine\r\n[Options]\r\nVidBox=2X\r\nCRC=0\r\nLastGame=/b.gb\r\n\r\n[Fav1]\r\n"
                    "Fav1=/roms/c.gb\r\n"sv},
        LineEndCase{"CR", "; mine\r[Options]\rVidBox=2X\rCRC=1\r\r[Fav1]\rFav1=/roms/a.gb\r"sv,
                    "; mine\r[Options]\rVidBox=2X\rCRC=0\rLastGame=/b.gb\r\r[Fav1]\rFav1=/roms/c.gb\r"sv},
        // Three CR LF, two CR, two LF: new lines take CR LF.
        LineEndCase{"Mixed", "; mine\r\n[Options]\rVidBox=2X\nCRC=1\r\n\r[Fav1]\nFav1=/roms/a.gb\r\n"sv,
                    "; mine\r\n[Options]\rVidBox=2X\nCRC=0\r\nLastGame=/b.gb\r\n\r[Fav1]\n"
                    "Fav1=/roms/c.gb\r\n"sv},
        // As many CR as LF: the end met first wins.
        LineEndCase{"TiedFirstWins", "[Options]\rVidBox=2X\nCRC=1\r[Fav1]\nFav1=/roms/a.gb"sv,
                    "[Options]\rVidBox=2X\nCRC=0\rLastGame=/b.gb\r[Fav1]\nFav1=/roms/c.gb"sv},
        // A carriage return just before a CR LF ends a line of its own, an empty one.
        LineEndCase{"CarriageReturnRuns", "[Options]\r\rVidBox=2X\r\r\nCRC=1\r\n[Fav1]\rFav1=/roms/a.gb\r"sv,
                    "[Options]\r\rVidBox=2X\r\r\nCRC=0\r\nLastGame=/b.gb\r[Fav1]\rFav1=/roms/c.gb\r"sv},
        // A last line without an end keeps it without one.
        LineEndCase{"NoEndAfterTheLastLine", "[Options]\r\nVidBox=2X\r\nCRC=1\r\n[Fav1]\r\nFav1=/roms/a.gb"sv,
                    "[Options]\r\nVidBox=2X\r\nCRC=0\r\nLastGame=/b.gb\r\n[Fav1]\r\nFav1=/roms/c.gb"sv},
        LineEndCase{"OnlyCarriageReturnsAndNoEndAfterTheLastLine",
                    "[Options]\rVidBox=2X\rCRC=1\r[Fav1]\rFav1=/roms/a.gb"sv,
                    "[Options]\rVidBox=2X\rCRC=0\rLastGame=/b.gb\r[Fav1]\rFav1=/roms/c.gb"sv}),
    [](const ::testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.name); });

// A line added after a last line that has no end starts on a line of its own, and ends as the
// file's lines do.
TEST(IniDocument, ALineAddedAfterALastLineWithoutEndStartsOnItsOwnLine)
{
    const struct {
        std::string_view file;
        std::string_view written;
    } cases[] = {
        {"[Options]\rCRC=1"sv, "[Options]\rCRC=1\rVidBox=2X\r\r[Fav2]\rFav2=/b.gb\r"sv},
        {"[Options]\r\nCRC=1"sv, "[Options]\r\nCRC=1\r\nVidBox=2X\r\n\r\n[Fav2]\r\nFav2=/b.gb\r\n"sv},
        {"[Options]"sv, "[Options]\nVidBox=2X\n\n[Fav2]\nFav2=/b.gb\n"sv},
        {"[Options]\rCRC=1\r  "sv, "[Options]\rCRC=1\rVidBox=2X\r  \r[Fav2]\rFav2=/b.gb\r"sv},
    };
    // In each case VidBox joins Options and Fav2 arrives as a new section. A CR-only file keeps
    // CR, a CR LF file keeps CR LF, and a file with no line end at all falls back to LF. A
    // trailing line of blanks stays after the new key and serves as the separator before Fav2.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file));
        IniDocument doc = IniDocument::parse(bytes(c.file));
        doc.setValue(QStringLiteral("Options"), QStringLiteral("VidBox"), QStringLiteral("2X"));
        doc.setValue(QStringLiteral("Fav2"), QStringLiteral("Fav2"), QStringLiteral("/b.gb"));
        EXPECT_EQ(doc.toBytes(), bytes(c.written));
    }
}

TEST(IniDocument, NewKeysJoinTheirSectionNotTheBlankLinesAfterIt)
{
    // B goes after A, and Extra goes after the Fav1 entry but before the trailing empty line. The
    // empty line and comment between the sections stay put. Fav2 follows the existing trailing
    // empty line without another being added.
    IniDocument doc = IniDocument::parse("[Options]\nA=1\n\n; favourites\n[Fav1]\nFav1=/a.gb\n\n");
    doc.setValue(QStringLiteral("Options"), QStringLiteral("B"), QStringLiteral("2"));
    doc.setValue(QStringLiteral("Fav1"), QStringLiteral("Extra"), QStringLiteral("3"));
    doc.setValue(QStringLiteral("Fav2"), QStringLiteral("Fav2"), QStringLiteral("/b.gb"));
    EXPECT_EQ(doc.toBytes(), QByteArray("[Options]\nA=1\nB=2\n\n; favourites\n[Fav1]\nFav1=/a.gb\nExtra=3\n\n"
                                        "[Fav2]\nFav2=/b.gb\n"));
}

TEST(IniDocument, AnEmptySectionTakesItsFirstKeyRightAfterTheHeader)
{
    // A goes straight after the Options header, ahead of the empty line that separates it from the
    // Fav1 header.
    IniDocument doc = IniDocument::parse("[Options]\n\n[Fav1]\n");
    doc.setValue(QStringLiteral("Options"), QStringLiteral("A"), QStringLiteral("1"));
    EXPECT_EQ(doc.toBytes(), QByteArray("[Options]\nA=1\n\n[Fav1]\n"));
}

} // namespace
