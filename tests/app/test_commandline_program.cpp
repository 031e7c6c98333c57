// The real program's command line, with no display at all: --help and --version answer without
// a window, a wrong option is refused with status 2, and Qt's options and the game after them or
// after "--" still reach the toolkit and the start-up.
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "support/programs/fakekivu.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

namespace fs = qel::fs;
using qel::test::FakeKivuRecord;
using qel::test::TempFolder;

struct ProgramRun {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString kivu = home.filePath("KIVU.EXE");
        ASSERT_TRUE(QFile::copy(qel::test::fakeKivuPath(), kivu));
        QFile::setPermissions(kivu, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\n");
        folder.mkdir("roms");
    }

    // Runs the program as a terminal without a desktop would: no X or Wayland display, no
    // platform chosen; Qt's default one cannot start there. Another program may start it.
    ProgramRun run(const QStringList& arguments, const QString& starter = QStringLiteral(QEL_PROGRAM_PATH))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("QEL_HOME", home.path());
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("QEL_SPLASH_MS", "0");
        env.insert("QEL_EXIT_WHEN_SHOWN", "0");
        env.insert("QEL_FAKE_KIVU_RECORD", record());
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder.filePath("roms"));
        program.start(starter, arguments);
        ProgramRun result;
        if (!program.waitForStarted(10000) || !program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(5000);
            return result;
        }
        result.exitCode = program.exitCode();
        result.exitStatus = program.exitStatus();
        result.out = program.readAllStandardOutput();
        result.err = program.readAllStandardError();
        return result;
    }

    QString record() const { return home.filePath("kivu-record"); }

    TempFolder home;
    TempFolder config;
    TempFolder folder;
};

TEST_F(CommandLine, AnswersHelpAndVersionWithoutAWindow)
{
    struct Case {
        QStringList arguments;
        QList<QByteArray> printed; // each on standard output
    };
    const QByteArray help = "Usage: qel [--home FOLDER] [GAME]\n";
    const QByteArray version = "QEL " QEL_BUILD_VERSION "\n";
    const Case cases[] = {
        {{"--help"},
         {help, "--home FOLDER", "-h, --help", "-v, --version", "--  ", "QEL_HOME", "XDG_CONFIG_HOME",
          "XDG_DATA_HOME", "XDG_STATE_HOME"}},
        {{"-h"}, {help}},
        {{"--version"}, {version, "The QEL developers", "MIT"}},
        {{"-v"}, {version}},
        // The options are read in order: the first that answers ends the reading.
        {{"--help", "--no-such-option"}, {help}},
        {{"--version", "--help"}, {version}},
        // Qt's own options before them are passed over, with their values.
        {{"-platform", "offscreen", "-style=Fusion", "--reverse", "--version"}, {version}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun result = run(c.arguments);
        ASSERT_EQ(result.exitStatus, QProcess::NormalExit) << result.err.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err, QByteArray());
        EXPECT_TRUE(result.out.startsWith(c.printed.first())) << result.out.toStdString();
        for (const QByteArray& text : c.printed)
            EXPECT_TRUE(result.out.contains(text)) << text.toStdString();
        EXPECT_FALSE(result.out.contains("shown")) << "a window was shown";
    }
    // Nothing of a session ran: the exit save would have written every setting.
    EXPECT_EQ(config.read("QEL/Kivu.ini"), QByteArray("[Options]\nUseKivu=KIVU.EXE\n"));
    EXPECT_EQ(FakeKivuRecord::readAll(record()).size(), 0);
}

