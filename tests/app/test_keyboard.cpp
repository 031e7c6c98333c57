// Every job without the mouse: a table of jobs, each done by key presses alone on the real main
// window, and what each leaves behind.
#include "app/startupcontroller.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "collection/checklistmodel.h"
#include "collection/gamestab.h"
#include "favorites/favoritestab.h"
#include "kivuoptions/kivuoptionstab.h"
#include "support/frontendfixture.h"

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qel;
using namespace qel::test;

namespace {

// The real main window, started on a folder of two ROMs and a games list, shown and active.
class Keyboard : public testing::Test {
public:
    void SetUp() override
    {
        // The two ROM names sort ALLEYWAY.GB before TETRIS.GB, so Home in the file list lands on
        // ALLEYWAY.GB and one Down lands on TETRIS.GB; the jobs rely on that order.
        fx.app.write("KIVU.EXE", "MZ");
        roms = fx.app.mkdir("roms");
        fx.app.write("roms/ALLEYWAY.GB", "rom");
        fx.app.write("roms/TETRIS.GB", "rom");
        fx.app.write("GAMES.LST", "Tetris\r\nZelda\r\n");
        fx.start();
        fx.frontend().startup().load({});
        window().show();
        window().activateWindow();
        // Key presses go to QApplication::focusWidget(), which has no widget until the window is
        // active, so every later press would fail without this wait; a fatal failure here also
        // ends SetUp early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        window().kivuOptions()->UseKivu()->setText("KIVU.EXE");
        // Both browser lists are pointed at the roms folder after load({}), so the file list holds
        // exactly the two ROMs written above.
        rom().Dir1()->setPath(roms);
        rom().File1()->setPath(roms);
    }
    void TearDown() override
    {
        // A submenu and the menu it opened from can both be open, as after the Favorites job, so
        // popups are closed one at a time until none is active.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        window().hide();
    }

    MainWindow& window() { return fx.window(); }
    RomOptionsTab& rom() { return *window().romOptions(); }
    QTabWidget& tabs() { return *window().SSTab1(); }
    QString tabShown() { return tabs().tabText(tabs().currentIndex()); }
    QWidget* popup() { return QApplication::activePopupWidget(); }

    // A key pressed where the focus is: in an open menu, or in the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // An open menu takes the keyboard, so a key sent to the focus widget instead of the popup
        // would never reach the menu being tested.
        QWidget* to = popup() != nullptr ? popup() : QApplication::focusWidget();
        ASSERT_NE(to, nullptr) << "no widget has the focus for key " << key;
        QTest::keyClick(to, key, modifiers);
    }
    // Unlike press, this always sends to the focus widget, even when a popup is open.
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    // The file list with the focus, its first file current and selected.
    void intoFileList()
    {
        // Showing the ROM Options tab first makes the file list visible so it can take the focus;
        // Home then makes the first file, ALLEYWAY.GB, current.
        tabs().setCurrentWidget(&rom());
        rom().File1()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Home);
    }
    void openFileMenu()
    {
        press(Qt::Key_F10, Qt::ShiftModifier);
        // An ASSERT inside a helper only returns from the helper, so the job goes on; the loop in
        // the test stops on it through HasFatalFailure.
        ASSERT_EQ(popup(), window().mnuRC()) << "Shift+F10 opened no file menu";
    }

    FrontendFixture fx;
    QString roms;
};

// One job is a pair of steps: keys changes the window as a user would, then check tests what that
// left behind.
struct Job {
    const char* name;
    std::function<void(Keyboard&)> keys;  // what the user presses
    std::function<void(Keyboard&)> check; // what must then be so
};

