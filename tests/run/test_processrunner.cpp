/*
 * Tests of SystemProcessRunner that start a fake program in a temporary folder and read back what
 * it recorded: which program ran, with which words, in which folder, and what input it got.
 * Commands reach the runner in two ways: run takes one command line and splits it into words,
 * while plan and planAndRun take a ProgramCall naming the program, its arguments and a file or
 * folder argument. The tests cover lookup without regard to case, lookup on PATH, Windows programs
 * run through wine, and programs that are refused or fail to start. Most tests also check that
 * Busy's Child reason is clear once the call returns.
 */
#include "run/processrunner.h"
#include "work/busy.h"

#include "support/descriptors.h"
#include "support/launchfixture.h"
#include "support/printers.h"
#include "support/programheaders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace qel;

namespace {

class ProcessRunnerTest : public ::testing::Test {
protected:
    // Each start of the fake adds one entry to the record file, so the list's size is the number
    // of children that really ran; one run gives 1, two runs give 2.
    QList<test::FakeKivuRecord> records() const { return test::FakeKivuRecord::readAll(record); }

    // Members are built in the order they are declared: record needs dir, recordEnv needs record,
    // so this order must stay.
    test::ScopedCurrentFolder keepFolder;
    test::TempFolder dir;
    QString record = dir.filePath("record");
    // The variable is set in this process and the child inherits it; that is how the fake finds
    // the file it writes to.
    test::ScopedEnv recordEnv{"QEL_FAKE_KIVU_RECORD", record.toLocal8Bit()};
    SystemProcessRunner runner;
};

// Points one of the program's standard streams at a file for as long as it lives.
class RedirectedStream {
public:
    // The stream stays pointed at the file until the object is destroyed, so a scope decides how
    // long it lasts.
    RedirectedStream(int stream, const QString& file, int flags) : m_stream(stream)
    {
        // Flushing first sends output already buffered in stdio to the old target, not to the
        // file.
        std::fflush(nullptr);
        // The duplicate keeps the original target open, so the destructor can put it back.
        m_saved = dup(stream);
        // The mode 0644 only matters when flags include O_CREAT, as the output redirection does.
        const int fd = open(file.toLocal8Bit().constData(), flags, 0644);
        dup2(fd, stream);
        // After dup2 the stream holds the file on its own, so this extra descriptor is not needed.
        close(fd);
    }
    ~RedirectedStream()
    {
        // Flushing again here makes anything the test printed reach the file before the stream is
        // switched back.
        std::fflush(nullptr);
        dup2(m_saved, m_stream);
        close(m_saved);
    }

private:
    int m_stream;
    int m_saved;
};

} // namespace

TEST_F(ProcessRunnerTest, FindsTheProgramWithoutRegardToCaseAndPassesTheWords)
{
    test::installFakeKivu(dir, "My Emu/kivu.exe");
    const QString folder = dir.filePath("MY EMU");

    // "MY EMU" finds "My Emu" and "KIVU" finds kivu.exe. The quoted words are unquoted, and x"y z"
    // joins into one word, "xy z".
    runner.run(folder + "/KIVU -gb \"/A B/C.GB\" x\"y z\"");

    const auto got = records();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].program, dir.filePath("My Emu/kivu.exe"));
    EXPECT_EQ(got[0].arguments, QStringList({"-gb", "/A B/C.GB", "xy z"}));
}

TEST_F(ProcessRunnerTest, AKnownProgramGetsItsArgumentsAsTheyAre)
{
    const QString program = test::installFakeKivu(dir, "my games/KIVU.EXE");
    // decoys that splitting "<folder>/my games/KIVU.EXE ..." again would run
    test::installFakeKivu(dir, "my");
    test::installFakeKivu(dir, "MY.EXE");
    const QString game = dir.write("roms/A \"B\" C.gb");

    // The program path has a space in it. If it were split again, the decoys "my" or MY.EXE would
    // run instead of KIVU.EXE.
    EXPECT_EQ(runner.planAndRun({.program = program,
                                 .arguments = {"-crc", "two words", ""},
                                 .fileArgument = game,
                                 .commandText = "shown only"}),
              QString());

    const auto got = records();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].program, program);
    // Arguments pass through as given, the empty one included, and the file argument comes last.
    // The fake records the game file canonically.
    EXPECT_EQ(got[0].arguments, QStringList({"-crc", "two words", "", game}));
    EXPECT_EQ(got[0].gameFile, test::canonical(game));
}

