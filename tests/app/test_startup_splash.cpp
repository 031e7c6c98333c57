#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/signalwatcher.h"
#include "app/splash.h"
#include "app/startupcontroller.h"
#include "reference/abouttab.h"
#include "support/frontendfixture.h"
#include "support/scopedenv.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace qel;
using qel::test::ScopedEnv;

namespace {

// ---- the splash ----

TEST(Splash, ShowsProductPlatformAndVersionWithoutATitleBar)
{
    ScopedEnv time("QEL_SPLASH_MS", QByteArray());
    Splash splash;

    EXPECT_EQ(splash.objectName(), "frmSplash");
    EXPECT_EQ(splash.lblProductName()->text(), "QEL");
    EXPECT_EQ(splash.lblVersion()->text(), "Version 4.0.0");
    EXPECT_EQ(splash.lblPlatform()->text(), "Linux");
    EXPECT_FALSE(splash.lblCopyright()->text().isEmpty());
    EXPECT_FALSE(splash.imgLogo()->pixmap().isNull());
    EXPECT_TRUE(splash.Frame1()->title().isEmpty());
    EXPECT_EQ(splash.Timer1()->interval(), 2000);
    EXPECT_TRUE(splash.Timer1()->isActive());
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen); // no taskbar button
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_GE(splash.width(), 352);
    EXPECT_GE(splash.height(), 143);
}

TEST(Splash, DisplayTimeIsTwoSecondsUnlessTheTestsAskForAnother)
{
    const QList<QPair<QByteArray, int>> cases = {
        {QByteArray(), 2000}, {"0", 0}, {"150", 150}, {"soon", 2000}, {"-5", 2000}};
    for (const auto& [value, ms] : cases) {
        ScopedEnv time("QEL_SPLASH_MS", value);
        EXPECT_EQ(Splash::displayTime(), ms) << value.constData();
    }
}

TEST(Splash, CannotBeDismissedAndClosesItselfWhenItsTimeIsUp)
{
    ScopedEnv time("QEL_SPLASH_MS", "300");
    Splash splash;
    QSignalSpy finished(&splash, &Splash::finished);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));

    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_Return);
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_FALSE(splash.close());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(finished.count(), 0);

    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1()->isActive());
    QTest::qWait(400);
    EXPECT_EQ(finished.count(), 1);
}

// ---- the program's run ----

class ProgramTest : public ::testing::Test {
protected:
    ScopedEnv time{"QEL_SPLASH_MS", "0"};
    test::FrontendFixture fixture;
    QString iniPath() const { return fixture.settings.filePath(); }
};

TEST_F(ProgramTest, TheSplashComesFirstThenTheMainWindowLoads)
{
    ScopedEnv visible("QEL_SPLASH_MS", "100");
    fixture.settings.write("Options", "InTray", "0");
    Program program(fixture.services(), {"/roms/none.zip"});
    QSignalSpy created(&program, &Program::frontendCreated);
    program.start();
    QPointer<Splash> splash = program.splash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(program.frontend(), nullptr);

    ASSERT_TRUE(created.wait(5000));
    ASSERT_NE(program.frontend(), nullptr);
    MainWindow& window = program.frontend()->window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.about()->AppTitle()->text(), "QEL");
    EXPECT_EQ(program.frontend()->startup().argument(), "/roms/none.zip");
    QTest::qWait(50);
    EXPECT_TRUE(splash.isNull()); // gone for good
}

TEST_F(ProgramTest, AnEndRequestedDuringTheSplashEndsWithoutLoadingOrSaving)
{
    // Long enough that a loaded machine cannot let the splash run out before
    // the end request; the request must stop it all the same.
    ScopedEnv slow("QEL_SPLASH_MS", "3000");
    Program program(fixture.services(), {});
    QSignalSpy ended(&program, &Program::ended);
    program.start();
    program.requestEnd();

    EXPECT_EQ(ended.count(), 1);
    QTest::qWait(400);
    EXPECT_EQ(program.frontend(), nullptr);
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(ProgramTest, AnEndRequestedLaterClosesTheWindowWithTheExitSave)
{
    Program program(fixture.services(), {});
    QSignalSpy created(&program, &Program::frontendCreated);
    QSignalSpy ended(&program, &Program::ended);
    program.start();
    ASSERT_TRUE(created.count() == 1 || created.wait(5000));
    program.frontend()->window().about()->InTray()->setValue(1);

    program.requestEnd();
    program.requestEnd();

    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(program.frontend()->window().isVisible());
    EXPECT_EQ(fixture.settings.read("Options", "InTray"), "1");
}

// ---- termination signals ----

void earlierHandler(int) {}

TEST(SignalWatcher, TurnsTerminationSignalsIntoEventsAndPutsTheOldHandlersBack)
{
    struct sigaction earlier = {};
    earlier.sa_handler = earlierHandler;
    struct sigaction before = {};
    ::sigaction(SIGTERM, &earlier, &before);
    // Caught whatever the test runner's own start ignored (a runner under nohup, say).
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    struct sigaction interruptBefore = {};
    struct sigaction hangUpBefore = {};
    ::sigaction(SIGINT, &standard, &interruptBefore);
    ::sigaction(SIGHUP, &standard, &hangUpBefore);
    {
        SignalWatcher watcher;
        ASSERT_TRUE(watcher.isWatching());
        QSignalSpy requested(&watcher, &SignalWatcher::terminationRequested);

        // They arrive while the program is busy; none ends it. A hang-up is a request to end too.
        ::raise(SIGTERM);
        ::raise(SIGINT);
        ::raise(SIGHUP);
        EXPECT_EQ(requested.count(), 0);
        EXPECT_TRUE(requested.wait(5000));
        for (int i = 0; i < 2 && requested.count() < 3; ++i)
            requested.wait(1000);
        ASSERT_EQ(requested.count(), 3);
        EXPECT_EQ(requested[0][0].toInt(), SIGTERM);
        EXPECT_EQ(requested[1][0].toInt(), SIGINT);
        EXPECT_EQ(requested[2][0].toInt(), SIGHUP);
    }
    struct sigaction after = {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, &earlierHandler);
    ::sigaction(SIGTERM, &before, nullptr);
    ::sigaction(SIGINT, &interruptBefore, nullptr);
    ::sigaction(SIGHUP, &hangUpBefore, nullptr);
}

// "nohup QEL": a signal that whoever started the program ignores stays ignored.
TEST(SignalWatcher, LeavesAnIgnoredSignalIgnored)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ::sigaction(SIGHUP, &ignore, &before);
    {
        SignalWatcher watcher;
        ASSERT_TRUE(watcher.isWatching());
        struct sigaction during = {};
        ::sigaction(SIGHUP, nullptr, &during);
        EXPECT_EQ(during.sa_handler, SIG_IGN);
        ::sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after = {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &before, nullptr);
}

} // namespace
