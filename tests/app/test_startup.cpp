/*
 * Tests for the start-up controller. They cover the load sequence: settings load, then the window
 * or tray icon, then the command-line game. They also cover the shutdown paths that save settings
 * and remove the tray icon, and finding the data folder through a relative QEL_HOME. Each test
 * builds a test::FrontendFixture, which records process runs, tray requests and shown messages.
 * Many tests swap the controller's loadSettings and saveSettings hooks for lambdas, so the order
 * of steps and the number of saves can be checked. A fixture's start() runs before its frontend()
 * is used.
 */
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/startupcontroller.h"
#include "app/startuperror.h"
#include "collection/collectioncontroller.h"
#include "collection/gamestab.h"
#include "files/appfolder.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"
#include "support/frontendfixture.h"
#include "support/scopedenv.h"
#include "work/busy.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace qel;

namespace {

// Title that error boxes carry, compared when a failed settings load is reported.
const QString kErrorTitle = QStringLiteral("QEL (Error)");

// ---- the load sequence ----

class LoadSequenceTest : public ::testing::Test {
protected:
    // Puts KIVU.EXE in the application folder before start(), then replaces the load hook and the
    // run callback, so every test of this class begins with an emulator file present.
    LoadSequenceTest()
    {
        fixture.app.write("KIVU.EXE");
        fixture.start();
        // The settings load stands in for the real one: it records what the window looked like.
        startup().loadSettings = [this] {
            // Logs the window as the load sees it. For example "load title=QEL version=Version
            // 4.0.0 visible=0" shows the About tab is already filled and the window still hidden
            // when settings are read.
            events << QStringLiteral("load title=%1 version=%2 visible=%3")
                          .arg(about().AppTitle()->text(), about().VerLabel()->text())
                          .arg(window().isVisible());
            // Naming the emulator here is what lets a game argument launch; the test that empties
            // loadSettings shows what happens without it.
            window().kivuOptions()->UseKivu()->setText("KIVU.EXE");
            // inTray is read only when the load runs, so tests set it before calling load().
            about().InTray()->setValue(inTray);
            if (loadFailure)
                loadFailure();
        };
        startup().saveSettings = [this] { events << "save"; };
        // Runs during each launch and logs whether the window was shown and the icon added at that
        // moment. This is how tests see that the launch comes after the show, or after the icon in
        // tray mode.
        fixture.processes.setWhileRunning([this](const QString&) {
            events << QStringLiteral("run visible=%1 icon=%2")
                          .arg(window().isVisible())
                          .arg(fixture.tray.hasIcon());
        });
    }

    MainWindow& window() { return fixture.window(); }
    AboutTab& about() { return *window().about(); }
    StartupController& startup() { return fixture.frontend().startup(); }
    // The last argument of each recorded run is the game path, so this list holds one game per
    // launch, in order.
    QStringList launched() const
    {
        QStringList games;
        for (const auto& run : fixture.processes.runs())
            games << run.lastArgument;
        return games;
    }

