/*
 * Checks the helpers around message boxes. One set turns a style number into buttons, an icon and
 * a default answer, and prepares a box's title and text. Another words the error shown when no
 * desktop program can open a URL. A wrapper echoes a message to standard error as well as to a
 * box. The box is a FakeMessageBox that records each request and returns an answer queued
 * beforehand, so no window opens.
 */
#include "files/filenames.h"
#include "services/desktopservices.h"
#include "services/messagebox.h"
#include "support/fakemessagebox.h"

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
    // Expected layouts come from this table alone: 35 and 291 share buttons and icon and differ
    // only in the default, No for 291, while 292 drops Cancel and keeps No as default.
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
    // A null title falls back to QEL; any other title passes through unchanged.
    EXPECT_EQ(messageTitle(QString()), "QEL");
    EXPECT_EQ(messageTitle("QEL (Error)"), "QEL (Error)");
    // A lone carriage return and a CR LF pair each become a single line feed, so the two
    // separators give the same display.
    EXPECT_EQ(messageDisplayText("Error Code: 5\rError Description: x"),
              "Error Code: 5\nError Description: x");
    EXPECT_EQ(messageDisplayText("a\r\nb"), "a\nb");
}

TEST(HandOffFailure, NamesWhatCouldNotBeOpenedAndWhatWouldOpenIt)
{
    // Web links, mailto URLs and local files each get their own wording. Local files are told
    // apart by their ending: .BMP as a picture, .Lst and .md as text. A file with no ending gets
    // the general wording.
    const struct {
        QUrl url;
        const char* text;
    } cases[] = {
        {QUrl("https://example.net/qel"),
         "No program is set to open web pages, so https://example.net/qel could not "
         "be opened. Install xdg-utils and a web browser."},
        {QUrl("mailto:?subject=QEL"),
         "No program is set to write e-mail, so no new message could be started. "
         "Install xdg-utils and a mail program."},
        {QUrl::fromLocalFile("/roms/SHOT1.BMP"),
         "No program is set to show pictures, so /roms/SHOT1.BMP could not be "
         "opened. Install xdg-utils and a picture viewer."},
        {QUrl::fromLocalFile("/qel/Games.Lst"),
         "No program is set to edit text files, so /qel/Games.Lst could not be "
         "opened. Install xdg-utils and a text editor."},
        {QUrl::fromLocalFile("/qel/README.md"),
         "No program is set to edit text files, so /qel/README.md could not be "
         "opened. Install xdg-utils and a text editor."},
        {QUrl::fromLocalFile("/qel/KIVU"),
         "No program is set to open /qel/KIVU. Install xdg-utils and a program for "
         "files of this kind."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handOffFailure(c.url), QString::fromUtf8(c.text)) << qPrintable(c.url.toString());
}

// What is said as the program ends reaches standard error as well as the box, line breaks and a
// name's bytes as they are; the box's answer is the caller's.
TEST(EchoedMessageBox, WritesTheTextToStandardErrorAndShowsTheBox)
{
    test::FakeMessageBox box;
    // Queued before show is called, so the fake answers No and the test can check that the wrapper
    // hands the box's answer back unchanged.
    box.answerNext(AnswerNo);
    EchoedMessageBox echoed(box);
    // The name holds the byte 0xE9, which is not UTF-8 on its own. The standard error check below
    // expects that same single byte back, so the text must carry the name's bytes through to the
    // output.
    const QString text = "The settings could not be saved in " + fs::decodeName("/home/caf\xe9/Kivu.ini") +
                         ": No such file or directory.\rTry again.";

    // gtest's internal capture redirects standard error until GetCapturedStderr returns everything
    // written in between.
    testing::internal::CaptureStderr();
    const int answer = echoed.show(text, MessageStyle::QuestionYesNoSecondDefault, "QEL");
    const std::string said = testing::internal::GetCapturedStderr();

    // Standard error gets a qel: prefix, the carriage return turned into a line feed, and a
    // closing line feed. The box still receives the text exactly as given.
    EXPECT_EQ(said, "qel: The settings could not be saved in /home/caf\xe9/Kivu.ini: No such file or "
                    "directory.\nTry again.\n");
    EXPECT_EQ(answer, AnswerNo);
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown()[0].text, text);
    EXPECT_EQ(box.shown()[0].style, MessageStyle::QuestionYesNoSecondDefault);
    EXPECT_EQ(box.shown()[0].title, "QEL");
}