TEST_F(ProcessRunnerTest, AKnownProgramThatIsNotThereRunsNothing)
{
    test::installFakeKivu(dir, "my");
    // The three cases are a missing file, a folder, and an empty name. Each must say " not found",
    // and none may fall back to the decoy "my".
    for (const QString& program : {dir.filePath("my games/KIVU.EXE"), dir.filePath("my games"), QString()})
        EXPECT_TRUE(
            runner
                .planAndRun(
                    {.program = program, .arguments = {"-gb"}, .fileArgument = dir.filePath("roms/a.gb")})
                .endsWith(" not found"));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_FALSE(Busy::isBusyWith(Busy::Reason::Child));
}

TEST_F(ProcessRunnerTest, TheChildInheritsCurrentFolderEnvironmentAndStreams)
{
    test::installFakeKivu(dir, "kivu/KIVU.EXE");
    const QString work = dir.mkdir("work");
    QDir::setCurrent(work);
    dir.write("input", "typed at the terminal");
    test::ScopedEnv readInput("QEL_FAKE_KIVU_READ_INPUT", "1");
    test::ScopedEnv output("QEL_FAKE_KIVU_OUTPUT", "written by the child");
    {
        RedirectedStream in(0, dir.filePath("input"), O_RDONLY);
        RedirectedStream out(1, dir.filePath("output"), O_WRONLY | O_CREAT | O_TRUNC);
        runner.run(dir.filePath("kivu/KIVU.EXE"));
    }

    const auto got = records(); // found through the inherited environment
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].folder, test::canonical(work));
    EXPECT_EQ(got[0].input, QString("typed at the terminal"));
    EXPECT_EQ(dir.read("output"), QByteArray("written by the child"));
}

TEST_F(ProcessRunnerTest, ABareNameIsLookedUpInTheCurrentFolderThenOnThePath)
{
    test::installFakeKivu(dir, "here/RomTally.exe");
    test::installFakeKivu(dir, "bin/lister");
    test::ScopedEnv path("PATH", (dir.filePath("bin") + ":" + qgetenv("PATH")).toLocal8Bit());
    // ROMTALLY has no folder, so it is looked up in the current folder, where RomTally.exe matches
    // it without regard to case. lister is found on PATH.
    QDir::setCurrent(dir.filePath("here"));

    runner.run("ROMTALLY /roms -rename");
    runner.run("lister -x");

    const auto got = records();
    ASSERT_EQ(got.size(), 2);
    // Both sides are made canonical because the program was found through the current folder.
    EXPECT_EQ(test::canonical(got[0].program), test::canonical(dir.filePath("here/RomTally.exe")));
    EXPECT_EQ(got[0].arguments, QStringList({"/roms", "-rename"}));
    EXPECT_EQ(got[1].program, dir.filePath("bin/lister"));
}

TEST_F(ProcessRunnerTest, AWindowsProgramRunsThroughWine)
{
    dir.write("win/GAME.EXE", test::windows64Program());
    test::installFakeKivu(dir, "bin/wine");
    test::ScopedEnv path("PATH", dir.filePath("bin").toLocal8Bit());

    // "win/game" resolves to GAME.EXE. Wine from PATH is the program that runs, and the real file
    // name is its first argument.
    runner.run(dir.filePath("win/game") + " -x");

    const auto got = records();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].program, dir.filePath("bin/wine"));
    EXPECT_EQ(got[0].arguments, QStringList({dir.filePath("win/GAME.EXE"), "-x"}));
}

TEST_F(ProcessRunnerTest, AWindowsProgramGetsItsGameInWindowsForm)
{
    const QString program = dir.write("win/KIVU.EXE", test::windows64Program());
    test::installFakeKivu(dir, "bin/wine");
    test::ScopedEnv path("PATH", dir.filePath("bin").toLocal8Bit());
    const QString prefix = dir.mkdir("prefix/dosdevices");
    // A dosdevices entry "z:" linked to "/" lets the runner name the game as a path on drive Z.
    QFile::link("/", prefix + "/z:");
    test::ScopedEnv winePrefix("WINEPREFIX", dir.filePath("prefix").toLocal8Bit());
    const QString game = dir.write("roms/Größe/Straße.gb");

    EXPECT_EQ(runner.planAndRun({.program = program, .arguments = {"-gb"}, .fileArgument = game}), QString());

    const auto got = records();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].program, dir.filePath("bin/wine"));
    // The expected form is \\?\Z: followed by the canonical path, with each / turned into \; the
    // non-ASCII letters pass through unchanged.
    EXPECT_EQ(got[0].arguments,
              QStringList({program, "-gb", "\\\\?\\Z:" + QString(test::canonical(game)).replace('/', '\\')}));
}