    test::FrontendFixture fixture;
    QStringList events;
    // Value the load hook puts into InTray: 1 asks for tray mode.
    int inTray = 0;
    // Run at the end of the load hook, after UseKivu and InTray are set; tests use it to throw or
    // to unload mid-load.
    std::function<void()> loadFailure;
};

TEST_F(LoadSequenceTest, RunsTheStepsInOrderAndLaunchesTheArgumentOnceTheWindowIsShown)
{
    startup().load({"/roms/tetris.gb"});

    // Exactly two events: no "save" appears, since nothing unloads. Because the run logs
    // visible=1, the game starts only once the window is shown.
    EXPECT_EQ(events,
              (QStringList{"load title=QEL version=Version 4.0.0 visible=0", "run visible=1 icon=0"}));
    EXPECT_EQ(startup().argument(), "/roms/tetris.gb");
    EXPECT_EQ(launched(), QStringList{"/roms/tetris.gb"});
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().SSTab1()->currentIndex(), MainWindow::AboutTabIndex);
    // SendTray stays disabled outside tray mode, and no tray request is made.
    EXPECT_FALSE(about().SendTray()->isEnabled());
    EXPECT_TRUE(fixture.tray.requests().isEmpty());
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

// A game named on the command line with no emulator chosen yet is not passed over in silence: the
// user learns where the emulator is chosen and where its files go.
TEST_F(LoadSequenceTest, AGameArgumentWithNoEmulatorChosenSaysWhereItGoes)
{
    // An empty hook leaves UseKivu blank, unlike the class's default hook.
    startup().loadSettings = [] {};

    startup().load({"/roms/tetris.gb"});

    EXPECT_TRUE(launched().isEmpty());
    ASSERT_EQ(fixture.messages.shown().size(), 1);
    // The text names the game argument and the fixture's application folder path, so it changes
    // with both.
    EXPECT_EQ(
        fixture.messages.shown()[0].text,
        "No emulator is chosen yet, so /roms/tetris.gb cannot be started.\n\nChoose the emulator program on "
        "the Kivu Options tab with \"...\", or copy it (KIVU.EXE) with your data files (GAMES.LST, "
        "codes.txt, "
        "manuals, art, BOXART) into " +
            fixture.app.path() + " and choose it there.");
    EXPECT_EQ(fixture.messages.shown()[0].style, MessageStyle::Information);
    EXPECT_TRUE(window().isVisible());

    // Play with no emulator chosen stays silent, as the window shows where it is chosen.
    fixture.messages.clear();
    // With LastGame filled, Play has a game but no emulator; neither a message nor a run follows.
    window().LastGame()->setText("/roms/tetris.gb");
    QTest::mouseClick(window().PlayGame(), Qt::LeftButton);
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    EXPECT_TRUE(launched().isEmpty());
}

TEST_F(LoadSequenceTest, InTrayModeAddsTheIconBeforeTheLaunchAndKeepsTheWindowHidden)
{
    inTray = 1;
    startup().load({"/roms/puzzle.sgb"});

    // The second event shows the launch happened with the window hidden and the icon already
    // added. The only tray request made is one Add.
    EXPECT_EQ(events.value(1), "run visible=0 icon=1");
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(about().SendTray()->isEnabled());
    EXPECT_EQ(fixture.tray.requestKinds(), QList<TrayRequest>{TrayRequest::Add});
}

TEST_F(LoadSequenceTest, WithoutANotificationAreaTrayModeShowsTheWindowInstead)
{
    inTray = 1;
    // With no notification area, InTray=1 falls back to showing the window, and no tray request is
    // sent.
    fixture.tray.setAvailable(false);
    startup().load({});

    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(about().SendTray()->isEnabled());
    EXPECT_TRUE(fixture.tray.requests().isEmpty());
}

TEST_F(LoadSequenceTest, AFailedSettingsLoadIsReportedAndTheNextStepsStillRun)
{
    // The load stops where the value could not be applied: InTray was set before, so the
    // tray step still sees it.
    inTray = 1;
    // The thrown StartupError is reported as "Error Code: 68" with the error title. The tray step
    // and the launch still run after it.
    loadFailure = [] {
        throw StartupError(StartupError::DeviceUnavailable,
                           "The drive of the last folder, /media/usb, is not available.");
    };
    startup().load({"/roms/tetris.gbc"});

    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(
        fixture.messages.shown()[0].text,
        "Error Code: 68\rError Description: The drive of the last folder, /media/usb, is not available.");
    EXPECT_EQ(fixture.messages.shown()[0].style, 16);
    EXPECT_EQ(fixture.messages.shown()[0].title, kErrorTitle);
    EXPECT_TRUE(fixture.tray.hasIcon());
    EXPECT_EQ(launched(), QStringList{"/roms/tetris.gbc"});
}

TEST_F(LoadSequenceTest, AFailedLaunchIsReportedByTheHandler)
{
    // An exception from the launch reaches the handler as "Error Code: 51", and the window stays
    // shown.
    fixture.processes.setWhileRunning(
        [](const QString&) { throw std::runtime_error("The emulator could not be started."); });
    startup().load({"/roms/tetris.gb"});

    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].text,
              "Error Code: 51\rError Description: The emulator could not be started.");
    EXPECT_TRUE(window().isVisible());
}

