/*
 * Ties the main window and Picture1 to a TrayIcon. It keeps one TrayIconData record, m_data, which
 * AddTrayIcon fills and every request then passes whole. SendTray and Change_Icon change only its
 * icon and tip, so AddTrayIcon must come first for the record's other fields to be set. Mouse
 * messages from the tray reach dispatch, which uses trayActionFor to choose between toggling the
 * window and opening the pop-up menu. With a null tray, each request is skipped while the window
 * is still shown, hidden and given its icon.
 */
#include "desktop/traycontroller.h"

#include "reference/abouttab.h"
#include "widgets/appresources.h"
#include "work/busy.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace qel {

TrayController::TrayController(QWidget& window, QLabel& picture, QMenu& popUp, QAction& exitItem,
                               AboutTab& about, TrayIcon* tray, QObject* parent)
    : QObject(parent), m_window(window), m_picture(picture), m_popUp(popUp), m_exitItem(exitItem),
      m_about(about), m_tray(tray)
{
    // The icon picture must be there for the window and the tray.
    loadResources();
    // The button is connected here whatever the tray, and AddTrayIcon enables it.
    connect(m_about.SendTray(), &QPushButton::clicked, this, &TrayController::SendTray);
    if (m_tray)
        connect(m_tray, &TrayIcon::notified, this, &TrayController::dispatch);
}

bool TrayController::trayAvailable() const
{
    return m_tray && m_tray->isAvailable();
}

void TrayController::useIconPicture()
{
    m_window.setWindowIcon(QIcon(m_picture.pixmap()));
}

void TrayController::AddTrayIcon()
{
    m_about.SendTray()->setEnabled(true);
    useIconPicture();
    m_data.cbSize = TrayIconData::RecordSize;
    // Only Picture1's address is stored, as a number naming the icon's owner; nothing here reads
    // through it.
    m_data.hWnd = reinterpret_cast<quintptr>(&m_picture);
    m_data.uID = 1;
    m_data.uFlags = TrayIconData::MessageFlag | TrayIconData::IconFlag | TrayIconData::TipFlag;
    m_data.uCallbackMessage = TrayMouse::Move;
    m_data.hIcon = QIcon(m_picture.pixmap());
    m_data.szTip = trayTip();
    if (m_tray)
        m_tray->request(TrayRequest::Add, m_data);
}

void TrayController::SendTray()
{
    useIconPicture();
    // The window icon is the one useIconPicture has just set from Picture1.
    m_data.hIcon = m_window.windowIcon();
    if (m_tray)
        m_tray->request(TrayRequest::Modify, m_data);
    m_window.hide();
}

void TrayController::Change_Icon()
{
    if (m_window.isVisible()) {
        m_window.hide();
    } else {
        // A window hidden while minimised would come back as nothing but the icon.
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
        m_window.show();
        m_window.raise();
        m_window.activateWindow();
    }
    useIconPicture();
    m_data.szTip = trayTip();
    m_data.hIcon = m_window.windowIcon();
    if (m_tray)
        m_tray->request(TrayRequest::Modify, m_data);
}

void TrayController::RemoveTrayIcon()
{
    if (m_tray)
        m_tray->request(TrayRequest::Delete, m_data);
}

void TrayController::dispatch(int mouseMessage, const QPoint& globalPos)
{
    if (Busy::isBusy())
        return;
    switch (trayActionFor(mouseMessage)) {
    case TrayAction::ToggleWindow:
        Change_Icon();
        break;
    case TrayAction::OpenMenu:
        // The exit item is set as the default each time, just before the menu opens at the mouse
        // position.
        m_popUp.setDefaultAction(&m_exitItem);
        m_popUp.popup(globalPos);
        break;
    case TrayAction::None:
        break;
    }
}

} // namespace qel
