#pragma once

#include "platform/services.h"

#include <QObject>
#include <QString>

class QWidget;

namespace qel {

class FolderPicker;
class KivuOptionsTab;
class MainWindow;

// BrowseForFolder: asks the user for a folder with `title` over `owner`. The
// chosen folder's full path, or the empty text when the user cancels or the
// choice names no folder of the file system.
QString BrowseForFolder(FolderPicker& picker, QWidget* owner, const QString& title);

// The emulator's keys, one per line, lines separated by a lone carriage return.
QString kivuKeyHelp();

// The handlers of the "Kivu Options" tab: the emulator, RTS and SAV folder
// choosers, the joystick and two-player interlocks, the background and
// screenshot previews and the emulator's key help.
class SetupPanel : public QObject {
    Q_OBJECT
public:
    SetupPanel(MainWindow& window, const Services& services, QObject* parent = nullptr);

private:
    void chooseKivu();
    void chooseRtsFolder();
    void chooseSavFolder();
    // Asks for a folder and keeps it under `key`; reports where files go.
    void chooseFolder(const QString& title, const QString& key, const QString& chosenText,
                      const QString& notChosenText);
    // A folder the store could not write is kept only until the program
    // ends; the user is told so rather than left to find it gone.
    void reportUnsaved(const QString& folder);
    void noJoystick(int value);
    void twoPlayerMode(int value);
    void previewBackground();
    void previewScreenshot();
    void openScreenshot();
    void showKeyHelp();
    // Shows the picture in Image1 when the file exists; a file that is not a
    // readable picture leaves the view as it was.
    void preview(const QString& path);

    MainWindow& m_window;
    KivuOptionsTab& m_tab;
    Services m_services;
};

} // namespace qel
