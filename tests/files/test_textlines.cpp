#include "files/textlines.h"

#include <gtest/gtest.h>

using namespace qel;

// Files the user keeps are shown as UTF-8 where they are valid UTF-8, else as Windows-1252, the
// encoding of the collections they come from (design convention 11).
TEST(TextLines, UserTextIsUtf8WhereValidElseWindows1252)
{
    struct Case {
        QByteArray bytes;
        QString shown;
    };
    const QList<Case> cases = {
        {"Tetris", "Tetris"},
        {"", ""},
        {"Pok\xc3\xa9mon", QStringLiteral("Pok\u00e9mon")}, // UTF-8
        {"Pok\xe9mon", QStringLiteral("Pok\u00e9mon")},     // Windows-1252
        {"\x93Zelda\x94 \x80 5 \x99", QStringLiteral("\u201cZelda\u201d \u20ac 5 \u2122")},
        {"\x81\x8d\x8f\x90\x9d", QStringLiteral("\u0081\u008d\u008f\u0090\u009d")}, // undefined in 1252
        {"\xff\xfe Tennis", QStringLiteral("\u00ff\u00fe Tennis")},
        {"\xc3", QStringLiteral("\u00c3")},                               // a cut UTF-8 sequence
        {"\xc0\xaf", QStringLiteral("\u00c0\u00af")},                     // overlong
        {"\xed\xa0\x80", QStringLiteral("\u00ed\u00a0\u20ac")},           // a surrogate
        {"\xf4\x90\x80\x80", QStringLiteral("\u00f4\u0090\u20ac\u20ac")}, // past U+10FFFF
        {"\xf0\x9f\x8e\xae game", QString::fromUtf8("\xf0\x9f\x8e\xae game")},
        {"\xe2\x82\xac", QStringLiteral("\u20ac")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeUserText(c.bytes), c.shown) << c.bytes.toHex().toStdString();
}