TEST_F(ProcessRunnerTest, AProgramThatCannotStartIsPassedOverQuietly)
{
    test::installFakeKivu(dir, "kivu/KIVU.EXE");
    // This first start happens before descriptors are counted, so setup done for the first child
    // is not taken for a leak.
    runner.run(dir.filePath("kivu/KIVU.EXE")); // anything set up once for the first child
    const qsizetype before = test::openDescriptors();
    dir.write("win/GAME.EXE", "MZ");
    dir.write("text/readme.txt", "not a program");
    // executable, but no program: a shell would run it as a script
    const QString script = dir.write("text/script", "touch ran-by-a-shell\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir::setCurrent(dir.filePath("text"));
    dir.mkdir("emptybin");
    // Only an empty folder is on PATH, so there is no wine for the "MZ" file and the bare name
    // "nowhere" is not found.
    test::ScopedEnv path("PATH", dir.filePath("emptybin").toLocal8Bit());

    const QStringList commands = {dir.filePath("missing/KIVU.EXE -gb"),
                                  dir.filePath("win/GAME.EXE"),
                                  dir.filePath("text/readme.txt x"),
                                  script,
                                  dir.filePath("kivu"),
                                  "nowhere",
                                  ""};
    for (const QString& command : commands)
        runner.run(command);

    // The one record is from the start before the loop; none of the seven commands ran anything.
    EXPECT_EQ(records().size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("text/ran-by-a-shell")));
    EXPECT_EQ(test::openDescriptors(), before);
    EXPECT_FALSE(Busy::isBusyWith(Busy::Reason::Child));
}

TEST_F(ProcessRunnerTest, WaitsForTheChildWhileTheEventLoopKeepsTurning)
{
    test::installFakeKivu(dir, "kivu/KIVU.EXE");
    // The fake pauses 300 ms, so a 20 ms timer can fire several times while the runner waits.
    test::ScopedEnv sleep("QEL_FAKE_KIVU_SLEEP_MS", "300");
    int ticks = 0;
    bool waitingSeen = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // Each tick overwrites the flag, so it ends up holding what the last tick during the wait
        // saw.
        waitingSeen = Busy::isBusyWith(Busy::Reason::Child);
    });
    timer.start();

    runner.run(dir.filePath("kivu/KIVU.EXE"));

    EXPECT_EQ(records().size(), 1); // written after the child's pause, just before it ends
    EXPECT_GE(ticks, 2);            // painting and timers go on during the wait
    EXPECT_TRUE(waitingSeen);
    EXPECT_FALSE(Busy::isBusyWith(Busy::Reason::Child));
}

TEST_F(ProcessRunnerTest, AFolderArgumentGoesOverWholeAndFirst)
{
    const QString lister = test::installFakeKivu(dir, "app/ROMTALLY.EXE");
    const QString folder = dir.mkdir("My Roms/Game Boy");

    EXPECT_EQ(runner.planAndRun({.program = lister, .arguments = {"-rename"}, .folderArgument = folder}),
              QString());

    const auto got = records();
    ASSERT_EQ(got.size(), 1);
    // The folder is one word even though it holds a space, and it comes before the other
    // arguments.
    EXPECT_EQ(got[0].arguments, QStringList({folder, "-rename"}));
}

