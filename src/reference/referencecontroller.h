#pragma once

#include <QObject>
#include <QString>

namespace qel {

class AboutTab;
class BoxArtTab;
class DesktopServices;
class ManualsTab;
class MessageBox;
class PrintService;

// The handlers of the reference tabs: viewing and printing the manuals, the
// box-art viewer and the About tab's contact buttons.
class ReferenceController : public QObject {
    Q_OBJECT
public:
    // Without `printing` (none on this system) the manuals cannot be printed.
    ReferenceController(ManualsTab& manuals, BoxArtTab& boxArt, AboutTab& about, MessageBox& messages,
                        DesktopServices& desktop, PrintService* printing, const QString& applicationFolder,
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
    MessageBox& m_messages;
    DesktopServices& m_desktop;
    PrintService* m_printing;
    const QString m_applicationFolder;
};

} // namespace qel
