#pragma once

class QWidget;

namespace qel {

// Asks the window manager to give the window no button of its own in the taskbar: the program
// is reached through its tray icon and its window. Call it while the window is about to be
// shown (its show event), as the hint is read when a window is mapped; a window system other
// than X11 is left as it is.
void leaveOutOfTaskbar(QWidget& window);

} // namespace qel
