#include "services/qtdesktop.h"

#include "work/busy.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace qel {

namespace {

QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case AnswerOk:
        return QMessageBox::Ok;
    case AnswerCancel:
        return QMessageBox::Cancel;
    case AnswerAbort:
        return QMessageBox::Abort;
    case AnswerRetry:
        return QMessageBox::Retry;
    case AnswerIgnore:
        return QMessageBox::Ignore;
    case AnswerYes:
        return QMessageBox::Yes;
    case AnswerNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon standardIcon(MessageBoxLayout::Icon icon)
{
    switch (icon) {
    case MessageBoxLayout::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBoxLayout::Icon::Question:
        return QMessageBox::Question;
    case MessageBoxLayout::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBoxLayout::Icon::Information:
        return QMessageBox::Information;
    case MessageBoxLayout::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int QtMessageBox::show(const QString& text, int style, const QString& title)
{
    const MessageBoxLayout layout = decodeMessageStyle(style);
    // Over a window not shown yet (the load's boxes come before the main window) a box would
    // stand at the screen's corner: without it, it stands in the middle of the screen.
    QMessageBox box(m_owner && m_owner->isVisible() ? m_owner : nullptr);
    box.setWindowTitle(messageTitle(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(messageDisplayText(text));
    box.setIcon(standardIcon(layout.icon));
    QHash<QAbstractButton*, int> answers;
    for (int answer : layout.buttons) {
        QAbstractButton* button = box.addButton(standardButton(answer));
        answers.insert(button, answer);
        if (answer == layout.defaultAnswer)
            box.setDefaultButton(static_cast<QPushButton*>(button));
        if (answer == layout.escapeAnswer)
            box.setEscapeButton(button);
    }
    // Whoever asks, and whenever (during long work or the wait for a child too), the box takes
    // the user's answer under the normal pointer.
    Busy::Question question;
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QGuiApplication::restoreOverrideCursor();
    return answers.value(box.clickedButton(), layout.escapeAnswer);
}

bool QtDesktopServices::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtDesktopServices::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString QtFolderPicker::pickFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(
        owner, title, startFolder.isEmpty() ? QDir::homePath() : startFolder);
    if (folder.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::toNativeSeparators(folder));
}

} // namespace qel
