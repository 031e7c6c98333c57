/*
 * Builds the program's front end: the main window first, then one controller per subsystem, each
 * given the tabs it drives and the services it needs, and finally the hooks that tie them
 * together. Games from the play and favourites controllers go to runGame, which snapshots the
 * controls into LaunchOptions for the launcher. A game from the command line goes through
 * runGameOfArgument first. The startup controller gets its load and save hooks last, once the
 * settings persistence they call exists.
 */
#include "app/frontend.h"

#include "app/controlbindings.h"
#include "app/favoritescontroller.h"
#include "app/mainwindow.h"
#include "app/playcontroller.h"
#include "app/settingspersistence.h"
#include "app/startupcontroller.h"
#include "archive/archivecontroller.h"
#include "browser/browsercontroller.h"
#include "browser/romoptionstab.h"
#include "cheats/cheatscontroller.h"
#include "cheats/cheatstab.h"
#include "collection/collectioncontroller.h"
#include "collection/gamestab.h"
#include "desktop/traycontroller.h"
#include "kivuoptions/kivuoptionscontroller.h"
#include "kivuoptions/kivuoptionstab.h"
#include "launch/launcher.h"
#include "reference/abouttab.h"
#include "reference/boxarttab.h"
#include "reference/manualstab.h"
#include "reference/referencecontroller.h"
#include "services/messagebox.h"
#include "settings/settingschema.h"

#include <QSlider>