// Each job starts where the one before left off, as a user's session does.
const QList<Job> Jobs = {
    {"Shift+F10 on the file list opens its menu at the current row; Down, Enter: the confirmed Play",
     [](Keyboard& k) {
         k.intoFileList();
         // Home put ALLEYWAY.GB first, so one Down makes TETRIS.GB current, the row the menu must
         // act on.
         k.press(Qt::Key_Down);
         ASSERT_EQ(k.rom().File1()->fileName(), "TETRIS.GB");
         k.openFileMenu();
         // The answer is queued before the key that raises the confirmation, so the message box
         // returns at once instead of waiting for input.
         k.fx.messages.answerNext(AnswerNo);
         // In the just-opened menu no entry is highlighted yet, so the first Down highlights the
         // first entry, Play.
         k.press(Qt::Key_Down);
         k.press(Qt::Key_Return);
     },
     [](Keyboard& k) {
         ASSERT_EQ(k.fx.messages.shown().size(), 1);
         EXPECT_EQ(k.fx.messages.shown()[0].text, "Run selected file: TETRIS.GB ?");
         EXPECT_EQ(k.popup(), nullptr);
     }},
    {"the same menu's Add to Favorites: Down, Down, Right into the slots, Enter on slot 1",
     [](Keyboard& k) {
         // TETRIS.GB is still the current row from the job before, and it is the file the slot
         // must receive.
         k.openFileMenu();
         k.press(Qt::Key_Down);
         k.press(Qt::Key_Down);
         k.press(Qt::Key_Right);
         ASSERT_EQ(k.popup(), k.window().mnuRCFavorite()) << "Right opened no submenu";
         // Yes lets the add go through, so the check can read the path from slot 1.
         k.fx.messages.answerNext(AnswerYes);
         k.press(Qt::Key_Return);
     },
     [](Keyboard& k) {
         ASSERT_EQ(k.fx.messages.shown().size(), 1);
         EXPECT_EQ(k.fx.messages.shown()[0].text, "Add TETRIS.GB to Favorite Slot 1 ?");
         EXPECT_EQ(k.window().favorites()->Fav(1)->text(), k.roms + "/TETRIS.GB");
     }},
    {"the menu key opens the same menu; Escape closes it and does nothing",
     [](Keyboard& k) {
         k.press(Qt::Key_Menu);
         ASSERT_EQ(k.popup(), k.window().mnuRC()) << "the menu key opened no file menu";
         k.press(Qt::Key_Escape);
     },
     [](Keyboard& k) {
         EXPECT_EQ(k.popup(), nullptr);
         // Messages are cleared before every job, so an empty list means Escape raised nothing.
         EXPECT_TRUE(k.fx.messages.shown().isEmpty());
     }},
    {"type-ahead finds a file by its first letters",
     [](Keyboard& k) {
         // Going back to ALLEYWAY.GB first means TETRIS.GB can only become current through the
         // typed letters; the focus is still in the file list from the earlier jobs.
         k.press(Qt::Key_Home);
         k.type("TE");
     },
     [](Keyboard& k) { EXPECT_EQ(k.rom().File1()->fileName(), "TETRIS.GB"); }},
    {"Ctrl+Tab from a text box shows the next tab",
     [](Keyboard& k) {
         // Traced through the next jobs, the tabs run Kivu Options (0), ROM Options (1), Favorites
         // (2) and so on to About last: Ctrl+Tab 0→1, Ctrl+PageDown 1→2, Ctrl+Shift+Tab 2→1,
         // Backtab 1→0, Ctrl+PageUp 0→last.
         k.tabs().setCurrentIndex(0);
         k.window().LastGame()->setFocus(Qt::TabFocusReason);
         k.press(Qt::Key_Tab, Qt::ControlModifier);
     },
     [](Keyboard& k) { EXPECT_EQ(k.tabShown(), "ROM Options"); }},
    {"Ctrl+PageDown shows the next tab", [](Keyboard& k) { k.press(Qt::Key_PageDown, Qt::ControlModifier); },
     [](Keyboard& k) { EXPECT_EQ(k.tabShown(), "Favorites"); }},
    {"Ctrl+Shift+Tab shows the tab before",
     [](Keyboard& k) { k.press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier); },
     [](Keyboard& k) { EXPECT_EQ(k.tabShown(), "ROM Options"); }},
    {"Ctrl+Shift+Tab as the X server reports it (Backtab)",
     [](Keyboard& k) { k.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); },
     [](Keyboard& k) { EXPECT_EQ(k.tabShown(), "Kivu Options"); }},
    {"Ctrl+PageUp before the first tab shows the last",
     [](Keyboard& k) { k.press(Qt::Key_PageUp, Qt::ControlModifier); },
     [](Keyboard& k) {
         EXPECT_EQ(k.tabShown(), "About");
         // The text box had the focus through all five tab changes, so switching tabs must never
         // have moved it.
         EXPECT_TRUE(k.window().LastGame()->hasFocus()) << "the focus left the box";
     }},
    {"Ctrl+Tab from inside a list",
     [](Keyboard& k) {
         // intoFileList shows ROM Options, so Ctrl+Tab pressed in the list must move to Favorites.
         k.intoFileList();
         k.press(Qt::Key_Tab, Qt::ControlModifier);
     },
     [](Keyboard& k) { EXPECT_EQ(k.tabShown(), "Favorites"); }},
    {"Space ticks the current game of the checklist",
     [](Keyboard& k) {
         k.tabs().setCurrentWidget(k.window().games());
         k.window().games()->List1()->setFocus(Qt::TabFocusReason);
         // Home makes row 0 current, the row Space must tick.
         k.press(Qt::Key_Home);
         k.press(Qt::Key_Space);
     },
     [](Keyboard& k) {
         // Without this, isChecked(0) would be asked of a row that does not exist.
         ASSERT_GT(k.window().games()->checklist()->rowCount(), 0);
         EXPECT_TRUE(k.window().games()->checklist()->isChecked(0)) << "Space did not tick the current game";
     }},
};

} // namespace

TEST_F(Keyboard, EveryJobCanBeDoneWithoutTheMouse)
{
    for (const Job& job : Jobs) {
        // Every failure is reported with the name of the job that was running.
        SCOPED_TRACE(job.name);
        // Clearing here means each check counts only the messages raised by its own keys.
        fx.messages.clear();
        job.keys(*this);
        job.check(*this);
        // Each job builds on the state the previous one left, so after a fatal failure, including
        // one from an ASSERT in a helper or lambda, the rest would only fail for the wrong reason.
        if (HasFatalFailure())
            return;
    }
}