TEST_F(CommandLine, RefusesWhatItDoesNotKnowWithStatusTwo)
{
    struct Case {
        QStringList arguments;
        QByteArray said;
    };
    const Case cases[] = {
        {{"--no-such-option"}, "qel: unknown option '--no-such-option'\n"},
        {{"-x", "tetris.gb"}, "qel: unknown option '-x'\n"},
        {{"-hv"}, "qel: unknown option '-hv'\n"},
        {{"--help=all"}, "qel: unknown option '--help=all'\n"},
        {{"-style="}, "qel: unknown option '-style='\n"},
        {{"-platform"}, "qel: option '-platform' needs a value\n"},
        {{"-reverse", "--style"}, "qel: option '--style' needs a value\n"},
        {{"--home"}, "qel: option '--home' needs a folder\n"},
        {{"--home="}, "qel: option '--home' needs a folder\n"},
        {{"--home", ""}, "qel: option '--home' needs a folder\n"},
        {{"--homes", "x"}, "qel: unknown option '--homes'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun result = run(c.arguments);
        ASSERT_EQ(result.exitStatus, QProcess::NormalExit) << result.err.toStdString();
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, QByteArray());
        EXPECT_TRUE(result.err.startsWith(c.said)) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("Usage: qel [--home FOLDER] [GAME]\n")) << result.err.toStdString();
    }
    EXPECT_EQ(FakeKivuRecord::readAll(record()).size(), 0);
}

