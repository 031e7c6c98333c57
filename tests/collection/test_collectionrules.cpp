/*
 * Checks the pure rules behind the games list without touching any file: how raw content is cut
 * into lines, how a leading asterisk marks a line as owned, how an item keeps its bytes beside a
 * decoded text, how each line is rewritten on Update, how the list is joined with CR LF, and how
 * items are ordered. Lines are compared through `show`, so a failure prints every line boundary.
 */
#include "collection/collectionrules.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

using namespace qel;
using namespace qel::collection;

namespace {

// Wraps each line in brackets and percent-encodes everything but blanks and asterisks, so an extra
// or missing empty line, or a stray CR, LF or NUL, shows up in the failure text: {"", ""} prints
// "[][]" while {""} prints "[]".
QByteArray show(const QByteArrayList& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += '[' + line.toPercentEncoding(" *") + ']';
    return out;
}

} // namespace

// A final line end adds no empty line, and CR, LF and CR LF each end one line. "\r\r\n" is a CR
// and then a CR LF, so one empty line sits between "a" and "b". "\n\r" is two ends for the same
// reason. Blanks are kept as they are, and so is a NUL; the explicit lengths let the NUL into the
// literal.
TEST(CollectionRules, SplitsLinesAtEveryKindOfLineEnd)
{
    const struct {
        QByteArray content;
        QByteArrayList lines;
    } cases[] = {
        {"", {}},
        {"Tetris", {"Tetris"}},
        {"Tetris\r\n", {"Tetris"}},
        {"Tetris\r\nZelda\r\n", {"Tetris", "Zelda"}},
        {"Tetris\r\nZelda", {"Tetris", "Zelda"}},
        {"Tetris\rZelda\r", {"Tetris", "Zelda"}},
        {"Tetris\nZelda\n", {"Tetris", "Zelda"}},
        {"Tetris\r\n\r\nZelda", {"Tetris", "", "Zelda"}},
        {"\r\n", {""}},
        {"\r", {""}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"  * Zelda  \r\n", {"  * Zelda  "}},
        {QByteArray("nul\0inside\r\n", 12), {QByteArray("nul\0inside", 10)}},
    };
    for (const auto& c : cases) {
        // Percent-encoded so CR, LF and NUL in the failing case can be read in the trace.
        SCOPED_TRACE(c.content.toPercentEncoding().toStdString());
        EXPECT_EQ(show(splitLines(c.content)), show(c.lines));
    }
}

