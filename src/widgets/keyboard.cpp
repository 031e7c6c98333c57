#include "widgets/keyboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

#include <functional>

namespace qel {

namespace {

void step(QTabWidget& tabs, int by)
{
    const int count = tabs.count();
    for (int i = 1; i < count; ++i) {
        const int next = ((tabs.currentIndex() + by * i) % count + count) % count;
        if (tabs.isTabEnabled(next)) {
            tabs.setCurrentIndex(next);
            return;
        }
    }
}

void addShortcut(QWidget& window, const QKeySequence& keys, const std::function<void()>& action)
{
    auto* shortcut = new QShortcut(keys, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, action);
}

} // namespace

void addTabKeys(QTabWidget& tabs, QWidget& window)
{
    const auto next = [&tabs] { step(tabs, 1); };
    const auto previous = [&tabs] { step(tabs, -1); };
    addShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_Tab), next);
    addShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_PageDown), next);
    // The X server reports Shift+Tab as Backtab, a test as Tab with Shift.
    addShortcut(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), previous);
    addShortcut(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), previous);
    addShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_PageUp), previous);
}

void addMenuKey(QWidget& window)
{
    const auto open = [&window] {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && window.isAncestorOf(focus))
            openMenuFromKeyboard(*focus);
    };
    addShortcut(window, QKeySequence(Qt::SHIFT | Qt::Key_F10), open);
    // Where the platform turns the menu key into a menu request itself (X11), the menu is open
    // before the key arrives, and the key goes to the menu: this is for the platforms that do not.
    addShortcut(window, QKeySequence(Qt::Key_Menu), open);
}

void openMenuFromKeyboard(QWidget& widget)
{
    // Where the menu key puts it: at the caret or current row, else in the middle.
    QRect at = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (!at.isValid() || !widget.rect().contains(at.center()))
        at = widget.rect();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at.center(), widget.mapToGlobal(at.center()));
    QApplication::sendEvent(&widget, &event);
}

} // namespace qel
