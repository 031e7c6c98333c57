#pragma once

#include "launch/launchoptions.h"

#include <QString>

#include <functional>

namespace qel {

class MessageBox;
class ProcessRunner;
struct RunPlan;
class SettingsStore;

// RunGame: starts the emulator with a game and the options of the moment, and returns when
// the emulator has exited. Owns the command text of the last launch.
class Launcher {
public:
    Launcher(SettingsStore& settings, ProcessRunner& runner, MessageBox& messages, QString applicationFolder);

    // Called with the command text just before it runs (the main window shows it in KVCommand).
    void setCommandShownHandler(std::function<void(const QString&)> handler);

    // `gamePath` is the caller's own copy; the caller's text never changes.
    void runGame(QString gamePath, const LaunchOptions& options);

    // The command text of the last launch of a recognised game, empty before the first.
    QString commandText() const { return m_commandText; }

private:
    // Offers the files of the game that earlier DOS runs kept, before the game starts again:
    // false when the user would rather not start it now.
    bool offerKeptFiles(const RunPlan& run);
    void backUpSaveState(const QString& saveState, const QString& backup);

    SettingsStore& m_settings;
    ProcessRunner& m_runner;
    MessageBox& m_messages;
    QString m_applicationFolder;
    QString m_commandText;
    std::function<void(const QString&)> m_commandShown;
};

} // namespace qel
