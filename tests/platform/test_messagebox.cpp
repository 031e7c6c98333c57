/*
 * Checks how a numeric message style becomes buttons, an icon and a default answer, and how a
 * title and message text are prepared for display.
 */
#include "platform/messagebox.h"

#include <gtest/gtest.h>

using namespace qel;
using Icon = MessageBoxLayout::Icon;

TEST(MessageStyle, DecodesTheStylesInUse)
{
    struct Case {
        int style;
        QList<int> buttons;
        Icon icon;
        int def;
    };
    // The styles combine: 35 is 3 plus 32 and gains only the Question icon, and 291 is 35 plus 256
    // and only moves the default to No.
    const Case cases[] = {
        {0, {AnswerOk}, Icon::None, AnswerOk},
        {3, {AnswerYes, AnswerNo, AnswerCancel}, Icon::None, AnswerYes},
        {16, {AnswerOk}, Icon::Critical, AnswerOk},
        {64, {AnswerOk}, Icon::Information, AnswerOk},
        {35, {AnswerYes, AnswerNo, AnswerCancel}, Icon::Question, AnswerYes},
        {291, {AnswerYes, AnswerNo, AnswerCancel}, Icon::Question, AnswerNo},
        {292, {AnswerYes, AnswerNo}, Icon::Question, AnswerNo},
    };
    for (const Case& c : cases) {
        const MessageBoxLayout layout = decodeMessageStyle(c.style);
        EXPECT_EQ(layout.buttons, c.buttons) << c.style;
        EXPECT_EQ(layout.icon, c.icon) << c.style;
        EXPECT_EQ(layout.defaultAnswer, c.def) << c.style;
    }
}

TEST(MessageStyle, TitleAndLineBreaks)
{
    EXPECT_EQ(messageTitle(QString()), "QEL");
    EXPECT_EQ(messageTitle("QEL (Error)"), "QEL (Error)");
    // A lone carriage return becomes a line feed, and a CR LF pair becomes a single one.
    EXPECT_EQ(messageDisplayText("Error Code: 5\rError Description: x"),
              "Error Code: 5\nError Description: x");
    EXPECT_EQ(messageDisplayText("a\r\nb"), "a\nb");
}
