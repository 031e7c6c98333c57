/*
 * Turns a style number into the buttons, icon, default and escape answers a box shows, and
 * prepares its title and text. The echoing box writes a standard-error copy of the text, then
 * passes the question unchanged to the box it wraps.
 */
#include "services/messagebox.h"

#include "files/filenames.h"

#include <cstdio>

namespace qel {

MessageBoxLayout decodeMessageStyle(int style)
{
    MessageBoxLayout layout;
    // The low three bits pick the button set; 6 and 7, like 0, give a lone OK.
    switch (style & 0x7) {
    case 1:
        layout.buttons = {AnswerOk, AnswerCancel};
        break;
    case 2:
        layout.buttons = {AnswerAbort, AnswerRetry, AnswerIgnore};
        break;
    case 3:
        layout.buttons = {AnswerYes, AnswerNo, AnswerCancel};
        break;
    case 4:
        layout.buttons = {AnswerYes, AnswerNo};
        break;
    case 5:
        layout.buttons = {AnswerRetry, AnswerCancel};
        break;
    default:
        layout.buttons = {AnswerOk};
        break;
    }
    // Bits 4 to 6 pick the icon: 49 & 0x70 is 48, a warning; any other value shows none.
    switch (style & 0x70) {
    case 16:
        layout.icon = MessageBoxLayout::Icon::Critical;
        break;
    case 32:
        layout.icon = MessageBoxLayout::Icon::Question;
        break;
    case 48:
        layout.icon = MessageBoxLayout::Icon::Warning;
        break;
    case 64:
        layout.icon = MessageBoxLayout::Icon::Information;
        break;
    default:
        break;
    }
    // Bits 8 and 9 pick the default by place: 291 is 256 + 35, so Yes, No, Cancel with a question
    // icon, and No as the default.
    const int defaultIndex = (style & 0x300) >> 8;
    // A place past the last button falls back to the first, which every set has.
    layout.defaultAnswer = layout.buttons.value(defaultIndex, layout.buttons.first());
    // Escape answers Cancel where there is one; a lone OK is also its own escape.
    if (layout.buttons.contains(AnswerCancel))
        layout.escapeAnswer = AnswerCancel;
    else if (layout.buttons.size() == 1)
        layout.escapeAnswer = layout.buttons.first();
    else
        layout.escapeAnswer = layout.buttons.last();
    return layout;
}

QString messageTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("QEL") : title;
}

QString messageDisplayText(const QString& text)
{
    QString shown = text;
    // Pairs go first, so that CR LF becomes one break, not two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

int EchoedMessageBox::show(const QString& text, int style, const QString& title)
{
    // A name in the text keeps its bytes, as in the file system.
    const QByteArray line = "qel: " + fs::encodeName(messageDisplayText(text)) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    return m_box.show(text, style, title);
}

} // namespace qel
