// The widget-free parts of the start-up: the command-line argument, the start-up
// error handler and the termination signals.
#include "app/commandargument.h"
#include "app/signalwatcher.h"
#include "app/startuperror.h"
#include "files/filenames.h"
#include "support/fakemessagebox.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>

// Declared only so that a null QWidget pointer can be passed to requiredControl below.
class QWidget;

using namespace qel;

namespace {

// Expected title of every error box the start-up shows.
const QString kErrorTitle = QStringLiteral("QEL (Error)");

// ---- the command-line argument ----

struct ArgumentCase {
    // The words as the shell passes them after the program name.
    QStringList words;
    QString argument;
    bool launches;
};

class CommandArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandArgumentTest, IsTakenWholeAndLaunchedOnlyForGameEndingsInAnyCase)
{
    const ArgumentCase& c = GetParam();
    EXPECT_EQ(commandArgument(c.words), c.argument);
    // The launch decision is made on the joined argument, not on the separate words.
    EXPECT_EQ(launchesAtStartup(c.argument), c.launches);
}

// The endings gb, cgb, gbc, sgb and rts launch in any letter case, and a bare "gb" launches too. A
// trailing quote, a trailing blank from an empty last word, or any other ending does not. The
// argument itself is never altered: quotes stay, and split words are joined with single blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandArgumentTest,
    ::testing::Values(ArgumentCase{{}, "", false},
                      ArgumentCase{{"c:\\games\\puzzle.sgb"}, "c:\\games\\puzzle.sgb", true},
                      ArgumentCase{{"/roms/Tetris.gb"}, "/roms/Tetris.gb", true},
                      ArgumentCase{{"/roms/zelda.cgb"}, "/roms/zelda.cgb", true},
                      ArgumentCase{{"/roms/zelda.gBc"}, "/roms/zelda.gBc", true},
                      ArgumentCase{{"/roms/mario.rts"}, "/roms/mario.rts", true},
                      // Split by the shell at blanks: joined again with one blank.
                      ArgumentCase{{"/roms/Super", "Mario", "Land.gb"}, "/roms/Super Mario Land.gb", true},
                      ArgumentCase{{"\"/roms/tetris.gb\""}, "\"/roms/tetris.gb\"", false},
                      ArgumentCase{{"/roms/tetris.zip"}, "/roms/tetris.zip", false},
                      ArgumentCase{{"/roms/mario.rt1"}, "/roms/mario.rt1", false},
                      ArgumentCase{{"/roms/tetris.gb", ""}, "/roms/tetris.gb ", false},
                      // upper-cased for the decision only: "ſ" and "ı" are no "S" and "I"
                      ArgumentCase{{"/roms/ﬁnal ſpace.gbc"}, "/roms/ﬁnal ſpace.gbc", true},
                      ArgumentCase{{"/roms/game.rtſ"}, "/roms/game.rtſ", false},
                      ArgumentCase{{"gb"}, "gb", true}));

TEST(CommandArgument, ARelativePathIsTakenFromTheStartFolder)
{
    // A folder name made from raw bytes through fs::decodeName, to show such a name passes through
    // the join unchanged.
    const QString raw = fs::decodeName(QByteArray("r\xe9ms"));
    // Taken together, the cases show the rules: "." and doubled slashes are dropped, leading ".."
    // climbs the start folder but stops at "/", a trailing slash is kept, and absolute or empty
    // arguments come back as they are.
    const struct {
        QString argument;
        QString startFolder;
        QString path;
    } cases[] = {
        {"tetris.gb", "/home/ann/roms", "/home/ann/roms/tetris.gb"},
        {"./tetris.gb", "/home/ann/roms", "/home/ann/roms/tetris.gb"},
        {"roms//./Tetris.gb", "/home/ann", "/home/ann/roms/Tetris.gb"},
        {"-x.gb", "/home/ann/roms", "/home/ann/roms/-x.gb"},
        {"my game.gb", "/home/ann/roms", "/home/ann/roms/my game.gb"},
        {"../../tetris.gb", "/home/ann/roms", "/home/tetris.gb"},
        {"../../../../tetris.gb", "/home/ann", "/tetris.gb"},
        // After a name, ".." stays: that name may be a link to another folder.
        {"link/../tetris.gb", "/home/ann", "/home/ann/link/../tetris.gb"},
        {"tetris.gb", "/", "/tetris.gb"},
        {"pok\u00e9mon.gb", "/home/ann/" + raw, "/home/ann/" + raw + "/pok\u00e9mon.gb"},
        {"roms/", "/home/ann", "/home/ann/roms/"},
        {"/roms/tetris.gb", "/home/ann", "/roms/tetris.gb"},
        {"", "/home/ann", ""},
        // Where QEL started is unknown: nothing better than the path as it came.
        {"tetris.gb", "", "tetris.gb"},
    };
    for (const auto& c : cases) {
        // Labels each failing expectation with its argument and start folder.
        SCOPED_TRACE((c.argument + " in " + c.startFolder).toStdString());
        EXPECT_EQ(fromStartFolder(c.argument, c.startFolder), c.path);
    }
}

// ---- the start-up error handler ----