// The game's path may start with '-' after "--", and runs to the end of the line: words after the
// first that is not an option belong to it, even when they look like options. Qt's -platform
// before it is the toolkit's, which starts here only because it got it.
TEST_F(CommandLine, StartsTheGameAfterQtsOptionsAndAfterTheEndOfTheOptions)
{
    struct Case {
        QStringList arguments;
        QString game; // in the folder the program starts in
    };
    const Case cases[] = {
        {{"-platform", "offscreen", "--", "-odd.gb"}, "-odd.gb"},
        {{"-platform", "offscreen", "--", "--help.gb"}, "--help.gb"},
        {{"-platform", "offscreen", "my", "--version", "game.gb"}, "my --version game.gb"},
        {{"--platform", "offscreen", "-style", "Fusion", "--", "--"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(record());
        QFile::remove(record() + ".games");
        const QString game = c.game.isEmpty() ? QString() : folder.write("roms/" + c.game, "ROM");
        const ProgramRun result = run(c.arguments);
        ASSERT_EQ(result.exitStatus, QProcess::NormalExit) << result.err.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains("shown\n")) << "the window was never shown";
        const QList<FakeKivuRecord> runs = FakeKivuRecord::readAll(record());
        if (game.isEmpty()) {
            // "--" as the game names no ROM image: nothing is started.
            EXPECT_EQ(runs.size(), 0);
            continue;
        }
        ASSERT_EQ(runs.size(), 1) << "the emulator did not run once";
        EXPECT_EQ(runs[0].gameFile, QFileInfo(game).canonicalFilePath());
    }
}

// Runs the program from `startFolder` with the words as their exact bytes (QProcess hands over
// texts, which cannot hold a name that is not UTF-8; python passes the bytes on), and what the
// emulator folder stored in the settings says: a launch changes into it.
class RelativeGame : public CommandLine {
protected:
    void SetUp() override
    {
        CommandLine::SetUp();
        if (QStandardPaths::findExecutable("python3").isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\nKivuPath=" + home.path().toUtf8() + "\n");
    }

    ProgramRun runFrom(const QByteArray& startFolder, const QList<QByteArray>& words)
    {
        QStringList arguments{
            "-c",
            "import os, sys; os.chdir(bytes.fromhex(sys.argv[1])); "
            "os.execv(sys.argv[2], [sys.argv[2]] + [bytes.fromhex(w) for w in sys.argv[3:]])",
            QString::fromLatin1(startFolder.toHex()), QStringLiteral(QEL_PROGRAM_PATH)};
        for (const QByteArray& word : words)
            arguments << QString::fromLatin1(word.toHex());
        return run(arguments, QStringLiteral("python3"));
    }
};

// A relative game path names the file in the folder QEL was started in, even though the launch
// runs the emulator in its own folder, where a file of the same name waits as a decoy: the
// emulator gets the game's own path, as it is on the disk.
TEST_F(RelativeGame, IsTakenFromTheFolderQelWasStartedIn)
{
    struct Case {
        QByteArray startFolder; // in the folder of the games
        QList<QByteArray> words;
        QByteArray game; // on the disk, in the folder of the games
    };
    const Case cases[] = {
        {"roms", {"tetris.gb"}, "roms/tetris.gb"},
        {"roms", {"./tetris.gb"}, "roms/tetris.gb"},
        // Found without regard to case, as every path the program is given.
        {"", {"roms/Tetris.gb"}, "roms/tetris.gb"},
        {"roms", {"--", "-x.gb"}, "roms/-x.gb"},
        {"roms/new", {"../tetris.gb"}, "roms/tetris.gb"},
        {"roms", {"my", "game.gb"}, "roms/my game.gb"},
        {"r\xe9ms", {"pok\xe9mon.gb"}, "r\xe9ms/pok\xe9mon.gb"},
    };
    const QByteArray games = fs::encodeName(fs::canonicalPath(folder.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        QFile::remove(record());
        QFile::remove(record() + ".games");
        folder.writeRaw(c.game, "ROM");
        if (!c.startFolder.isEmpty())
            folder.mkdirRaw(c.startFolder);
        // The decoys: what the path names in the emulator's folder, and the game's own name there.
        if (!c.words.last().contains(".."))
            home.writeRaw(c.words.last(), "DECOY");
        home.writeRaw(c.game.mid(c.game.lastIndexOf('/') + 1), "DECOY");

        const ProgramRun result =
            runFrom(games + '/' + c.startFolder, QList<QByteArray>{"-platform", "offscreen"} + c.words);
        ASSERT_EQ(result.exitStatus, QProcess::NormalExit) << result.err.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();

        const QList<FakeKivuRecord> runs = FakeKivuRecord::readAll(record());
        ASSERT_EQ(runs.size(), 1) << "the emulator did not run once";
        const QString onDisk = fs::decodeName(games + '/' + c.game);
        EXPECT_EQ(runs[0].folder, fs::canonicalPath(home.path()));
        EXPECT_EQ(runs[0].arguments.value(runs[0].arguments.size() - 1), onDisk);
        EXPECT_EQ(runs[0].gameFile, onDisk);
    }
}

// --home names the folder of the emulator and the data files as QEL_HOME does, and in its place: a
// relative one is taken from the folder QEL was started in.
TEST_F(RelativeGame, TheHomeOptionNamesTheEmulatorsFolder)
{
    config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\n");
    const QByteArray games = fs::encodeName(fs::canonicalPath(folder.path()));
    folder.write("roms/tetris.gb", "ROM");
    TempFolder other;
    const QString otherKivu = other.filePath("KIVU.EXE");
    ASSERT_TRUE(QFile::copy(qel::test::fakeKivuPath(), otherKivu));
    QFile::setPermissions(otherKivu, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray otherHome = fs::encodeName(fs::canonicalPath(other.path()));
    const QByteArray relative = QDir(folder.filePath("roms")).relativeFilePath(other.path()).toUtf8();
    const QList<QByteArray> options[] = {
        {"--home", otherHome}, {"--home=" + otherHome}, {"--home", relative}};
    for (const QList<QByteArray>& option : options) {
        SCOPED_TRACE(option.join(' ').toStdString());
        QFile::remove(record());
        QFile::remove(record() + ".games");

        const ProgramRun result = runFrom(games + "/roms", QList<QByteArray>{"-platform", "offscreen"} +
                                                               option + QList<QByteArray>{"tetris.gb"});
        ASSERT_EQ(result.exitStatus, QProcess::NormalExit) << result.err.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();

        // The emulator of the folder --home names ran, not the one of QEL_HOME.
        const QList<FakeKivuRecord> runs = FakeKivuRecord::readAll(record());
        ASSERT_EQ(runs.size(), 1) << "the emulator did not run once";
        EXPECT_EQ(runs[0].program, fs::decodeName(otherHome + "/KIVU.EXE"));
        EXPECT_EQ(runs[0].gameFile, fs::decodeName(games + "/roms/tetris.gb"));
    }
}

} // namespace
