/*
 * Tests of the play actions: Play, Clear Last Game, a double-click in the ROM list and the
 * right-click menu's Play. In the Play fixture the function that would run the emulator is a
 * lambda that records each path and what LastGame showed at that moment, and the message box is a
 * fake that records what it shows and answers from a script. BrowserController and PlayController
 * are built over the fixture's window, so the buttons, menu and file list drive the real handlers.
 * The two PlayWired tests go through the whole front end with a fake process runner, checking the
 * command text and last argument that reach the emulator, including names whose bytes are not
 * valid UTF-8.
 */
#include "app/playcontroller.h"

#include "app/mainwindow.h"
#include "browser/browsercontroller.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "favorites/favoritestab.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "kivuoptions/kivuoptionstab.h"
#include "support/fakemessagebox.h"
#include "support/frontendfixture.h"
#include "support/listrows.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// The main window with the browser and the play actions, and a RunGame that
// records each path and what LastGame showed while the game ran.
class Play : public ::testing::Test {
protected:
    // One recorded start: the path handed to the run function and LastGame's text at that moment,
    // which shows whether LastGame changed before or after the run.
    struct Started {
        QString path;
        QString lastGameDuringRun;
    };

    void SetUp() override
    {
        window.resize(900, 700);
        // The ROM Options tab is made current and the window exposed before any test runs, because
        // clicks on File1 need laid-out rows to aim at.
        window.SSTab1()->setCurrentWidget(tab);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // An ASSERT inside a void helper returns only from the helper, so a test that calls open
    // carries on even when the folder could not be opened.
    void open(const QString& folder) { ASSERT_TRUE(tab->Dir1()->setPath(folder)); }

    // A point on the row of File1 that shows the name, found by the shared test support.
    QPoint pointOf(const QString& name) { return test::pointOfName(*tab->File1(), name); }

    // A user's double-click: a click, then the second press that the system reports as a double-click.
    void doubleClick(const QString& name)
    {
        const QPoint point = pointOf(name);
        QTest::mouseClick(tab->File1()->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(tab->File1()->viewport(), Qt::LeftButton, {}, point);
    }
    void select(const QString& name)
    {
        QTest::mouseClick(tab->File1()->viewport(), Qt::LeftButton, {}, pointOf(name));
    }

    // Members are built in declaration order: window first, then tab and favorites read from it,
    // then the fake box, the temp folder and the record list, and last the two controllers, which
    // take references to window and messages; moving window below them would hand out pointers
    // into a window not yet built.
    MainWindow window;
    RomOptionsTab* tab = window.romOptions();
    FavoritesTab* favorites = window.favorites();
    test::FakeMessageBox messages;
    test::TempFolder roms;
    QList<Started> started;
    BrowserController browser{*window.romOptions(), *window.mnuRC()};
    // Records instead of running anything; the captured this gives access to started and to the
    // window's LastGame.
    PlayController actions{window, messages, [this](QString path) {
                               started.append({path, window.LastGame()->text()});
                           }};
};

TEST_F(Play, PlayWithoutFavouritesStartsTheLastGameOrSaysThereIsNone)
{
    // LastGame still shows its placeholder, which counts as no game: nothing starts and one error
    // message is shown.
    window.PlayGame()->click();
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, "No game selected");
    // A style number and title as the message-box fake records them; the same pair marks error
    // messages throughout these tests.
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_EQ(messages.shown()[0].title, "QEL (Error)");

    // A text typed by the user is started as it stands.
    window.LastGame()->setText(" /roms/My Game.gb");
    window.PlayGame()->click();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].path, " /roms/My Game.gb");
    EXPECT_EQ(window.LastGame()->text(), " /roms/My Game.gb");
    // Still one message, the one from the first click: a game that starts shows nothing.
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_F(Play, PlayWithFavouritesStartsTheChosenSlotThenRemembersIt)
{
    struct Case {
        int slot;
        QString fav;
        bool starts;
    };
    // Slot 5's text "None" is started as the path, and with no slot ticked Play does nothing at
    // all, without even a message.
    const Case cases[] = {
        {3, "/roms/Zelda.gbc", true},
        {5, "None", true}, // an empty slot is handed on as it is
        {0, "", false},    // no slot chosen: nothing, not even a message
    };
    for (const Case& c : cases) {
        started.clear();
        window.LastGame()->setText("Last Game Run");
        // Favourites are switched on, and each slot gets its own path, so starting the wrong slot
        // shows as a wrong path.
        favorites->UseFav()->setValue(1);
        for (int i = 1; i <= FavoritesTab::SlotCount; ++i) {
            favorites->FOption(i)->setValue(false);
            favorites->Fav(i)->setText(QString("/roms/slot%1.gb").arg(i));
        }
        // Slot 0 stands for no choice: every FOption stays unticked.
        if (c.slot) {
            favorites->Fav(c.slot)->setText(c.fav);
            favorites->FOption(c.slot)->setValue(true);
        }
        window.PlayGame()->click();
        ASSERT_EQ(started.size(), c.starts ? 1 : 0) << c.slot;
        EXPECT_TRUE(messages.shown().isEmpty());
        if (!c.starts) {
            EXPECT_EQ(window.LastGame()->text(), "Last Game Run");
            continue;
        }
        EXPECT_EQ(started[0].path, c.fav);
        // During the run LastGame still shows its old text; only afterwards does it take the
        // slot's path, and the slot keeps its text.
        EXPECT_EQ(started[0].lastGameDuringRun, "Last Game Run"); // set only after the run
        EXPECT_EQ(window.LastGame()->text(), c.fav);
        EXPECT_EQ(favorites->Fav(c.slot)->text(), c.fav);
    }
}

