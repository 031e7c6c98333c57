#pragma once

#include <QString>
#include <QStringList>

namespace qel {

class DesktopServices;
class FolderPicker;
class MessageBox;
class PrintService;
class ProcessRunner;
class SettingsStore;
class StartEntry;
class TrayIcon;

// The operating-system services the window's handlers use. The program hands
// in the real ones; tests hand in fakes.
struct Services {
    MessageBox* messages = nullptr;
    ProcessRunner* processes = nullptr;
    DesktopServices* desktop = nullptr;
    FolderPicker* folders = nullptr;
    SettingsStore* settings = nullptr;
    QString applicationFolder;
    // What the desktop runs to start this same QEL with the same data.
    QStringList startCommand;
    TrayIcon* tray = nullptr;
    PrintService* printing = nullptr;
    StartEntry* startEntry = nullptr;
};

} // namespace qel