TEST(LoadSequence, ArgumentsThatAreNoGameLaunchNothing)
{
    // Cases that must not launch: no words, a .zip path, a path wrapped in quotes, and an option.
    // Each must leave the window shown and show no message.
    for (const QStringList& words :
         QList<QStringList>{{}, {"/roms/tetris.zip"}, {"\"/roms/tetris.gb\""}, {"--help"}}) {
        SCOPED_TRACE(words.join(' ').toStdString());
        // A fresh fixture for each case, so runs and messages from one case do not count in the
        // next.
        test::FrontendFixture other;
        other.app.write("KIVU.EXE");
        other.start();
        other.frontend().startup().loadSettings = [&other] {
            other.window().kivuOptions()->UseKivu()->setText("KIVU.EXE");
        };
        other.frontend().startup().load(words);
        EXPECT_TRUE(other.processes.runs().isEmpty());
        EXPECT_TRUE(other.messages.shown().isEmpty());
        EXPECT_TRUE(other.window().isVisible());
    }
}

TEST_F(LoadSequenceTest, AWindowClosedDuringTheLoadEndsTheSequenceSilently)
{
    // As when a termination signal arrives while the load waits for a message box.
    loadFailure = [this] { startup().unload(); };
    startup().load({"/roms/tetris.gb"});

    EXPECT_TRUE(startup().isUnloaded());
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(launched().isEmpty());
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    EXPECT_EQ(events.mid(1), QStringList{"save"});
}

// ---- shutdown ----

enum class ExitPath { CloseButton, TrayExit, TitleBar, Request };

// One exit route with its expectations: noSave is the value put in NoSave, saves whether one save
// is expected, deletions how many Delete tray requests.
struct ExitCase {
    const char* name;
    ExitPath path;
    int noSave;
    bool saves;
    int deletions; // tray removal requests
};

class ExitPathTest : public ::testing::TestWithParam<ExitCase> {};

// Loads in tray mode, sets NoSave, and ends by the case's route. Then it closes and unloads again:
// the repeat must add no save, no second ended signal and no tray request.
TEST_P(ExitPathTest, UnloadsOnceSavingUnlessNoSaveIsTickedAndRemovesTheIcon)
{
    const ExitCase& c = GetParam();
    test::FrontendFixture fixture;
    fixture.start();
    StartupController& startup = fixture.frontend().startup();
    MainWindow& window = fixture.window();
    int saves = 0;
    startup.loadSettings = [&window] { window.about()->InTray()->setValue(1); };
    startup.saveSettings = [&saves] { ++saves; };
    startup.load({});
    ASSERT_TRUE(fixture.tray.hasIcon());
    window.about()->NoSave()->setValue(c.noSave);
    QSignalSpy ended(&startup, &StartupController::ended);

    switch (c.path) {
    case ExitPath::CloseButton:
        // The window is shown first so its close button can be clicked.
        window.show();
        QTest::mouseClick(window.CloseKivu(), Qt::LeftButton);
        break;
    case ExitPath::TrayExit: // the window may stay hidden
        window.mnuExit()->trigger();
        break;
    case ExitPath::TitleBar:
        window.show();
        window.close();
        break;
    case ExitPath::Request:
        startup.unload();
        break;
    }
    // Whatever comes after the unload finds nothing more to do.
    window.close();
    startup.unload();

    // One save when NoSave is 0, none when it is 1, for every route.
    EXPECT_EQ(saves, c.saves ? 1 : 0);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(startup.isUnloaded());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(fixture.tray.hasIcon());
    EXPECT_EQ(fixture.tray.requestKinds().count(TrayRequest::Delete), c.deletions);
}

// The close button and the tray menu's Exit expect two Delete requests. The title bar and a direct
// unload expect one.
INSTANTIATE_TEST_SUITE_P(Paths, ExitPathTest,
                         ::testing::Values(ExitCase{"close button", ExitPath::CloseButton, 0, true, 2},
                                           ExitCase{"close button, no save", ExitPath::CloseButton, 1, false,
                                                    2},
                                           ExitCase{"tray exit", ExitPath::TrayExit, 0, true, 2},
                                           ExitCase{"tray exit, no save", ExitPath::TrayExit, 1, false, 2},
                                           ExitCase{"title bar", ExitPath::TitleBar, 0, true, 1},
                                           ExitCase{"title bar, no save", ExitPath::TitleBar, 1, false, 1},
                                           ExitCase{"request", ExitPath::Request, 0, true, 1},
                                           ExitCase{"request, no save", ExitPath::Request, 1, false, 1}),
                         [](const auto& info) {
                             // Test names keep only letters, with every other character turned
                             // into an underscore. For example "close button, no save" becomes
                             // "close_button__no_save".
                             QString name = info.param.name;
                             return name.replace(QRegularExpression("[^A-Za-z]"), "_").toStdString();
                         });

