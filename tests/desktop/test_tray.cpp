/*
 * Checks the tray icon two ways: the Qt icon alone, and the icon a started front end adds and
 * answers. The TrayTest cases use a fixture whose tray records every request sent to it (Add,
 * Modify, Delete) with its record, and feeds mouse messages back through click. startWithTray
 * decides tray mode once, at the settings load of the start, so each test picks tray on or off
 * before anything else happens. After that the tests drive the window only through tray clicks,
 * the menu and the About tab, and read back visibility and the requests made.
 */
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/startupcontroller.h"
#include "desktop/qttrayicon.h"
#include "desktop/traycontroller.h"
#include "desktop/trayrules.h"
#include "reference/abouttab.h"
#include "support/frontendfixture.h"
#include "work/busy.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// ---- the Qt tray icon ----

TEST(QtTrayIcon, ActivationsStandForTheMouseMessages)
{
    // Each activation stands for a fixed number; Unknown gives 512, the same number an added
    // icon's record carries as its callback message.
    EXPECT_EQ(QtTrayIcon::mouseMessageFor(QSystemTrayIcon::Trigger), 513);
    EXPECT_EQ(QtTrayIcon::mouseMessageFor(QSystemTrayIcon::Context), 517);
    EXPECT_EQ(QtTrayIcon::mouseMessageFor(QSystemTrayIcon::DoubleClick), 515);
    EXPECT_EQ(QtTrayIcon::mouseMessageFor(QSystemTrayIcon::MiddleClick), 519);
    EXPECT_EQ(QtTrayIcon::mouseMessageFor(QSystemTrayIcon::Unknown), 512);
}

TEST(QtTrayIcon, ChangingOrRemovingAnIconThatDoesNotExistDoesNothing)
{
    QtTrayIcon tray;
    TrayIconData data;
    // Modify and Delete on a tray that never had Add, and a second Delete, must return quietly;
    // reaching SUCCEED is the whole check.
    tray.request(TrayRequest::Modify, data);
    tray.request(TrayRequest::Delete, data);
    tray.request(TrayRequest::Delete, data);
    SUCCEED();
}

// ---- the icon on a started window ----

class TrayTest : public ::testing::Test {
protected:
    void startWithTray(int inTray)
    {
        // The hooks are set after fixture.start and before load, so loadSettings runs inside load
        // and sets InTray just where the start reads its settings; saveSettings does nothing, so
        // no setting is written.
        fixture.start();
        StartupController& startup = fixture.frontend().startup();
        startup.loadSettings = [this, inTray] { window().about()->InTray()->setValue(inTray); };
        startup.saveSettings = [] {};
        startup.load({});
    }
    MainWindow& window() { return fixture.window(); }
    QMenu* menu() { return window().mnuPopUp(); }

    test::FrontendFixture fixture;
};

TEST_F(TrayTest, AddingTheIconFillsTheRecord)
{
    startWithTray(1);

    // With tray mode on, the start makes exactly one request, an Add.
    ASSERT_EQ(fixture.tray.requests().size(), 1);
    const TrayIconData& data = fixture.tray.requests()[0].data;
    EXPECT_EQ(fixture.tray.requests()[0].request, TrayRequest::Add);
    EXPECT_EQ(data.cbSize, 88u);
    // The window handle in the record is Picture1's address, not the main window's.
    EXPECT_EQ(data.hWnd, reinterpret_cast<quintptr>(window().Picture1()));
    EXPECT_EQ(data.uID, 1u);
    EXPECT_EQ(data.uFlags, 7u);
    EXPECT_EQ(data.uCallbackMessage, 512u);
    EXPECT_EQ(data.szTip, trayTip());
    ASSERT_FALSE(window().Picture1()->pixmap().isNull());
    // The icon sent, the window's own icon and Picture1's picture must be one image when drawn at
    // 32 by 32.
    EXPECT_EQ(data.hIcon.pixmap(32, 32).toImage(), window().Picture1()->pixmap().toImage());
    EXPECT_EQ(window().windowIcon().pixmap(32, 32).toImage(), window().Picture1()->pixmap().toImage());
    EXPECT_EQ(fixture.frontend().tray().trayIconData().szTip, trayTip());
}

TEST_F(TrayTest, WithoutTrayModeTheRecordStaysEmptyAndTheIconNeverActs)
{
    startWithTray(0);
    EXPECT_FALSE(window().about()->SendTray()->isEnabled());
    // Off, the record is never filled: cbSize stays 0 and the tip stays 64 NUL bytes.
    EXPECT_EQ(fixture.frontend().tray().trayIconData().cbSize, 0u);
    EXPECT_EQ(fixture.frontend().tray().trayIconData().szTip, QByteArray(64, '\0'));
    EXPECT_TRUE(fixture.tray.requests().isEmpty());
}

