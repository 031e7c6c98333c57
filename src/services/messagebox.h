#pragma once

#include <QList>
#include <QString>

namespace qel {

// Answers of a message box, as callers test them.
enum MessageAnswer : int {
    AnswerOk = 1,
    AnswerCancel = 2,
    AnswerAbort = 3,
    AnswerRetry = 4,
    AnswerIgnore = 5,
    AnswerYes = 6,
    AnswerNo = 7,
};

// Style numbers the program uses: the sum of a button set, an icon and a default button.
namespace MessageStyle {
constexpr int Ok = 0;
constexpr int OkCancel = 1;
constexpr int YesNoCancel = 3;
constexpr int Critical = 16;
constexpr int Information = 64;
constexpr int WarningOkCancel = 49;
constexpr int QuestionYesNoCancel = 35;
constexpr int QuestionYesNoCancelSecondDefault = 291;
constexpr int QuestionYesNoSecondDefault = 292;
} // namespace MessageStyle

// The title of every error the program shows.
inline constexpr char ErrorTitle[] = "QEL (Error)";

// Shows a modal message and returns the answer. An empty title shows "QEL".
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual int show(const QString& text, int style, const QString& title = QString()) = 0;

    // An error, as the program shows every error: style 16 under ErrorTitle.
    void showError(const QString& text)
    {
        show(text, MessageStyle::Critical, QString::fromLatin1(ErrorTitle));
    }
};

// A box whose text goes to standard error too, as "qel: <text>", before it shows: for what is
// said as the program ends, when a logout may end the program with the box still unread.
class EchoedMessageBox : public MessageBox {
public:
    explicit EchoedMessageBox(MessageBox& box) : m_box(box) {}
    int show(const QString& text, int style, const QString& title = QString()) override;

private:
    MessageBox& m_box;
};

// What a style number asks for, decoded once for the real box and for tests.
struct MessageBoxLayout {
    enum class Icon { None, Critical, Question, Warning, Information };
    QList<int> buttons; // answers, in the order the buttons stand
    Icon icon = Icon::None;
    int defaultAnswer = AnswerOk;
    int escapeAnswer = AnswerOk;
};

MessageBoxLayout decodeMessageStyle(int style);

// The title a box shows: its own, or the application title when it has none.
QString messageTitle(const QString& title);

// A lone carriage return separates lines in the program's texts.
QString messageDisplayText(const QString& text);

} // namespace qel