TEST_F(Play, DoubleClickRemembersThenStartsEveryEntryButAnUpperCaseRts)
{
    // Four names share the base GAME and differ in the case of the RTS extension, so case alone
    // decides which one starts.
    const QStringList names = {"GAME.GB",  "GAME.RTS", "game.rts", "Game.Rts",
                               "GAME.RT1", "shot.JPG", "pack.GBZ"};
    // Files are written under "Roms" but opened as "roms"; the expected path below uses "Roms", so
    // the folder list resolves the name to the case it has on disk.
    for (const QString& name : names)
        roms.write("Roms/" + name);
    open(roms.filePath("roms"));
    struct Case {
        const char* name;
        int pattern;
        bool starts;
    };
    // Ext(c.pattern) picks the file-type filter that makes the entry visible; only GAME.RTS, with
    // its upper-case extension, is listed yet not started.
    const Case cases[] = {
        {"GAME.GB", 6, true},  {"GAME.RTS", 6, false}, {"game.rts", 6, true}, {"Game.Rts", 6, true},
        {"GAME.RT1", 7, true}, {"shot.JPG", 8, true},  {"pack.GBZ", 9, true},
    };
    for (const Case& c : cases) {
        started.clear();
        window.LastGame()->setText("Last Game Run");
        // The filter is set before the double-click so the entry is listed; pointOfName needs the
        // row to be visible.
        tab->Ext(c.pattern)->setValue(true);
        doubleClick(c.name);
        const QString path = roms.filePath("Roms/") + c.name;
        if (!c.starts) {
            EXPECT_TRUE(started.isEmpty()) << c.name;
            EXPECT_EQ(window.LastGame()->text(), "Last Game Run") << c.name;
            continue;
        }
        ASSERT_EQ(started.size(), 1) << c.name;
        EXPECT_EQ(started[0].path, path);
        // A double-click sets LastGame before the run, unlike Play with a favourite slot.
        EXPECT_EQ(started[0].lastGameDuringRun, path); // remembered before the run
    }
}

