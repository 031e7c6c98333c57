#pragma once

#include <QString>

namespace qel {

class DesktopServices;
class FolderPicker;
class MessageBox;
class PrintService;
class ProcessRunner;
class SettingsStore;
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
    TrayIcon* tray = nullptr;
    PrintService* printing = nullptr;
};

}  // namespace qel
