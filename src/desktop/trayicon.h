#pragma once

#include "desktop/trayrules.h"

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QPoint>

namespace qel {

// The tray icon's record, handed whole to every request. All zero until the
// icon is added, then kept for the rest of the run.
struct TrayIconData {
    static constexpr quint32 RecordSize = 88;
    static constexpr quint32 MessageFlag = 1; // NIF_MESSAGE
    static constexpr quint32 IconFlag = 2;    // NIF_ICON
    static constexpr quint32 TipFlag = 4;     // NIF_TIP

    quint32 cbSize = 0;
    quintptr hWnd = 0; // the object the icon reports its mouse messages to
    quint32 uID = 0;
    quint32 uFlags = 0;
    quint32 uCallbackMessage = 0;
    QIcon hIcon;
    QByteArray szTip = QByteArray(TrayTipBytes, '\0');
};

// The desktop's notification area. The program has one real tray (on
// QSystemTrayIcon); tests use a fake that records the requests.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop has a notification area to put an icon in.
    virtual bool isAvailable() const = 0;

    // Adds, changes or removes the icon the record describes. Reports nothing:
    // changing or removing an icon that does not exist does nothing.
    virtual void request(TrayRequest request, const TrayIconData& data) = 0;

signals:
    // A mouse message on the icon (TrayMouse), with the mouse's position on the screen.
    void notified(int mouseMessage, const QPoint& globalPos);
};

} // namespace qel
