#pragma once

#include "app/services.h"
#include "launch/launchoptions.h"

#include <QObject>

#include <memory>

namespace qel {

class ArchiveController;
class BrowserController;
class CheatsController;
class ControlBindings;
class FavoritesController;
class CollectionController;
class Launcher;
class MainWindow;
class PlayController;
class ReferenceController;
class SettingsPersistence;
class KivuOptionsController;
class StartupController;
class TrayController;

// The front end: the main window, the launch and every subsystem's handlers,
// wired together. The window's controls are the program's state; the
// subsystems read and write them through the tabs.
class Frontend : public QObject {
    Q_OBJECT
public:
    explicit Frontend(const Services& services, QObject* parent = nullptr);
    ~Frontend() override;

    MainWindow& window() const { return *m_window; }
    const Services& services() const { return m_services; }
    Launcher& launcher() const { return *m_launcher; }
    BrowserController& browser() const { return *m_browser; }
    PlayController& play() const { return *m_play; }
    StartupController& startup() const { return *m_startup; }
    TrayController& tray() const { return *m_tray; }

    // A snapshot of the controls the launch reads.
    LaunchOptions launchOptions() const;
    // RunGame: composes the emulator's command line from the controls and runs
    // it, returning when the emulator has exited. `gamePath` is a copy.
    void runGame(QString gamePath);

    // LoadSettings: restores the settings and fills the lists from disk. Values
    // that could not be applied are skipped and then reported together as one
    // StartupError (the start-up error handler shows it).
    void loadSettings();
    // SaveSettings: the exit save, Run entry first.
    void saveSettings();
    SettingsPersistence& settingsPersistence() const { return *m_persistence; }
    CollectionController& collection() const { return *m_collection; }

private:
    // The game named on the command line: run as any other, unless no emulator is chosen yet.
    void runGameOfArgument(QString gamePath);

    Services m_services;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<Launcher> m_launcher;
    std::unique_ptr<BrowserController> m_browser;
    std::unique_ptr<PlayController> m_play;
    std::unique_ptr<TrayController> m_tray;
    std::unique_ptr<StartupController> m_startup;
    std::unique_ptr<CollectionController> m_collection;
    // The settings keys bound to the window's controls, for the settings and the favourites.
    std::unique_ptr<ControlBindings> m_bindings;
    std::unique_ptr<SettingsPersistence> m_persistence;
    std::unique_ptr<CheatsController> m_cheats;
    std::unique_ptr<FavoritesController> m_favorites;
    std::unique_ptr<KivuOptionsController> m_kivuOptions;
    std::unique_ptr<ReferenceController> m_reference;
    std::unique_ptr<ArchiveController> m_archive;
};

} // namespace qel
