#pragma once

#include "desktop/trayicon.h"

#include <QList>

namespace qel::test {

// Records every tray request and keeps track of whether an icon stands in the
// tray, as the desktop would. `click` sends a mouse message from the icon.
class FakeTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    struct Request {
        TrayRequest request;
        TrayIconData data;
    };

    bool isAvailable() const override { return m_available; }
    void setAvailable(bool available) { m_available = available; }

    void request(TrayRequest request, const TrayIconData& data) override;

    void click(int mouseMessage, const QPoint& globalPos = QPoint(10, 10))
    {
        emit notified(mouseMessage, globalPos);
    }

    const QList<Request>& requests() const { return m_requests; }
    QList<TrayRequest> requestKinds() const;
    // Whether an icon is in the tray now, and the record it was last given.
    bool hasIcon() const { return m_hasIcon; }
    const TrayIconData& shown() const { return m_shown; }
    void clear() { m_requests.clear(); }

private:
    bool m_available = true;
    bool m_hasIcon = false;
    TrayIconData m_shown;
    QList<Request> m_requests;
};

} // namespace qel::test
