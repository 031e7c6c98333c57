#pragma once

#include <QString>
#include <QUrl>

namespace qel {

// Hand-offs to the desktop: opening a link, a picture or a text file with the
// programs the user chose. None of them waits. False when nothing takes the
// hand-off (no program is set for it); the caller says so (handOffFailure()).
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // A web page or a mail link.
    virtual bool openUrl(const QUrl& url) = 0;
    // A file with the desktop's default program for it (viewer, text editor).
    virtual bool openFile(const QString& path) = 0;
};

// What to tell the user when nothing takes the hand-off of `url` (a web page, a
// mail link, a picture or text file): what could not be opened and what would
// open it.
QString handOffFailure(const QUrl& url);

} // namespace qel
