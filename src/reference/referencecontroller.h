#pragma once

#include "platform/services.h"

#include <QObject>

namespace qel {

class AboutTab;
class BoxArtTab;
class ManualsTab;

// The handlers of the reference tabs: viewing and printing the manuals, the
// box-art viewer and the About tab's contact buttons.
class ReferenceController : public QObject {
    Q_OBJECT
public:
    ReferenceController(ManualsTab& manuals, BoxArtTab& boxArt, AboutTab& about, const Services& services,
                        QObject* parent = nullptr);

private:
    void viewManual();
    void printManual();
    void showBoxArt();
    void sendEmail();
    void openHomePage();

    void reportError(const QString& text);
    // Opens the link with the desktop's program for it, or says that none is set.
    void handOff(const QUrl& url);

    ManualsTab& m_manuals;
    BoxArtTab& m_boxArt;
    AboutTab& m_about;
    Services m_services;
};

} // namespace qel