// What this machine cannot run is said before anything starts, and nothing runs.
TEST_F(ProcessRunnerTest, AProgramWithoutItsRunnerIsRefusedWithWhatToInstall)
{
    test::installFakeKivu(dir, "bin/wine"); // a wine that runs only 64-bit programs
    dir.mkdir("nowine");
    const QString game = dir.write("roms/tetris.gb");
    // what names the case, program holds the file's bytes, path is the only folder on PATH, and
    // says lists phrases the problem must hold.
    struct Case {
        const char* what;
        QByteArray program;
        const char* path;
        QStringList says;
    };
    const Case cases[] = {
        {"a 64-bit program, no wine",
         test::windows64Program(),
         "nowine",
         {"is a 64-bit Windows program", "wine", "apt-get install wine"}},
        {"a 32-bit program, no wine",
         test::windows32Program(),
         "nowine",
         {"is a 32-bit Windows program", "apt-get install wine"}},
        {"a 32-bit program, a 64-bit wine",
         test::windows32Program(),
         "bin",
         {"is a 32-bit Windows program", "runs only 64-bit", "dpkg --add-architecture i386",
          "apt-get install wine32:i386"}},
        {"a 16-bit program, a 64-bit wine",
         test::windows16Program(),
         "bin",
         {"is a 16-bit Windows program", "wine32:i386"}},
        {"a DOS program, no DOSBox",
         test::dosProgram(),
         "bin",
         {"is a DOS program", "DOSBox", "apt-get install dosbox"}},
    };
    for (const Case& c : cases) {
        // The variable is set again on each pass, and the previous value is restored at the end of
        // the pass.
        test::ScopedEnv path("PATH", dir.filePath(c.path).toLocal8Bit());
        const QString program = dir.write("emu/KIVU.EXE", c.program);
        const ProgramCall call{.program = program, .arguments = {"-gb"}, .fileArgument = game};
        const QString problem = runner.plan(call).problem;
        // The message starts with the program's path and a space, so the user sees which file is
        // meant.
        EXPECT_TRUE(problem.startsWith(program + " ")) << c.what << ": " << problem.toStdString();
        for (const QString& part : c.says)
            EXPECT_TRUE(problem.contains(part)) << c.what << ": " << problem.toStdString();
        // planAndRun gives back the same text plan gave and starts nothing, as the empty record
        // list below shows.
        EXPECT_EQ(runner.planAndRun(call), problem) << c.what;
    }
    EXPECT_TRUE(records().isEmpty());
    EXPECT_FALSE(Busy::isBusyWith(Busy::Reason::Child));
}

TEST_F(ProcessRunnerTest, ALinuxProgramTheSystemRefusesIsSaid)
{
    const QString plain = dir.write("emu/kivu", "not a program");
    const QString text = dir.write("emu/kivu-text", "neither a program nor a script");
    QFile::setPermissions(text, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString game = dir.write("roms/tetris.gb");

    // plain has no execute bit, so the start fails with Permission denied, and the message
    // suggests chmod +x.
    const QString notAllowed = runner.planAndRun({.program = plain, .fileArgument = game});
    EXPECT_TRUE(notAllowed.contains(plain + " could not be started: Permission denied"))
        << notAllowed.toStdString();
    EXPECT_TRUE(notAllowed.contains("chmod +x"));
    // text is executable but in no format the system knows; the runner reports Exec format error
    // and does not fall back to a shell.
    const QString noFormat = runner.planAndRun({.program = text, .fileArgument = game});
    EXPECT_TRUE(noFormat.contains(text + " could not be started: Exec format error"))
        << noFormat.toStdString();
    EXPECT_FALSE(Busy::isBusyWith(Busy::Reason::Child));
}

TEST_F(ProcessRunnerTest, AGameWhoseNameIsNotUtf8IsNotHandedToAWindowsProgram)
{
    const QString program = dir.write("win/KIVU.EXE", test::windows64Program());
    test::installFakeKivu(dir, "bin/wine");
    test::ScopedEnv path("PATH", dir.filePath("bin").toLocal8Bit());
    const QString game = dir.filePath("roms/pok") + QChar(0xDCE9) + "mon.gb";

    const QString problem = runner.plan({.program = program, .fileArgument = game}).problem;
    // The name cannot be passed as UTF-8 to a Windows program, so plan refuses it before anything
    // runs.
    EXPECT_TRUE(problem.contains("is not valid UTF-8")) << problem.toStdString();
    const QString slash = dir.filePath("roms/back\\slash.gb");
    // A backslash is a legal character in a Linux file name, but wine would read it as a
    // separator, so the name is refused with this exact message.
    EXPECT_EQ(runner.plan({.program = program, .fileArgument = slash}).problem,
              slash + " cannot be handed to a Windows program: its name holds \\, which Windows names cannot "
                      "hold. Rename the file to start it.");
}