TEST_F(TrayTest, LeftPressesShowWithTheFocusThenHide)
{
    startWithTray(1);
    ASSERT_FALSE(window().isVisible());

    // A first left press shows and activates the window and sends a Modify; a second hides it, and
    // the icon stays.
    fixture.tray.click(TrayMouse::LeftDown);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_EQ(fixture.tray.requestKinds(), (QList<TrayRequest>{TrayRequest::Add, TrayRequest::Modify}));
    EXPECT_EQ(fixture.tray.shown().szTip, trayTip());

    fixture.tray.click(TrayMouse::LeftDown);
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(fixture.tray.hasIcon());
}

TEST_F(TrayTest, EachMouseMessageDoesWhatTheTableSays)
{
    struct Case {
        int message;
        bool togglesWindow;
        bool opensMenu;
    };
    const QList<Case> table = {
        {TrayMouse::Move, false, false},       {TrayMouse::LeftDown, true, false},
        {TrayMouse::LeftUp, false, false},     {TrayMouse::LeftDoubleClick, false, false},
        {TrayMouse::RightDown, false, false},  {TrayMouse::RightUp, false, true},
        {TrayMouse::MiddleDown, false, false},
    };
    startWithTray(1);
    // The rows run in order on one window, so wasVisible carries each row's result into the next;
    // the menu is hidden after every row so each starts closed. Only LeftDown toggles and only
    // RightUp opens the menu.
    for (const Case& c : table) {
        SCOPED_TRACE(c.message);
        const bool wasVisible = window().isVisible();
        fixture.tray.click(c.message, QPoint(40, 30));
        EXPECT_EQ(window().isVisible() != wasVisible, c.togglesWindow);
        EXPECT_EQ(menu()->isVisible(), c.opensMenu);
        menu()->hide();
    }
}

TEST_F(TrayTest, TheMenuOpensAtTheMouseWithExitAsItsBoldDefault)
{
    startWithTray(1);
    fixture.tray.click(TrayMouse::RightUp, QPoint(40, 30));

    ASSERT_TRUE(menu()->isVisible());
    EXPECT_EQ(menu()->defaultAction(), window().mnuExit());
    EXPECT_TRUE(window().mnuExit()->font().bold());
    // The menu may be moved to fit the screen, so it passes if it covers the click point or starts
    // at it.
    EXPECT_TRUE(menu()->geometry().contains(QPoint(40, 30)) || menu()->pos() == QPoint(40, 30));

    // "Exit" unloads the hidden window and removes the icon.
    window().mnuExit()->trigger();
    menu()->hide();
    EXPECT_TRUE(fixture.frontend().startup().isUnloaded());
    EXPECT_FALSE(fixture.tray.hasIcon());
}

// While QEL waits for a child or runs long work.
TEST_F(TrayTest, ClicksWhileQelIsBusyAreIgnored)
{
    startWithTray(1);
    // Each Busy lives only for one pass of the loop; once the loop ends nothing is busy, so the
    // last left press shows the window.
    for (const Busy::Reason reason : {Busy::Reason::Child, Busy::Reason::LongWork}) {
        const Busy busy(reason);
        fixture.tray.click(TrayMouse::LeftDown);
        fixture.tray.click(TrayMouse::RightUp);
    }
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_EQ(fixture.tray.requestKinds(), QList<TrayRequest>{TrayRequest::Add});

    fixture.tray.click(TrayMouse::LeftDown);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(TrayTest, SendToTrayHidesTheWindowAndKeepsTheIcon)
{
    startWithTray(1);
    fixture.tray.click(TrayMouse::LeftDown);
    ASSERT_TRUE(window().isVisible());
    // A copy of the record as shown before Send to Tray, so its tip and icon can be compared
    // afterwards.
    const TrayIconData before = fixture.tray.shown();

    QTest::mouseClick(window().about()->SendTray(), Qt::LeftButton);

    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(fixture.tray.requestKinds().last(), TrayRequest::Modify);
    EXPECT_TRUE(fixture.tray.hasIcon());
    EXPECT_EQ(fixture.tray.shown().szTip, before.szTip);
    EXPECT_EQ(fixture.tray.shown().hIcon.pixmap(32, 32).toImage(), before.hIcon.pixmap(32, 32).toImage());

    // The icon brings it back.
    fixture.tray.click(TrayMouse::LeftDown);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(TrayTest, AWindowHiddenWhileMinimisedComesBackNormal)
{
    startWithTray(1);
    fixture.tray.click(TrayMouse::LeftDown);
    // Minimised and then hidden from the tray, the window must come back in its normal state.
    window().showMinimized();
    fixture.tray.click(TrayMouse::LeftDown);
    ASSERT_FALSE(window().isVisible());

    fixture.tray.click(TrayMouse::LeftDown);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().isMinimized());
}

TEST_F(TrayTest, TickingInTrayDuringARunChangesNothingUntilTheNextStart)
{
    startWithTray(0);
    // The click changes the value to 1, yet Send to Tray stays disabled and no request is made:
    // tray mode is read only at the start.
    window().about()->InTray()->click();
    ASSERT_EQ(window().about()->InTray()->value(), 1);

    EXPECT_FALSE(window().about()->SendTray()->isEnabled());
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(fixture.tray.requests().isEmpty());
}

} // namespace