namespace qel {

// Construction order matters: the tray controller exists before the startup controller that takes
// it, and the bindings exist before the persistence and the favourites that keep references to
// them.
Frontend::Frontend(const Services& services, QObject* parent)
    : QObject(parent), m_services(services), m_window(std::make_unique<MainWindow>())
{
    m_launcher = std::make_unique<Launcher>(*m_services.settings, *m_services.processes, *m_services.messages,
                                            m_services.applicationFolder);
    // The launcher reports each command it composes, and the command is shown in the KVCommand
    // text box.
    m_launcher->setCommandShownHandler(
        [this](const QString& command) { m_window->KVCommand()->setText(command); });
    m_browser = std::make_unique<BrowserController>(*m_window->romOptions(), *m_window->mnuRC());
    m_play = std::make_unique<PlayController>(*m_window, *m_services.messages,
                                              [this](QString path) { runGame(std::move(path)); });
    m_tray = std::make_unique<TrayController>(*m_window, *m_window->Picture1(), *m_window->mnuPopUp(),
                                              *m_window->mnuExit(), *m_window->about(), m_services.tray);
    m_startup =
        std::make_unique<StartupController>(*m_window, *m_services.messages, *m_tray,
                                            [this](QString path) { runGameOfArgument(std::move(path)); });
    m_collection = std::make_unique<CollectionController>(*m_window->games(), *m_services.messages,
                                                          *m_services.desktop, m_services.applicationFolder);
    // Throws std::logic_error when the schema and the window disagree, which ends this constructor
    // before any settings are read.
    m_bindings = std::make_unique<ControlBindings>(*m_window);
    m_persistence = std::make_unique<SettingsPersistence>(*m_window, *m_bindings, m_services);
    m_cheats = std::make_unique<CheatsController>(*m_window->cheats());
    m_kivuOptions = std::make_unique<KivuOptionsController>(
        *m_window->kivuOptions(), *m_window->about(), *m_services.messages, *m_services.folders,
        *m_services.settings, *m_services.desktop, m_services.applicationFolder);
    m_reference = std::make_unique<ReferenceController>(
        *m_window->manuals(), *m_window->boxArt(), *m_window->about(), *m_services.messages,
        *m_services.desktop, m_services.printing, m_services.applicationFolder);
    m_archive = std::make_unique<ArchiveController>(*m_window->romOptions(), *m_services.messages,
                                                    *m_services.processes, m_services.applicationFolder);
    m_favorites = std::make_unique<FavoritesController>(*m_window, *m_bindings, *m_services.messages,
                                                        *m_services.settings,
                                                        [this](const QString& path) { runGame(path); });
    // Set last, because both hooks reach m_persistence, which exists from here on.
    m_startup->loadSettings = [this] { loadSettings(); };
    m_startup->saveSettings = [this] { saveSettings(); };
}

// Defaulted here, where every owned type is complete, as std::unique_ptr's deleter requires.
Frontend::~Frontend() = default;

// The game named where QEL was started comes from outside the window (a double-click in the file
// manager, say): with no emulator chosen yet, the user is told where it goes rather than left
// with a window that did nothing.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void Frontend::runGameOfArgument(QString gamePath)
{
    // An emulator counts as chosen once UseKivu's text differs from the schema's initial value;
    // until then the game is not run, and the message names the game and the application folder.
    if (m_window->kivuOptions()->UseKivu()->text() != QLatin1String(schema::initial::EmulatorProgram)) {
        runGame(std::move(gamePath));
        return;
    }
    m_services.messages->show(
        QStringLiteral(
            "No emulator is chosen yet, so %1 cannot be started.\n\nChoose the emulator program on "
            "the Kivu Options tab with \"...\", or copy it (KIVU.EXE) with your data files "
            "(GAMES.LST, codes.txt, manuals, art, BOXART) into %2 and choose it there.")
            .arg(gamePath, m_services.applicationFolder),
        MessageStyle::Information, QStringLiteral("QEL"));
}

LaunchOptions Frontend::launchOptions() const
{
    // Copies each control's value at the time of the call; a check box becomes true only for a
    // value of 1.
    const KivuOptionsTab& k = *m_window->kivuOptions();
    const CheatsTab& c = *m_window->cheats();
    LaunchOptions o;
    o.GBFormat = m_window->romOptions()->GBFormat()->text();
    o.VidBox = k.VidBox()->text();
    o.SoundBox = k.SoundBox()->text();
    o.StereoBox = k.StereoBox()->text();
    o.VolSlider = k.VolSlider()->value();
    o.CRC = k.CRC()->value() == 1;
    o.Delay = k.Delay()->value() == 1;
    o.AutoFireA = k.AutoFireA()->value() == 1;
    o.AutoFireB = k.AutoFireB()->value() == 1;
    o.CaptSW = k.CaptSW()->value() == 1;
    o.TwoPMode = k.TwoPMode()->value() == 1;
    o.NoJoy = k.NoJoy()->value() == 1;
    o.TModes = k.TModes()->text();
    o.BackBox = k.BackBox()->text();
    o.UseKivu = k.UseKivu()->text();
    o.DoCheat = c.DoCheat()->value() == 1;
    // Indexes start at 1, and COption runs one past the code slots; with CodeSlots of 4, this
    // fills COption 1 to 5 and CheatCode 1 to 4.
    for (int i = 1; i <= CheatsTab::CodeSlots + 1; ++i)
        o.COption[i] = c.COption(i)->value() == 1;
    for (int i = 1; i <= CheatsTab::CodeSlots; ++i)
        o.CheatCode[i] = c.CheatCode(i)->text();
    o.GGCombo = c.GGCombo()->text();
    // BackRTS is read from the About tab, not from the options tabs.
    o.BackRTS = m_window->about()->BackRTS()->value() == 1;
    return o;
}

void Frontend::runGame(QString gamePath)
{
    // The options are taken afresh for every run, so the launch sees the controls as they are at
    // that moment.
    m_launcher->runGame(std::move(gamePath), launchOptions());
}

void Frontend::loadSettings()
{
    // Called through the startup controller's loadSettings hook; the result of the persistence's
    // load goes to throwSettingsProblems.
    throwSettingsProblems(m_persistence->LoadSettings());
}

void Frontend::saveSettings()
{
    // Called through the startup controller's saveSettings hook.
    m_persistence->SaveSettings();
}

} // namespace qel
