#pragma once

class QTabWidget;
class QWidget;

namespace qel {

// Every job without the mouse.

// Ctrl+Tab and Ctrl+PageDown show the next tab of `tabs`, Ctrl+Shift+Tab and Ctrl+PageUp the one
// before, from anywhere in `window` (not only while the tab bar has the focus); past the last
// tab comes the first again. Disabled tabs are passed over.
void addTabKeys(QTabWidget& tabs, QWidget& window);

// Shift+F10 or the menu key anywhere in `window` opens the right-button menu of the control that
// has the focus, at its current row or caret.
void addMenuKey(QWidget& window);

// Asks `widget` for its right-button menu as the keyboard asks for it.
void openMenuFromKeyboard(QWidget& widget);

} // namespace qel