// Only the first byte decides ownership: a blank before the "*" or a "*" later on does not count.
// For these ASCII lines, `makeItem` ticks exactly the owned ones, keeps the bytes in `line` and
// shows the same characters in `text`.
TEST(CollectionRules, ALineIsOwnedExactlyWhenItBeginsWithAnAsterisk)
{
    const struct {
        QByteArray line;
        bool owned;
    } cases[] = {
        {"* Zelda", true}, {"*Zelda", true}, {"*", true},         {"**", true},
        {"Tetris", false}, {"", false},      {" * Zelda", false}, {"Tetris *", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(isOwnedLine(c.line), c.owned);
        const CollectionItem item = makeItem(c.line);
        EXPECT_EQ(item.checked, c.owned);
        EXPECT_EQ(item.line, c.line);
        EXPECT_EQ(item.text, QString::fromUtf8(c.line));
    }
}

// A line that is not valid UTF-8 is still shown, decoded in another way, while `line` keeps the
// bytes it was read with. Valid UTF-8 is decoded as UTF-8.
TEST(CollectionRules, ItemTextIsTheLineDecodedWhileItsBytesStayAsRead)
{
    const QByteArray latin1("Pok\xe9mon Blue");
    const CollectionItem item = makeItem(latin1);
    EXPECT_EQ(item.line, latin1);
    EXPECT_EQ(item.text, QStringLiteral("Pok\u00e9mon Blue")); // Windows-1252

    EXPECT_EQ(makeItem("* Pok\xc3\xa9mon").text, QStringLiteral("* Pok\u00e9mon"));
}

// An unticked owned line loses its "*" and at most one following blank, and a ticked line that is
// not owned gains "* ". Any other line is written unchanged. For example, "*  Zelda" unticked
// keeps one of its two blanks, a tab after "*" is not taken as the blank, and an empty ticked line
// becomes "* ".
TEST(CollectionRules, UpdateWritesEachLineByItsMarkAndTick)
{
    const struct {
        QByteArray line;
        bool checked;
        QByteArray written;
    } cases[] = {
        // The four rules.
        {"Tetris", false, "Tetris"},
        {"Tetris", true, "* Tetris"},
        {"* Zelda", false, "Zelda"},
        {"* Zelda", true, "* Zelda"},
        // Only the mark goes: the "*" and the one blank a "* " mark has. The
        // user's own text after a bare "*" stays whole.
        {"*Zelda", false, "Zelda"},
        {"*Zelda", true, "*Zelda"},
        {"*Mario", false, "Mario"},
        {"**Zelda", false, "*Zelda"},
        {"*  Zelda", false, " Zelda"},
        {"*\tZelda", false, "\tZelda"},
        // Empty lines and lines too short for the rule.
        {"", false, ""},
        {"", true, "* "},
        {"*", false, ""},
        {"*", true, "*"},
        {"* ", false, ""},
        // Free text around the name passes through.
        {"Tetris  ", true, "* Tetris  "},
        {" * Zelda", true, "*  * Zelda"},
        // Bytes in other encodings pass through untouched.
        {"Pok\xe9mon", true, "* Pok\xe9mon"},
        {"* \x9a\x81\xff", false, "\x9a\x81\xff"},
        {"* \x9a\x81\xff", true, "* \x9a\x81\xff"},
        // A name in any encoding right after the "*" keeps every byte.
        {"*\xc3\xa9"
         "clair",
         false,
         "\xc3\xa9"
         "clair"},
        {"*\xe9"
         "clair",
         false,
         "\xe9"
         "clair"},
        {"*\xe2\x82", false, "\xe2\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.line.toPercentEncoding(" *") + (c.checked ? " ticked" : " unticked")).toStdString());
        EXPECT_EQ(lineForUpdate(c.line, c.checked).toPercentEncoding(" *"),
                  c.written.toPercentEncoding(" *"));
    }
}

// Each run derives the output from the item's original `line`, not from an earlier result, so
// running Update again with the same items yields the same bytes.
TEST(CollectionRules, RepeatedUpdatesWithoutReloadNeverDoubleTheMark)
{
    // Update leaves the items as they are, so a second run sees "Tetris" ticked again.
    CollectionItem tetris = makeItem("Tetris");
    tetris.checked = true;
    const QByteArray first = composeGamesList({tetris});
    const QByteArray second = composeGamesList({tetris});
    EXPECT_EQ(first, "* Tetris\r\n");
    EXPECT_EQ(second, first);

    // After a reload the line carries the mark and is written unchanged.
    const CollectionItem reloaded = makeItem(splitLines(first).value(0));
    EXPECT_TRUE(reloaded.checked);
    EXPECT_EQ(composeGamesList({reloaded}), first);
}

// No items give empty output, with no lone CR LF. An empty line still ends with CR LF, and items
// are written in the order passed, not sorted.
TEST(CollectionRules, ComposedListEndsEveryLineWithCrLfInTheGivenOrder)
{
    CollectionItem zelda = makeItem("* Zelda");
    zelda.checked = false;
    EXPECT_EQ(composeGamesList({}), QByteArray());
    EXPECT_EQ(composeGamesList({makeItem(""), makeItem("Tetris"), zelda, makeItem("*")}),
              "\r\nTetris\r\nZelda\r\n*\r\n");
}

// Case is ignored, but the mark and blanks take part: "" comes first, "* Tetris" precedes "*Zelda"
// because a blank sorts before a letter, and digits precede letters. Lines equal apart from case
// keep a fixed order, here with the capital first.
TEST(CollectionRules, ChecklistOrderIgnoresCaseAndIncludesTheMarks)
{
    QList<CollectionItem> items;
    for (const char* line :
         {"zelda", "Alleyway", "* Tetris", "mario", "*Zelda", "", "Mario", "apple", "10-Pin"})
        items << makeItem(line);
    QStringList order;
    for (const CollectionItem& item : sortedItems(items))
        order << item.text;
    EXPECT_EQ(order, QStringList({"", "* Tetris", "*Zelda", "10-Pin", "Alleyway", "apple", "Mario", "mario",
                                  "zelda"}));
}

// When two texts are equal, `itemLess` falls back to the bytes, so the order is total and
// `sortedItems` gives the same result whatever order its input has.
TEST(CollectionRules, OrderIsTotalForLinesThatLookAlike)
{
    // The same letter in UTF-8 and in Windows-1252 shows the same; the bytes decide.
    const CollectionItem a = makeItem("x\xc3\xa9");
    const CollectionItem b = makeItem("x\xe9");
    ASSERT_EQ(a.text, b.text);
    EXPECT_TRUE(itemLess(a, b));
    EXPECT_FALSE(itemLess(b, a));
    EXPECT_EQ(sortedItems({b, a}), QList<CollectionItem>({a, b}));
}

// The message joins the folder and the upper-case file name with a single "/".
TEST(CollectionRules, MessagesNameTheListInTheApplicationFolder)
{
    EXPECT_EQ(gamesListNotFoundMessage("/opt/qel"), QStringLiteral("/opt/qel/GAMES.LST file not found"));
    EXPECT_EQ(gamesListUpdatedMessage("/opt/qel"), QStringLiteral("/opt/qel/GAMES.LST updated"));
}
