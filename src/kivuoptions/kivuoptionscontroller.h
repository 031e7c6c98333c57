#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace qel {

class AboutTab;
class DesktopServices;
class FolderPicker;
class KivuOptionsTab;
class MessageBox;
class SettingsStore;

// BrowseForFolder: asks the user for a folder with `title` over `owner`. The
// chosen folder's full path, or the empty text when the user cancels or the
// choice names no folder of the file system. The picker opens at `current`, the folder the
// choice stands for now, when that folder exists (found without regard to case), else at the
// home folder.
QString BrowseForFolder(FolderPicker& picker, QWidget* owner, const QString& title,
                        const QString& current = QString());

// ShowKivuInfo: describes the emulator program named by UseKivu inside
// `folder` in the About tab's "Kivu Information" fields (path, size in bytes,
// date and time in the user's short format). Leaves them as they are when
// there is no such file.
void ShowKivuInfo(const KivuOptionsTab& kivu, AboutTab& about, const QString& folder);

// The folder of the pictures the background list offers: "art" under the application folder.
QString backgroundsFolder(const QString& applicationFolder);

// The emulator's keys, one per line, lines separated by a lone carriage return.
QString kivuKeyHelp();

// The handlers of the "Kivu Options" tab: the emulator, RTS and SAV folder
// choosers, the joystick and two-player interlocks, the background and
// screenshot previews and the emulator's key help.
class KivuOptionsController : public QObject {
    Q_OBJECT
public:
    KivuOptionsController(KivuOptionsTab& tab, AboutTab& about, MessageBox& messages, FolderPicker& folders,
                          SettingsStore& settings, DesktopServices& desktop, const QString& applicationFolder,
                          QObject* parent = nullptr);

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

    KivuOptionsTab& m_tab;
    AboutTab& m_about;
    MessageBox& m_messages;
    FolderPicker& m_folders;
    SettingsStore& m_settings;
    DesktopServices& m_desktop;
    const QString m_applicationFolder;
};

} // namespace qel
