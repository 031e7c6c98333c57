/*
 * Records every tray request and keeps whether an icon stands in the tray; an Add succeeds only
 * while a notification area is available.
 */
#include "support/faketrayicon.h"

namespace qel::test {

void FakeTrayIcon::request(TrayRequest request, const TrayIconData& data)
{
    m_requests << Request{request, data};
    switch (request) {
    case TrayRequest::Add:
        // Without a notification area the desktop refuses the icon.
        if (m_available) {
            m_hasIcon = true;
            m_shown = data;
        }
        break;
    case TrayRequest::Modify:
        // A Modify before any Add, or after a Delete, changes nothing shown.
        if (m_hasIcon)
            m_shown = data;
        break;
    case TrayRequest::Delete:
        // Delete keeps m_shown, so shown() still gives the last record.
        m_hasIcon = false;
        break;
    }
}

QList<TrayRequest> FakeTrayIcon::requestKinds() const
{
    QList<TrayRequest> kinds;
    for (const Request& r : m_requests)
        kinds << r.request;
    return kinds;
}

} // namespace qel::test