TEST_F(Play, MenuPlayAsksWithTheNameAloneAndStartsOnlyOnYes)
{
    roms.write("Roms/Puzzle.gb");
    open(roms.filePath("Roms"));
    select("Puzzle.gb");
    window.LastGame()->setText("/earlier/Game.gb");

    // The same question three times, answered No, Cancel and Yes in turn; only Yes starts the
    // game.
    for (int answer : {int(AnswerNo), int(AnswerCancel), int(AnswerYes)}) {
        messages.answerNext(answer);
        window.mnuRCPlay()->trigger();
    }
    ASSERT_EQ(messages.shown().size(), 3);
    for (const auto& shown : messages.shown()) {
        // The question names only the selected file, without its folder, while the started path
        // below is the full path.
        EXPECT_EQ(shown.text, "Run selected file: Puzzle.gb ?");
        EXPECT_EQ(shown.style, 291);
        EXPECT_EQ(shown.title, "QEL (Play)");
    }
    // Style 291 carries No as its default answer, so pressing Enter declines to run.
    EXPECT_EQ(decodeMessageStyle(291).defaultAnswer, AnswerNo);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].path, roms.filePath("Roms/Puzzle.gb"));
    // The menu's Play leaves LastGame as it was.
    EXPECT_EQ(window.LastGame()->text(), "/earlier/Game.gb");
}

TEST_F(Play, MenuPlayWithoutSelectionStartsTheFolderPath)
{
    open("/");
    messages.answerNext(AnswerYes);
    // With no entry selected the name is empty, giving two spaces in the question, and the run
    // gets the folder joined to an empty name.
    window.mnuRCPlay()->trigger();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, "Run selected file:  ?");
    ASSERT_EQ(started.size(), 1);
    // At the root the folder is "/" and the join adds another "/", so the run gets "//".
    EXPECT_EQ(started[0].path, "//"); // at the root the join doubles the separator
}

