/*
 * Implements TrayIcon on QSystemTrayIcon. request creates, updates or destroys the one
 * QSystemTrayIcon held in m_icon, and each activation of it is turned into a TrayMouse message and
 * emitted through notified. Modify does nothing until an Add, and after Delete the next Add builds
 * a new icon.
 */
#include "desktop/qttrayicon.h"

#include <QCursor>

namespace qel {

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent) {}

QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

int QtTrayIcon::mouseMessageFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayMouse::LeftDown;
    case QSystemTrayIcon::Context:
        return TrayMouse::RightUp;
    case QSystemTrayIcon::DoubleClick:
        return TrayMouse::LeftDoubleClick;
    case QSystemTrayIcon::MiddleClick:
        return TrayMouse::MiddleDown;
    case QSystemTrayIcon::Unknown:
        break;
    }
    // Unknown falls through to here and is reported as a mouse move.
    return TrayMouse::Move;
}

void QtTrayIcon::request(TrayRequest request, const TrayIconData& data)
{
    switch (request) {
    case TrayRequest::Add:
        // A repeated Add reuses the icon, so the activated signal is connected once and each click
        // is emitted once.
        if (!m_icon) {
            m_icon = std::make_unique<QSystemTrayIcon>();
            connect(m_icon.get(), &QSystemTrayIcon::activated, this,
                    [this](QSystemTrayIcon::ActivationReason reason) {
                        // The position is the cursor's when the activation arrives.
                        emit notified(mouseMessageFor(reason), QCursor::pos());
                    });
        }
        apply(data);
        m_icon->show();
        break;
    case TrayRequest::Modify:
        if (m_icon)
            apply(data);
        break;
    case TrayRequest::Delete:
        if (m_icon) {
            m_icon->hide();
            // Destroying the icon also drops its connection, and a later Add connects the new icon
            // again.
            m_icon.reset();
        }
        break;
    }
}

void QtTrayIcon::apply(const TrayIconData& data)
{
    // Needs m_icon, which every caller checks or has just created.
    m_icon->setIcon(data.hIcon);
    m_icon->setToolTip(trayTipText(data.szTip));
}

} // namespace qel
