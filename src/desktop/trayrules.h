#pragma once

#include <QByteArray>
#include <QString>

namespace qel {

// The requests the tray takes, by their numbers.
enum class TrayRequest : int {
    Add = 0,    // NIM_ADD
    Modify = 1, // NIM_MODIFY
    Delete = 2, // NIM_DELETE
};

// Mouse messages the tray icon reports.
namespace TrayMouse {
constexpr int Move = 512;            // WM_MOUSEMOVE, also the icon's notification message
constexpr int LeftDown = 513;        // WM_LBUTTONDOWN
constexpr int LeftUp = 514;          // WM_LBUTTONUP
constexpr int LeftDoubleClick = 515; // WM_LBUTTONDBLCLK
constexpr int RightDown = 516;       // WM_RBUTTONDOWN
constexpr int RightUp = 517;         // WM_RBUTTONUP
constexpr int MiddleDown = 519;      // WM_MBUTTONDOWN
} // namespace TrayMouse

// What a mouse message on the tray icon does.
enum class TrayAction {
    None,
    ToggleWindow, // Change_Icon
    OpenMenu,     // the pop-up menu at the mouse
};

TrayAction trayActionFor(int mouseMessage);

constexpr int TrayTipBytes = 64;

// TrayTip: "QEL " and the version, one NUL, then blanks up to exactly 64
// bytes (a longer text is cut at 64), in the locale's 8-bit encoding.
QByteArray trayTip();
QByteArray trayTip(const QString& text);

// The tip as the desktop shows it: the text up to the NUL.
QString trayTipText(const QByteArray& tip);

} // namespace qel
