#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace qel {

class MainWindow;
class MessageBox;
class TrayController;

// The main window's life: its load sequence at start-up, run step by step
// under the start-up error handler, and its unload at the end, by the Close
// button, the tray menu's Exit, the window's close button, or a request from
// outside (a termination signal, the end of the desktop session).
class StartupController : public QObject {
    Q_OBJECT
public:
    StartupController(MainWindow& window, MessageBox& messages, TrayController& tray,
                      std::function<void(QString)> runGame, QObject* parent = nullptr);

    // LoadSettings: restores the settings and fills the lists. A value it
    // cannot apply ends it with a StartupError.
    std::function<void()> loadSettings;
    // SaveSettings: the exit save, skipped when "Do Not Save Settings on Exit" is ticked.
    std::function<void()> saveSettings;

    // The load sequence, with the words that followed the program's name on its command line:
    // reads the argument, sets the title and version captions, restores the settings, shows
    // the window or adds the tray icon, and launches a game argument once. A failing step is
    // reported and the next one runs.
    void load(const QStringList& argumentsAfterProgram);

    // The command-line argument as the load read it (upper case).
    QString argument() const { return m_argument; }

    // Closes the main window the normal way, so the exit work runs. Does nothing once the
    // window is unloaded. Before the settings are restored, or while long work or a child runs,
    // the close waits for them to end; while a box of the load waits for an answer, the program
    // ends at once without the exit save.
    void unload();
    bool isUnloaded() const { return m_unloaded; }

signals:
    // The main window is unloaded and the exit work done: the program ends.
    void ended();

private:
    void runStep(const std::function<void()>& step);
    void closeFromButton();
    void onUnloading();
    // Carries out a request to close that had to wait, once it may.
    void closeIfHeld();
    // Ends the program at once, without the exit save, while a box of the load waits.
    void endDuringLoad();

    MainWindow& m_window;
    MessageBox& m_messages;
    TrayController& m_tray;
    std::function<void(QString)> m_runGame;
    QString m_argument;
    bool m_unloaded = false;
    bool m_restoring = false; // the load has begun and the settings are not in the controls yet
    bool m_closeHeld = false;
    QTimer m_boxWatch; // while a request to end waits for the load: does a box of the load wait?
};

} // namespace qel
