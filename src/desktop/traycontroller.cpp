#include "desktop/traycontroller.h"

#include "app/mainwindow.h"
#include "platform/processrunner.h"
#include "reference/abouttab.h"
#include "widgets/appresources.h"

namespace qel {

TrayController::TrayController(MainWindow& window, TrayIcon* tray, QObject* parent)
    : QObject(parent), m_window(window), m_tray(tray)
{
    // The icon picture must be there for the window and the tray.
    loadResources();
    connect(m_window.about()->SendTray(), &QPushButton::clicked, this, &TrayController::SendTray);
    if (m_tray)
        connect(m_tray, &TrayIcon::notified, this, &TrayController::dispatch);
}

bool TrayController::trayAvailable() const
{
    return m_tray && m_tray->isAvailable();
}

void TrayController::useIconPicture()
{
    m_window.setWindowIcon(QIcon(m_window.Picture1()->pixmap()));
}

void TrayController::AddTrayIcon()
{
    m_window.about()->SendTray()->setEnabled(true);
    useIconPicture();
    m_data.cbSize = TrayIconData::RecordSize;
    m_data.hWnd = reinterpret_cast<quintptr>(m_window.Picture1());
    m_data.uID = 1;
    m_data.uFlags = TrayIconData::MessageFlag | TrayIconData::IconFlag | TrayIconData::TipFlag;
    m_data.uCallbackMessage = TrayMouse::Move;
    m_data.hIcon = QIcon(m_window.Picture1()->pixmap());
    m_data.szTip = trayTip();
    if (m_tray)
        m_tray->request(TrayRequest::Add, m_data);
}

void TrayController::SendTray()
{
    useIconPicture();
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
    if (ProcessRunner::isWaiting())
        return;
    switch (trayActionFor(mouseMessage)) {
    case TrayAction::ToggleWindow:
        Change_Icon();
        break;
    case TrayAction::OpenMenu:
        m_window.mnuPopUp()->setDefaultAction(m_window.mnuExit());
        m_window.mnuPopUp()->popup(globalPos);
        break;
    case TrayAction::None:
        break;
    }
}

} // namespace qel
