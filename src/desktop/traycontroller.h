#pragma once

#include "desktop/trayicon.h"

#include <QObject>
#include <QPoint>

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace qel {

class AboutTab;

// The tray icon's handlers: adding the icon at start-up in tray mode, "Send
// to Tray", showing and hiding the window from the icon, its pop-up menu, and
// removing the icon at the end. Without a tray service the program behaves
// as on a desktop without a notification area.
class TrayController : public QObject {
    Q_OBJECT
public:
    // `picture` is Picture1, whose picture the window and the icon show; `popUp` is the icon's
    // menu with `exitItem` as its default; `about` holds the "Send to Tray" button.
    TrayController(QWidget& window, QLabel& picture, QMenu& popUp, QAction& exitItem, AboutTab& about,
                   TrayIcon* tray, QObject* parent = nullptr);

    // Whether the desktop can show the icon now.
    bool trayAvailable() const;

    // Enables "Send to Tray", gives the window the icon picture and adds the icon.
    void AddTrayIcon();
    // "Send to Tray": refreshes the icon's picture and hides the window.
    void SendTray();
    // Shows a hidden window (with the focus) or hides a shown one, and refreshes the icon.
    void Change_Icon();
    // Removes the icon; nothing happens when there is none.
    void RemoveTrayIcon();

    // What a mouse message on the icon does. Ignored while QEL is busy (waiting for a child,
    // long work), like every other user action.
    void dispatch(int mouseMessage, const QPoint& globalPos);

    const TrayIconData& trayIconData() const { return m_data; }

private:
    // Window and tray show the picture of Picture1.
    void useIconPicture();

    QWidget& m_window;
    QLabel& m_picture;
    QMenu& m_popUp;
    QAction& m_exitItem;
    AboutTab& m_about;
    TrayIcon* m_tray;
    TrayIconData m_data;
};

} // namespace qel
