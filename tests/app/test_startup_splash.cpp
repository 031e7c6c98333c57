/*
 * Tests the splash window and the order of the program's start-up around it. The first tests cover
 * the splash on its own: its labels and window kind, how QEL_SPLASH_MS sets its display time, that
 * it refuses to be dismissed, and that it emits finished exactly once when its timer runs out. The
 * ProgramTest cases drive Program from start() to the end. They check that the splash shows before
 * any frontend exists, and that the main window appears with the command-line argument once
 * frontendCreated is emitted. They also check what happens when requestEnd() comes during the
 * splash, after loading, or while a message box of the exit save is waiting.
 */
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/program.h"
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

using namespace qel;
using qel::test::ScopedEnv;

namespace {

// ---- the splash ----

TEST(Splash, ShowsProductPlatformAndVersionWithoutATitleBar)
{
    // An empty value leaves the default display time in force, as the empty case of the next test
    // shows, so the checks below do not depend on the runner's environment.
    ScopedEnv time("QEL_SPLASH_MS", QByteArray());
    Splash splash;

    EXPECT_EQ(splash.objectName(), "frmSplash");
    EXPECT_EQ(splash.lblProductName()->text(), "QEL");
    EXPECT_EQ(splash.lblVersion()->text(), "Version 4.0.0");
    EXPECT_EQ(splash.lblPlatform()->text(), "Linux");
    EXPECT_FALSE(splash.lblCopyright()->text().isEmpty());
    EXPECT_FALSE(splash.imgLogo()->pixmap().isNull());
    EXPECT_TRUE(splash.Frame1()->title().isEmpty());
    // 2000 ms is the default display time, the same value the empty and unparsable cases below
    // resolve to.
    EXPECT_EQ(splash.Timer1()->interval(), 2000);
    EXPECT_TRUE(splash.Timer1()->isActive());
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen); // no taskbar button
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Only lower bounds: font and style differences may enlarge the laid-out form but never shrink
    // it below its designed size.
    EXPECT_GE(splash.width(), 352);
    EXPECT_GE(splash.height(), 143);
}

TEST(Splash, DisplayTimeIsTwoSecondsUnlessTheTestsAskForAnother)
{
    // Zero and positive numbers are taken as given; a non-number ("soon") or a negative value
    // ("-5") falls back to the 2000 ms default. Zero is accepted, which is what lets ProgramTest
    // skip the wait.
    const QList<QPair<QByteArray, int>> cases = {
        {QByteArray(), 2000}, {"0", 0}, {"150", 150}, {"soon", 2000}, {"-5", 2000}};
    for (const auto& [value, ms] : cases) {
        ScopedEnv time("QEL_SPLASH_MS", value);
        // Streaming the value names the failing case in the test output.
        EXPECT_EQ(Splash::displayTime(), ms) << value.constData();
    }
}

TEST(Splash, CannotBeDismissedAndClosesItselfWhenItsTimeIsUp)
{
    // Short enough that finished arrives well inside the 5000 ms wait below.
    ScopedEnv time("QEL_SPLASH_MS", "300");
    Splash splash;
    QSignalSpy finished(&splash, &Splash::finished);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));

    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_Return);
    QTest::mouseClick(&splash, Qt::LeftButton);
    // close() returns false because the splash ignores the close request, just as it ignores the
    // keys and the click above.
    EXPECT_FALSE(splash.close());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(finished.count(), 0);

    // wait() returns as soon as the signal is emitted, so the 5000 ms is only an upper bound.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1()->isActive());
    // Waiting longer than another full display time (400 > 300 ms) shows the timer does not fire
    // again and finished stays at one emission.
    QTest::qWait(400);
    EXPECT_EQ(finished.count(), 1);
}

// ---- the program's run ----

class ProgramTest : public ::testing::Test {
protected:
    // A display time of zero makes every test's splash end at once, unless the test sets its own
    // ScopedEnv, which overrides this one for its scope.
    ScopedEnv time{"QEL_SPLASH_MS", "0"};
    test::FrontendFixture fixture;
    // Where the settings would be saved; used to prove that nothing was written.
    QString iniPath() const { return fixture.settings.filePath(); }
};

TEST_F(ProgramTest, TheSplashComesFirstThenTheMainWindowLoads)
{
    // Long enough that a loaded machine (a sanitizer build beside other work) cannot let the
    // splash run out while it is being shown.
    ScopedEnv visible("QEL_SPLASH_MS", "1000");
    fixture.settings.write("Options", "InTray", "0");
    Program program(fixture.services(), {"/roms/none.zip"});
    QSignalSpy created(&program, &Program::frontendCreated);
    program.start();
    // QPointer becomes null once the splash is deleted, which the final check relies on.
    QPointer<Splash> splash = program.splash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    // No frontend is created while the splash is still showing.
    EXPECT_EQ(program.frontend(), nullptr);

    ASSERT_TRUE(created.wait(5000));
    ASSERT_NE(program.frontend(), nullptr);
    MainWindow& window = program.frontend()->window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.about()->AppTitle()->text(), "QEL");
    // The argument reaches the start-up controller as given, even though a .zip ending does not
    // launch.
    EXPECT_EQ(program.frontend()->startup().argument(), "/roms/none.zip");
    // Lets queued events run so the splash's deletion can take place.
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
    // Requested right after start(), while the splash is still up.
    program.requestEnd();

    // ended is counted without waiting: the request ends the program synchronously.
    EXPECT_EQ(ended.count(), 1);
    // Waiting past the point the splash would have ended shows that loading never begins
    // afterwards and no settings file is created.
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
    // With a zero display time the frontend may already exist when start() returns, so the count
    // is checked before waiting.
    ASSERT_TRUE(created.count() == 1 || created.wait(5000));
    // A changed value that only the exit save would write to the settings.
    program.frontend()->window().about()->InTray()->setValue(1);

    program.requestEnd();
    // A repeated request is absorbed: ended is still emitted once.
    program.requestEnd();

    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(program.frontend()->window().isVisible());
    EXPECT_EQ(fixture.settings.read("Options", "InTray"), "1");
}

// At a logout nobody answers a box of the exit save: a request to end while it waits ends the
// program, and what it said is on standard error too.
TEST_F(ProgramTest, AnEndRequestedWhileABoxOfTheExitSaveWaitsEndsTheProgram)
{
    Program program(fixture.services(), {});
    QSignalSpy created(&program, &Program::frontendCreated);
    QSignalSpy ended(&program, &Program::ended);
    program.start();
    ASSERT_TRUE(created.count() == 1 || created.wait(5000));
    // Makes the exit save fail so that it shows a message box.
    fixture.startEntry.failure = "The entry that starts QEL with the desktop could not be written.";
    int endedWhileShown = -1;
    // Runs while the box is up, standing in for the request a logout delivers.
    fixture.messages.whileShown = [&](const QString&) {
        program.requestEnd();
        // Recording the count at this moment proves the program ended while the box was still
        // waiting.
        endedWhileShown = int(ended.count());
    };

    testing::internal::CaptureStderr();
    program.frontend()->window().close();
    const std::string said = testing::internal::GetCapturedStderr();

    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].text, fixture.startEntry.failure);
    EXPECT_EQ(endedWhileShown, 1);
    EXPECT_EQ(ended.count(), 1);
    // The message is also printed with a "qel: " prefix and a trailing newline.
    EXPECT_NE(said.find("qel: " + fixture.startEntry.failure.toStdString() + "\n"), std::string::npos)
        << said;
}

} // namespace