TEST_F(Play, ClearGamePutsThePlaceholderBackAndNothingElse)
{
    window.LastGame()->setText("/roms/Game.gb");
    window.KVCommand()->setText("/kivu/KIVU.EXE \"/ROMS/GAME.GB\"");
    // Clear only resets LastGame to its placeholder: the command line keeps its text, nothing is
    // started and no message is shown.
    window.ClearGame()->click();
    EXPECT_EQ(window.LastGame()->text(), "Last Game Run");
    EXPECT_EQ(window.KVCommand()->text(), "/kivu/KIVU.EXE \"/ROMS/GAME.GB\"");
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Through the whole front end: the emulator gets the upper-cased path while the
// fields keep the text the user sees.
TEST(PlayWired, DoubleClickAndPlayReachTheEmulatorWithTheirOwnCopy)
{
    test::FrontendFixture fixture;
    // Two bytes are enough for the file to exist and be listed as a program; UseKivu below names
    // it.
    fixture.app.write("KIVU.EXE", "MZ");
    test::TempFolder roms;
    roms.write("My Roms/Tetris.gb");
    Frontend& frontend = fixture.start();
    MainWindow& window = frontend.window();
    window.kivuOptions()->UseKivu()->setText("KIVU.EXE");
    RomOptionsTab* tab = window.romOptions();
    window.resize(900, 700);
    window.SSTab1()->setCurrentWidget(tab);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The folder is written as "My Roms" and opened as "my roms", so the run must get the case
    // that is on disk.
    ASSERT_TRUE(tab->Dir1()->setPath(roms.filePath("my roms")));

    FileList* list = tab->File1();
    ASSERT_EQ(list->names(), QStringList({"Tetris.gb"}));
    const QPoint point = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    // A click selects the entry and the second press is the double-click, as in the fixture's
    // doubleClick.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);

    const QString path = roms.filePath("My Roms/Tetris.gb");
    ASSERT_EQ(fixture.processes.runs().size(), 1);
    // The command text ends with the on-disk path in double quotes.
    EXPECT_TRUE(fixture.processes.commandTexts()[0].endsWith("\"" + path + "\""))
        << qPrintable(fixture.processes.commandTexts()[0]);
    EXPECT_EQ(window.LastGame()->text(), path);

    window.PlayGame()->click();
    ASSERT_EQ(fixture.processes.runs().size(), 2);
    // Play with the last game repeats the double-click's command text exactly, and LastGame keeps
    // the on-disk path.
    EXPECT_EQ(fixture.processes.commandTexts()[1], fixture.processes.commandTexts()[0]);
    EXPECT_EQ(window.LastGame()->text(), path);
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

} // namespace

// Awkward names reach the emulator as they are on disk, from a double-click, from Play with
// the last game and from Play with a favourite slot.
TEST(PlayWired, AwkwardNamesReachTheEmulatorAsTheyAreOnDisk)
{
    struct Case {
        // Folder and file names are kept as raw bytes so that sequences that are not valid UTF-8
        // can be written to disk unchanged.
        QByteArray folder; // as bytes
        QByteArray name;
    };
    const Case cases[] = {
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "Stra\xc3\x9f"
         "e.gb"},
        {"roms", "\xef\xac\x81nal \xc5\xbfpace.gbc"}, // ﬁnal ſpace
        {"roms", "pok\xe9mon.gb"},                    // Latin-1, not UTF-8
        {"caf\xe9", "Tetris.gb"},                     // a folder that is not UTF-8
    };
    for (const Case& c : cases) {
        test::FrontendFixture fixture;
        fixture.app.write("KIVU.EXE", "MZ");
        test::TempFolder roms;
        // The folder as the program sees it, decoded from bytes by fs::decodeName, while writeRaw
        // below creates it from the raw bytes.
        const QString folder = roms.path() + '/' + fs::decodeName(c.folder);
        roms.writeRaw(c.folder + '/' + c.name);
        // The full path in bytes as it stands on disk, against which every run's last argument is
        // compared.
        const QByteArray onDisk = QFile::encodeName(roms.path()) + '/' + c.folder + '/' + c.name;
        Frontend& frontend = fixture.start();
        MainWindow& window = frontend.window();
        window.kivuOptions()->UseKivu()->setText("KIVU.EXE");
        RomOptionsTab* tab = window.romOptions();
        window.resize(900, 700);
        window.SSTab1()->setCurrentWidget(tab);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(tab->Dir1()->setPath(folder)) << c.folder.toHex().constData();

        FileList* list = tab->File1();
        ASSERT_EQ(list->names().size(), 1) << c.name.toHex().constData();
        // Encoding the listed name back to bytes must give exactly the bytes written, so no byte
        // is lost between the disk and the list.
        EXPECT_EQ(fs::encodeName(list->names()[0]), c.name);
        const QPoint point = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
        window.PlayGame()->click();
        FavoritesTab* favorites = window.favorites();
        // Slot 2 gets the on-disk path upper-cased, yet the check below still expects the on-disk
        // bytes for this run, so the favourite's path is matched back to the disk's case.
        favorites->Fav(2)->setText(fs::upperCase(fs::decodeName(onDisk)));
        favorites->UseFav()->setValue(1);
        favorites->FOption(2)->setValue(true);
        window.kivuOptions()->UseKivu()->setText("KIVU.EXE");
        window.PlayGame()->click();

        const auto& runs = fixture.processes.runs();
        // Three runs: the double-click, Play with the last game, and Play with favourite slot 2.
        ASSERT_EQ(runs.size(), 3) << c.name.toHex().constData();
        for (const auto& run : runs) {
            // Every run's last argument must be the on-disk bytes, and the command text must end
            // with that argument in double quotes.
            EXPECT_EQ(fs::encodeName(run.lastArgument), onDisk);
            EXPECT_TRUE(run.commandText.endsWith('"' + run.lastArgument + '"'));
        }
        EXPECT_TRUE(fixture.messages.shown().isEmpty());
    }
}