TEST(Shutdown, WithoutTrayModeTheRemovalIsStillAskedForAndChangesNothing)
{
    test::FrontendFixture fixture;
    fixture.start();
    fixture.frontend().startup().saveSettings = [] {};
    fixture.frontend().startup().load({});
    QTest::mouseClick(fixture.window().CloseKivu(), Qt::LeftButton);

    // Outside tray mode, the close button still sends two Delete requests. The first carries a
    // cbSize of 0, and no icon exists before or after.
    EXPECT_EQ(fixture.tray.requestKinds(), (QList<TrayRequest>{TrayRequest::Delete, TrayRequest::Delete}));
    EXPECT_EQ(fixture.tray.requests()[0].data.cbSize, 0u);
    EXPECT_FALSE(fixture.tray.hasIcon());
}

TEST(Shutdown, AFailedSaveIsReportedAndTheProgramStillEnds)
{
    test::FrontendFixture fixture;
    fixture.start();
    StartupController& startup = fixture.frontend().startup();
    startup.loadSettings = [&fixture] { fixture.window().about()->InTray()->setValue(1); };
    startup.saveSettings = [] {
        // A save that throws PermissionDenied is reported as "Error Code: 70". The icon is still
        // removed and ended is emitted once.
        throw StartupError(StartupError::PermissionDenied, "The settings file cannot be written.");
    };
    startup.load({});
    QSignalSpy ended(&startup, &StartupController::ended);

    startup.unload();

    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].text,
              "Error Code: 70\rError Description: The settings file cannot be written.");
    EXPECT_FALSE(fixture.tray.hasIcon());
    EXPECT_EQ(ended.count(), 1);
}

// With the program's own settings load and save.
TEST(Shutdown, TheExitSaveWritesTheSettingsButNeverNoSave)
{
    test::FrontendFixture fixture;
    fixture.start();
    // No hooks are replaced here, so the program's own load and save read and write
    // config/QEL/Kivu.ini under the application folder.
    fixture.frontend().startup().load({});
    fixture.window().about()->InTray()->setValue(1);
    QTest::mouseClick(fixture.window().CloseKivu(), Qt::LeftButton);

    const QString ini = QString::fromUtf8(fixture.app.read("config/QEL/Kivu.ini"));
    EXPECT_TRUE(ini.contains("InTray=1")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("CaptSW=")) << ini.toStdString();
    // NoSave is looked for in any letter case: it is never written to the file.
    EXPECT_FALSE(ini.contains("NoSave", Qt::CaseInsensitive)) << ini.toStdString();
}

TEST(Shutdown, WithNoSaveTickedNothingIsWritten)
{
    test::FrontendFixture fixture;
    // The file's bytes are taken before start and compared after the close, so NoSave=1 must leave
    // it byte-for-byte unchanged.
    fixture.settings.write("Options", "InTray", "0");
    const QByteArray before = fixture.app.read("config/QEL/Kivu.ini");
    fixture.start();
    fixture.frontend().startup().load({});
    fixture.window().about()->InTray()->setValue(1);
    fixture.window().about()->NoSave()->setValue(1);
    fixture.window().close();

    EXPECT_EQ(fixture.app.read("config/QEL/Kivu.ini"), before);
}