TEST(StartupErrorMessage, ShowsTheFixedTextsByNumber)
{
    // Code 339 has its own fixed text and ignores the description; codes 364 and 383 show nothing.
    // Every other code is formatted as "Error Code: N" and the description, separated by a
    // carriage return.
    EXPECT_EQ(startupErrorMessage(339, "anything"),
              std::optional<QString>("Required controls not correctly registered or found"));
    EXPECT_EQ(startupErrorMessage(364, "anything"), std::nullopt);
    EXPECT_EQ(startupErrorMessage(383, "anything"), std::nullopt);
    EXPECT_EQ(
        startupErrorMessage(68, "Drive /media/usb is not available."),
        std::optional<QString>("Error Code: 68\rError Description: Drive /media/usb is not available."));
}

struct StepCase {
    const char* name;
    std::function<void()> step;
    QString shownText; // empty: nothing shown
};

// runStartupStep returns true only when the step succeeds; every failure is caught so start-up can
// carry on. Each reported failure is one box with style 16 and kErrorTitle. WindowClosed and
// ReadOnlyProperty are swallowed silently. A missing control gets the fixed code-339 text,
// std::runtime_error becomes code 51, std::out_of_range code 9, and std::bad_alloc code 7 with a
// fixed out-of-memory text.
TEST(RunStartupStep, ReportsEachKindOfFailureAndCarriesOn)
{
    // Not derived from std::exception, so it reaches only the catch-all branch.
    struct Custom {};
    const QList<StepCase> cases = {
        {"succeeds", [] {}, ""},
        {"startup error",
         [] { throw StartupError(StartupError::TypeMismatch, "VolSlider is not a number."); },
         "Error Code: 13\rError Description: VolSlider is not a number."},
        {"missing control", [] { requiredControl(static_cast<QWidget*>(nullptr), "AppTitle"); },
         "Required controls not correctly registered or found"},
        {"closed window", [] { throw StartupError(StartupError::WindowClosed, "closed"); }, ""},
        {"read-only property", [] { throw StartupError(StartupError::ReadOnlyProperty, "read-only"); }, ""},
        {"standard exception", [] { throw std::runtime_error("The settings file cannot be read."); },
         "Error Code: 51\rError Description: The settings file cannot be read."},
        {"out of range", [] { throw std::out_of_range("slot 7"); },
         "Error Code: 9\rError Description: slot 7"},
        {"out of memory", [] { throw std::bad_alloc(); },
         "Error Code: 7\rError Description: Out of memory. Close other programs and start QEL again."},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake per case, so shown() holds only what this step produced.
        test::FakeMessageBox messages;
        const bool ok = runStartupStep(messages, c.step);
        EXPECT_EQ(ok, QString(c.name) == "succeeds");
        if (c.shownText.isEmpty()) {
            EXPECT_TRUE(messages.shown().isEmpty());
        } else {
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.shown()[0].text, c.shownText);
            EXPECT_EQ(messages.shown()[0].style, 16);
            EXPECT_EQ(messages.shown()[0].title, kErrorTitle);
        }
    }

    // An exception of unknown type is reported under code 51 with a generic text.
    test::FakeMessageBox messages;
    runStartupStep(messages, [] { throw Custom{}; });
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(
        messages.shown()[0].text.startsWith("Error Code: 51\rError Description: An unexpected failure"));
}

// ---- termination signals ----

void earlierHandler(int) {}

TEST(SignalWatcher, TurnsTerminationSignalsIntoEventsAndPutsTheOldHandlersBack)
{
    // A handler of the test's own, installed so that its restoration can be checked after the
    // watcher is destroyed.
    struct sigaction earlier = {};
    earlier.sa_handler = earlierHandler;
    struct sigaction before = {};
    ::sigaction(SIGTERM, &earlier, &before);
    // Caught whatever the test runner's own start ignored (a runner under nohup, say).
    struct sigaction standard = {};
    // SIGINT and SIGHUP are reset to the default because the watcher leaves an ignored signal
    // ignored, as the next test shows.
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
        // raise() delivers the signals at once, but none is emitted yet: the emissions come later
        // from the event loop.
        EXPECT_EQ(requested.count(), 0);
        // wait() runs the event loop that turns the pending signals into emissions.
        EXPECT_TRUE(requested.wait(5000));
        // The three may be emitted in separate batches, so up to two more waits collect the rest.
        for (int i = 0; i < 2 && requested.count() < 3; ++i)
            requested.wait(1000);
        ASSERT_EQ(requested.count(), 3);
        // Emissions keep the order in which the signals were raised, each carrying its signal
        // number.
        EXPECT_EQ(requested[0][0].toInt(), SIGTERM);
        EXPECT_EQ(requested[1][0].toInt(), SIGINT);
        EXPECT_EQ(requested[2][0].toInt(), SIGHUP);
    }
    struct sigaction after = {};
    ::sigaction(SIGTERM, nullptr, &after);
    // Leaving the scope destroyed the watcher, which put back the handler that was there before
    // it.
    EXPECT_EQ(after.sa_handler, &earlierHandler);
    ::sigaction(SIGTERM, &before, nullptr);
    ::sigaction(SIGINT, &interruptBefore, nullptr);
    ::sigaction(SIGHUP, &hangUpBefore, nullptr);
}

// "nohup QEL": a signal that whoever started the program ignores stays ignored.
TEST(SignalWatcher, LeavesAnIgnoredSignalIgnored)
{
    // SIGHUP is ignored before the watcher starts, as nohup would leave it.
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
        // SIGTERM is still taken over, so the watcher is active for signals that were not ignored.
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after = {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &before, nullptr);
}

} // namespace
