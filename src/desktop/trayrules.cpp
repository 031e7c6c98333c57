/*
 * Maps tray mouse messages to tray actions and builds the fixed-size tip buffer. trayTip pads the
 * locale-encoded text after a NUL up to TrayTipBytes, and trayTipText reads it back up to that
 * NUL.
 */
#include "desktop/trayrules.h"

namespace qel {

TrayAction trayActionFor(int mouseMessage)
{
    // Only a left press and a right release act; every other message, including a left release or
    // a double click, gives None.
    switch (mouseMessage) {
    case TrayMouse::LeftDown:
        return TrayAction::ToggleWindow;
    case TrayMouse::RightUp:
        return TrayAction::OpenMenu;
    default:
        return TrayAction::None;
    }
}

QByteArray trayTip()
{
    return trayTip(
        QStringLiteral("QEL %1.%2.%3").arg(QEL_VERSION_MAJOR).arg(QEL_VERSION_MINOR).arg(QEL_VERSION_PATCH));
}

QByteArray trayTip(const QString& text)
{
    QByteArray tip = text.toLocal8Bit();
    // The NUL goes in before the padding, so a text of at most 63 bytes keeps it; a longer one is
    // cut to 64 bytes without it, and trayTipText then takes the whole buffer.
    tip.append('\0');
    if (tip.size() < TrayTipBytes)
        tip.append(TrayTipBytes - tip.size(), ' ');
    tip.truncate(TrayTipBytes);
    return tip;
}

QString trayTipText(const QByteArray& tip)
{
    const qsizetype end = tip.indexOf('\0');
    return QString::fromLocal8Bit(end < 0 ? tip : tip.left(end));
}

} // namespace qel