// A request to end while QEL is busy (the wait for a child, long work) is kept and carried out
// once, from the event loop, when the last of it has ended: also where more work follows at
// once, before the event loop turns.
TEST(Shutdown, ARequestToEndWhileBusyIsCarriedOutOnceWhenNothingFollows)
{
    const QList<Busy::Reason> reasons{Busy::Reason::Child, Busy::Reason::LongWork};
    const auto name = [](Busy::Reason reason) { return reason == Busy::Reason::Child ? "a child" : "work"; };
    // All four pairs of busy reasons: a child then a child, a child then work, and so on.
    for (const Busy::Reason first : reasons) {
        for (const Busy::Reason following : reasons) {
            SCOPED_TRACE(testing::Message() << name(first) << ", then " << name(following));
            test::FrontendFixture fixture;
            fixture.start();
            StartupController& startup = fixture.frontend().startup();
            int saves = 0;
            startup.saveSettings = [&saves] { ++saves; };
            startup.load({});
            QSignalSpy ended(&startup, &StartupController::ended);
            {
                // emplace destroys the first Busy before building the next one. For a moment
                // nothing is busy, and the held request must not be carried out then.
                std::optional<Busy> busy(std::in_place, first);
                startup.unload();         // a termination signal
                fixture.window().close(); // and the title bar's close button
                // Both the signal and the close are held while busy, so the window stays shown.
                EXPECT_TRUE(fixture.window().isVisible());
                busy.emplace(following);
                // An event-loop turn while the second Busy lives must not carry out the end.
                QCoreApplication::processEvents();
                EXPECT_FALSE(startup.isUnloaded()) << "ended during the work that followed";
            }
            // Destroying the last Busy does not end the program at once; the end waits for the
            // next event-loop turn.
            EXPECT_FALSE(startup.isUnloaded()) << "ended inside the end of the work";
            QCoreApplication::processEvents();

            // Two requests (unload and close) give one ended signal and one save.
            EXPECT_TRUE(startup.isUnloaded());
            EXPECT_FALSE(fixture.window().isVisible());
            EXPECT_EQ(saves, 1);
            EXPECT_EQ(ended.count(), 1);
        }
    }
}

TEST(Startup, StoredTrayModeStartsInTheTray)
{
    test::FrontendFixture fixture;
    // Stored InTray=1 read by the program's own load starts with the window hidden and the icon
    // added, and shows no message.
    fixture.settings.write("Options", "InTray", "1");
    fixture.start();
    fixture.frontend().startup().load({});

    EXPECT_FALSE(fixture.window().isVisible());
    EXPECT_TRUE(fixture.tray.hasIcon());
    EXPECT_TRUE(fixture.window().about()->SendTray()->isEnabled());
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

// ---- the application folder ----

// Puts the current folder back when the test ends, whatever a launch made of it.
class CurrentFolder {
public:
    // Saves the current folder and switches to the given one; the destructor switches back.
    // Copying is deleted so the restore happens once.
    explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_old); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_old;
};

TEST(ApplicationFolder, ARelativeQelHomeStillFindsTheGamesListAfterALaunchMovesTheCurrentFolder)
{
    test::FrontendFixture fixture;
    // Two entries, matched by the two rows expected at the end.
    fixture.app.write("data/GAMES.LST", "* Tetris\r\nZelda\r\n");
    fixture.app.write("emu/KIVU.EXE", "");
    fixture.settings.write("Options", "KivuPath", fixture.app.filePath("emu"));
    CurrentFolder current(fixture.app.path());
    // A relative QEL_HOME, resolved against the current folder, which is now the application
    // folder.
    test::ScopedEnv home("QEL_HOME", "data");

    Services services = fixture.services();
    // Located while the current folder is still the application folder, so "data" points under it.
    services.applicationFolder = locateApplicationFolder().path;
    Frontend frontend(services);
    frontend.window().kivuOptions()->UseKivu()->setText("KIVU.EXE");
    // The launch leaves the current folder in the emulator's folder, as the next assertion checks.
    frontend.runGame(fixture.app.filePath("roms/TETRIS.GB"));
    ASSERT_EQ(fixture.processes.commandTexts().size(), 1);
    // The emulator starts in its own folder, and so did the program's relative paths until now.
    ASSERT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
              QFileInfo(fixture.app.filePath("emu")).canonicalFilePath());

    // Reading the games list after the folder moved must still find data/GAMES.LST: no message and
    // two rows.
    frontend.collection().LoadCollection();
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    EXPECT_EQ(frontend.window().games()->List1()->model()->rowCount(), 2);
}

} // namespace
