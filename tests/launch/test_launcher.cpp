/*
 * Tests drive Launcher::runGame from start to finish. The LauncherTest fixture gives each test a
 * temporary folder and a settings file whose Options/KivuPath names the emulator folder. It also
 * adds a fake process runner that records runs, a fake message box, and a handler that collects
 * each command text shown. The tests expect runGame to read that folder at each call, find the
 * executable and game without regard to case, and back up the save state when BackRTS is set. Then
 * it should build the command and hand the program and its arguments to the runner. Some tests
 * swap in SystemProcessRunner with a recording fake emulator to check what a real child process
 * receives.
 */
#include "launch/launcher.h"

#include "files/appfolder.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "run/processrunner.h"
#include "settings/settingsstore.h"
#include "support/fakemessagebox.h"
#include "support/fakeprocessrunner.h"
#include "support/launchfixture.h"
#include "support/printers.h"
#include "support/programheaders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qel;

namespace {

// The leading blank separates the tokens from the executable path, and the trailing blank comes
// before the quoted game.
const QString kTokens = QStringLiteral(" -gb -video 0 -volume 0 ");

class LauncherTest : public ::testing::Test {
protected:
    // Every command text the launcher reports as shown lands in shown. This lets a test tell a run
    // that was shown from one that was refused before that point.
    LauncherTest()
    {
        launcher.setCommandShownHandler([this](const QString& text) { shown << text; });
    }

    LaunchOptions optionsFor(const QString& exe)
    {
        LaunchOptions options;
        options.UseKivu = exe;
        return options;
    }

    // Writes the emulator folder into the same settings file the launcher reads at each launch.
    void setKivuPath(const QString& folder) { settings.write("Options", "KivuPath", folder); }

    // runGame can change the current folder into the emulator folder; this scoped member holds the
    // folder the test began in.
    test::ScopedCurrentFolder keepFolder;
    test::TempFolder dir;
    SettingsStore settings{dir.filePath("config/Kivu.ini")};
    test::FakeProcessRunner runner;
    test::FakeMessageBox messages;
    // Members are built in declaration order, so dir must come before settings and appFolder,
    // which use it. launcher comes last because it is built from settings, runner, messages and
    // appFolder.
    QString appFolder = dir.mkdir("app");
    Launcher launcher{settings, runner, messages, appFolder};
    QStringList shown;
};

} // namespace

TEST_F(LauncherTest, RunsTheCommandInTheEmulatorFolderAndShowsIt)
{
    const QString kivu = dir.mkdir("Kivu");
    // The file is lower-cased while the options ask for KIVU.EXE; the command must name the file
    // as it is on disk.
    dir.write("Kivu/kivu.exe"); // found without regard to case
    setKivuPath(kivu);
    const QString game = dir.write("roms/Tetris.gb");

    launcher.runGame(game, optionsFor("KIVU.EXE"));

    // the command that runs: the executable and the game as they are on disk
    const QString expected = kivu + "/kivu.exe" + kTokens + "\"" + game + "\"";
    EXPECT_EQ(runner.commandTexts(), QStringList{expected});
    EXPECT_EQ(runner.runs().value(0).program, kivu + "/kivu.exe");
    EXPECT_EQ(runner.runs().value(0).arguments, QStringList({"-gb", "-video", "0", "-volume", "0"}));
    EXPECT_EQ(runner.runs().value(0).lastArgument, game);
    EXPECT_EQ(shown, QStringList{expected});
    EXPECT_EQ(launcher.commandText(), expected);
    EXPECT_TRUE(messages.shown().isEmpty());
    // The current folder ends up as the canonical emulator folder, so a relative name the emulator
    // opens resolves there.
    EXPECT_EQ(QDir::currentPath(), test::canonical(kivu));
}

TEST_F(LauncherTest, WithoutKivuPathUsesTheApplicationFolderAndKeepsTheCurrentFolder)
{
    dir.write("app/KIVU.EXE");
    const QString before = QDir::currentPath();

    // The game does not exist, so its path goes into the command as given.
    launcher.runGame("/nowhere/game.sgb", optionsFor("KIVU.EXE"));

    EXPECT_EQ(runner.commandTexts(),
              QStringList{appFolder + "/KIVU.EXE" + kTokens + "\"/nowhere/game.sgb\""});
    // Without a KivuPath the application folder supplies the executable, but the current folder is
    // left alone.
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(LauncherTest, AFolderWithoutKivuExeIsNotEntered)
{
    const QString emu = dir.mkdir("emu");
    dir.write("emu/KIVU95.EXE");
    setKivuPath(emu);
    const QString before = QDir::currentPath();

    // The folder holds only KIVU95.EXE. The chosen executable still runs once, but the current
    // folder does not change.
    launcher.runGame("/g/a.gb", optionsFor("KIVU95.EXE"));

    EXPECT_EQ(runner.commandTexts().size(), 1);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(LauncherTest, ReadsTheEmulatorFolderAfreshAtEveryLaunch)
{
    dir.write("one/KIVU.EXE");
    dir.write("two/KIVU.EXE");
    setKivuPath(dir.filePath("one"));
    launcher.runGame("/g/a.gb", optionsFor("KIVU.EXE"));
    setKivuPath(dir.filePath("two"));
    launcher.runGame("/g/a.gb", optionsFor("KIVU.EXE"));

    // Each launch reads KivuPath again, so the second command starts in the second folder with
    // nothing cached from the first.
    ASSERT_EQ(runner.commandTexts().size(), 2);
    EXPECT_TRUE(runner.commandTexts()[0].startsWith(dir.filePath("one/KIVU.EXE ")));
    EXPECT_TRUE(runner.commandTexts()[1].startsWith(dir.filePath("two/KIVU.EXE ")));
}

TEST_F(LauncherTest, NoExecutableChosenEndsSilently)
{
    dir.write("app/KIVU.EXE");
    launcher.runGame("/g/a.gb", LaunchOptions());

    EXPECT_TRUE(runner.runs().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    // the command text still follows the recognised game
    EXPECT_EQ(launcher.commandText(), appFolder + "/Select EXE to use" + kTokens + "\"/g/a.gb\"");
}

// A ticked code-list entry of fewer than two commas gives no code: the launch goes on without a
// cheat and says so; an entry that gives a code, or none asked for, says nothing.
TEST_F(LauncherTest, ACodeListEntryWithoutACodeIsSaidAndTheGameStartsWithoutACheat)
{
    dir.write("app/KIVU.EXE");
    struct Case {
        const char* entry;
        bool doCheat;
        bool listTicked;
        bool said;
    };
    // Columns: code-list entry, cheats on, code list ticked, and whether a message is expected.
    // "Tetris, 010-D5B" has one comma, so it gives no code and is reported.
    const Case cases[] = {
        {"CODES.TXT not found.", true, true, true},
        {"Tetris, 010-D5B", true, true, true},
        {"Tetris,010-D5B-F7E,infinite lives", true, true, false},
        {"Tetris,,empty", true, true, false}, // an empty code, passed as it is
        {"Select Game Genie Code", true, true, false},
        {"CODES.TXT not found.", false, true, false},
        {"CODES.TXT not found.", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The fakes keep their records across calls, so each row clears them before its own
        // launch.
        messages.clear();
        runner.clear();
        LaunchOptions options = optionsFor("KIVU.EXE");
        options.DoCheat = c.doCheat;
        options.COption[6] = c.listTicked;
        options.GGCombo = QString::fromLatin1(c.entry);
        launcher.runGame(dir.write("roms/Tetris.gb"), options);
        ASSERT_EQ(runner.runs().size(), 1);
        if (!c.said) {
            EXPECT_TRUE(messages.shown().isEmpty());
            continue;
        }
        // A reported entry must also leave the -cheat token out of the command that actually ran.
        EXPECT_FALSE(runner.commandTexts()[0].contains("-cheat")) << runner.commandTexts()[0].toStdString();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text,
                  "The code list entry \"" + QString::fromLatin1(c.entry) +
                      "\" holds no Game Genie code: a code stands between an entry's "
                      "first and second comma. Kivu starts without a cheat code.");
        EXPECT_EQ(messages.shown()[0].style, MessageStyle::Information);
    }

    // With no emulator chosen the launch stays silent, as before.
    messages.clear();
    // No UseKivu is set here, so the run stops before the code-list check could report anything.
    LaunchOptions none;
    none.DoCheat = true;
    none.COption[6] = true;
    none.GGCombo = "CODES.TXT not found.";
    launcher.runGame("/g/a.gb", none);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(LauncherTest, AMissingExecutableIsReported)
{
    dir.write("app/KIVU.EXE");
    launcher.runGame("/g/a.gb", optionsFor("KIVU.EXE"));
    launcher.runGame("/g/b.gb", optionsFor("KIVU2.EXE"));

    // The second launch asks for an executable that does not exist, so only the first one ran.
    EXPECT_EQ(runner.runs().size(), 1);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QString("KIVU2.EXE not found"));
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_EQ(messages.shown()[0].title, QString("QEL (Error)"));
    // The failed second launch shows no command, so shown keeps the single command from the first
    // launch.
    EXPECT_EQ(shown.size(), 1); // KVCommand keeps showing the last command that ran
}

TEST_F(LauncherTest, APathOfNoKnownKindRunsNothingAndSaysWhy)
{
    dir.write("app/KIVU.EXE");
    launcher.runGame("/g/first.gb", optionsFor("KIVU.EXE"));
    const QString first = launcher.commandText();

    // Lower-cased paths such as state.rt4 also fail, and "None" is treated as a path like any
    // other.
    for (const char* path : {"/g/shot.JPG", "/g/state.RT1", "/g/state.rt4", "/g/game.GBZ", "None"}) {
        messages.clear();
        launcher.runGame(path, optionsFor("KIVU.EXE"));
        ASSERT_EQ(messages.shown().size(), 1) << path;
        EXPECT_EQ(messages.shown()[0].text, QString(path) + " is not a game that Kivu can start.");
        EXPECT_EQ(messages.shown()[0].style, 16);
        EXPECT_EQ(messages.shown()[0].title, QString("QEL (Error)"));
    }
    // A refused path leaves commandText at the previous command and does not run that command
    // again.
    EXPECT_EQ(runner.runs().size(), 1); // the previous command is not run again
    EXPECT_EQ(launcher.commandText(), first);
}

TEST_F(LauncherTest, BacksUpTheSaveStateOfTheLaunchedGame)
{
    struct Case {
        const char* game;
        const char* state;
        bool backRTS;
        const char* oldBackup; // an earlier backup, or nullptr
        const char* backup;    // the file that should hold the state afterwards, or nullptr
    };
    // Columns: game asked for, state file present, BackRTS, an earlier backup, and the file
    // expected to hold the state afterwards. A new backup gets the upper-cased name PUZZLE.RT_,
    // while an earlier backup in any case is overwritten under its own name.
    const Case cases[] = {
        {"puzzle.gb", "puzzle.rts", true, nullptr, "PUZZLE.RT_"},
        {"Puzzle.cgb", "PUZZLE.RTS", true, nullptr, "PUZZLE.RT_"},
        {"puzzle.zip", "Puzzle.Rts", true, nullptr, "PUZZLE.RT_"},
        // a save-state launch backs up the state it starts from
        {"puzzle.rts", "puzzle.rts", true, nullptr, "PUZZLE.RT_"},
        // an older backup is replaced where it is, whatever its case
        {"puzzle.gb", "puzzle.rts", true, "puzzle.rt_", "puzzle.rt_"},
        {"puzzle.gb", "puzzle.rts", false, nullptr, nullptr},
        {"puzzle.gb", nullptr, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        test::TempFolder roms;
        if (c.state)
            roms.write(c.state, "state");
        if (c.oldBackup)
            roms.write(c.oldBackup, "old");
        // No executable is chosen, so nothing runs, yet the backup is still made before that
        // check.
        LaunchOptions options; // no executable: the backup comes first all the same
        options.BackRTS = c.backRTS;

        launcher.runGame(roms.filePath(c.game), options);

        QStringList expected;
        if (c.state)
            expected << c.state;
        if (c.backup)
            expected << c.backup;
        // Comparing the full file list also proves that no extra file, such as a second backup,
        // was created.
        QStringList files = QDir(roms.path()).entryList(QDir::Files);
        expected.sort();
        files.sort();
        EXPECT_EQ(files, expected) << c.game;
        if (c.backup) {
            EXPECT_EQ(roms.read(c.backup), QByteArray("state")) << c.game;
        }
        EXPECT_TRUE(messages.shown().isEmpty()) << c.game;
    }
}

TEST_F(LauncherTest, AFailedBackupIsReportedAndTheLaunchGoesOn)
{
    dir.write("app/KIVU.EXE");
    dir.write("roms/PUZZLE.RTS", "state");
    // A folder stands where the backup should go, so the copy fails. The error names the state
    // file, the game still runs, and the state stays intact.
    dir.mkdir("roms/PUZZLE.RT_"); // a folder where the backup should go
    LaunchOptions options = optionsFor("KIVU.EXE");
    options.BackRTS = true;

    launcher.runGame(dir.filePath("roms/PUZZLE.GB"), options);

    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains("PUZZLE.RTS"));
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_EQ(messages.shown()[0].title, QString("QEL (Error)"));
    EXPECT_EQ(runner.runs().size(), 1);
    EXPECT_EQ(dir.read("roms/PUZZLE.RTS"), QByteArray("state"));
}

TEST_F(LauncherTest, TheRealEmulatorGetsItsArgumentsAndFolder)
{
    const QString kivu = dir.mkdir("Kivu Emu");
    test::installFakeKivu(dir, "Kivu Emu/KIVU.EXE");
    setKivuPath(kivu);
    const QString record = dir.filePath("record");
    test::ScopedEnv env("QEL_FAKE_KIVU_RECORD", record.toLocal8Bit());
    const QString game = dir.write("roms/Puzzle.gb");
    LaunchOptions options = optionsFor("KIVU.EXE");
    options.StereoBox = "Normal";
    options.BackBox = "my sky.gif";
    SystemProcessRunner real;
    Launcher realLauncher(settings, real, messages, appFolder);

    // The real runner starts the fake emulator, which writes down the program, working folder,
    // arguments and the game file it opened.
    realLauncher.runGame(game, options);

    const auto records = test::FakeKivuRecord::readAll(record);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].program, kivu + "/KIVU.EXE");
    EXPECT_EQ(records[0].folder, test::canonical(kivu));
    // the background name splits at its blank, as on the emulator's own command line
    EXPECT_EQ(records[0].arguments, QStringList({"-gb", "-video", "0", "-stereo", "1", "-volume", "0",
                                                 "-background", "my", "sky.gif", game}));
    // The game arrives as one final argument even though its folder name has a blank.
    EXPECT_EQ(records[0].gameFile, test::canonical(game));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(LauncherTest, AHostileGamePathReachesTheEmulatorAsData)
{
    const QString kivu = dir.mkdir("kivu");
    test::installFakeKivu(dir, "kivu/KIVU.EXE");
    setKivuPath(kivu);
    // A shell would run PWNED for any of the tricks in the name below.
    test::installFakeKivu(dir, "bin/PWNED");
    test::ScopedEnv path("PATH", (dir.filePath("bin") + ":" + qgetenv("PATH")).toLocal8Bit());
    const QString record = dir.filePath("record");
    test::ScopedEnv env("QEL_FAKE_KIVU_RECORD", record.toLocal8Bit());
    const QString game = dir.write("roms/it's \"a\" game $(PWNED) ; PWNED & `PWNED` | PWNED \\\" -crc \".gb");
    SystemProcessRunner real;
    Launcher realLauncher(settings, real, messages, appFolder);

    realLauncher.runGame(game, optionsFor("KIVU.EXE"));

    const auto records = test::FakeKivuRecord::readAll(record);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].program, kivu + "/KIVU.EXE");
    // The arguments match exactly: the name, with its quotes, $(), semicolon, backticks and the
    // fake -crc, arrived as one argument. The displayed commandText still shows it quoted and
    // unescaped.
    EXPECT_EQ(records[0].arguments, QStringList({"-gb", "-video", "0", "-volume", "0", game}));
    EXPECT_EQ(records[0].gameFile, test::canonical(game));
    EXPECT_EQ(realLauncher.commandText(), kivu + "/KIVU.EXE" + kTokens + "\"" + game + "\"");
}

TEST_F(LauncherTest, TheEmulatorGetsTheGameAsItIsOnDisk)
{
    struct Case {
        const char* onDisk; // files in the folder, '|' between them
        const char* asked;  // the path the caller hands over
        const char* handed; // the game the emulator gets
    };
    // Columns: files present, path asked for, and file the emulator should get. Upper-casing ß to
    // SS names nothing on disk, so that path is handed over as asked.
    const Case cases[] = {
        {"tetris.gb", "tetris.gb", "tetris.gb"},
        // an upper-cased or otherwise spelled path finds the file, folder included
        {"tetris.gb", "TETRIS.GB", "tetris.gb"},
        {"Sub/Tetris.Gb", "SUB/tetris.GB", "Sub/Tetris.Gb"},
        {"Größe/Straße.gb", "GRÖSSE/STRASSE.GB", nullptr}, // full upper-casing names nothing
        {"Größe/Straße.gb", "GRÖßE/STRAßE.GB", "Größe/Straße.gb"},
        {"ﬁnal ſpace.gbc", "ﬁNAL ſPACE.GBC", "ﬁnal ſpace.gbc"},
        {"ıı.gb|II.gb", "ıı.GB", "ıı.gb"},
        // several spellings: the exact one wins, then the first in code-point order
        {"Game.gb|GAME.GB|game.gb", "game.gb", "game.gb"},
        {"Game.gb|GAME.GB|game.gb", "gAmE.gB", "GAME.GB"},
        {"Game.gb|game.gb", "GAME.GB", "Game.gb"},
        // a save state is handed over as it is on disk, without its extension
        {"Mario.Rts", "MARIO.RTS", "Mario"},
        {"Mario.Rts|mario.rts", "mario.rts", "mario"},
    };
    dir.write("app/KIVU.EXE");
    for (const Case& c : cases) {
        test::TempFolder roms;
        for (const QString& name : QString::fromUtf8(c.onDisk).split('|'))
            roms.write(name);
        runner.clear();

        launcher.runGame(roms.filePath(QString::fromUtf8(c.asked)), optionsFor("KIVU.EXE"));

        // naming no file, the caller's text goes over as given
        const QString handed = roms.filePath(QString::fromUtf8(c.handed ? c.handed : c.asked));
        ASSERT_EQ(runner.runs().size(), 1) << c.asked;
        EXPECT_EQ(runner.runs()[0].lastArgument, handed) << c.asked;
        EXPECT_EQ(launcher.commandText(), appFolder + "/KIVU.EXE" + kTokens + "\"" + handed + "\"")
            << c.asked;
    }
}

TEST_F(LauncherTest, BackUpsAreFoundForAwkwardNames)
{
    // Upper-casing keeps the letters whose upper case leads back to another letter, so the
    // save state of each game is found again without regard to case.
    const char* games[] = {"Straße", "ﬁnal", "ıi", "ſpace", "µ", "ǅemal", "ς", "𐐨"};
    for (const char* game : games) {
        test::TempFolder roms;
        const QString name = QString::fromUtf8(game);
        roms.write(name + ".rts", "state");
        LaunchOptions options;
        options.BackRTS = true;

        launcher.runGame(roms.filePath(name + ".gb"), options);

        const QStringList files = QDir(roms.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 2) << game;
        // The listing has two files, so the backup is whichever one is not the state.
        const QString backup = files[0] == name + ".rts" ? files[1] : files[0];
        // sameName allows the backup to be named in another case than ".RT_" written literally.
        EXPECT_TRUE(fs::sameName(backup, name + ".RT_")) << game << " -> " << backup.toStdString();
        EXPECT_EQ(roms.read(backup), QByteArray("state")) << game;
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(LauncherTest, AFileBesideTheEmulatorFolderNeverRunsInItsPlace)
{
    const QString emulators = dir.mkdir("my games");
    test::installFakeKivu(dir, "my games/KIVU.EXE");
    setKivuPath(emulators);
    const QString record = dir.filePath("record");
    test::ScopedEnv env("QEL_FAKE_KIVU_RECORD", record.toLocal8Bit());
    const QString game = dir.write("roms/tetris.gb");
    SystemProcessRunner real;
    Launcher realLauncher(settings, real, messages, appFolder);

    // decoys that a re-split command text would run: an executable, the same with ".EXE",
    // and a plain file that a re-split text would stop at
    for (const char* decoy : {"my", "MY.EXE", "plain:my"}) {
        // Each pass removes the previous decoys and the records, so each decoy is checked on its
        // own.
        QFile::remove(dir.filePath("my"));
        QFile::remove(dir.filePath("MY.EXE"));
        const QString name = QString(decoy).remove("plain:");
        if (QString(decoy).startsWith("plain:"))
            dir.write(name, "not a program");
        else
            test::installFakeKivu(dir, name);
        QFile::remove(record);
        QFile::remove(record + ".games");

        realLauncher.runGame(game, optionsFor("KIVU.EXE"));

        const auto records = test::FakeKivuRecord::readAll(record);
        ASSERT_EQ(records.size(), 1) << decoy;
        EXPECT_EQ(records[0].program, emulators + "/KIVU.EXE") << decoy;
        EXPECT_EQ(records[0].gameFile, test::canonical(game)) << decoy;
    }
}

TEST_F(LauncherTest, AGameWhoseNameIsNotUtf8ReachesTheEmulatorByteForByte)
{
    const QString kivu = dir.mkdir("kivu");
    test::installFakeKivu(dir, "kivu/KIVU.EXE");
    setKivuPath(kivu);
    const QString record = dir.filePath("record");
    test::ScopedEnv env("QEL_FAKE_KIVU_RECORD", record.toLocal8Bit());
    // Latin-1 names from an old collection; listed as the file list lists them
    const QString roms = dir.mkdir("roms");
    const QByteArray rawFolder = QFile::encodeName(roms);
    // Two files whose names hold a non-UTF-8 byte are created with raw system calls, since a
    // QString could not name them exactly.
    for (const QByteArray& name : {QByteArray("pok\xe9mon.gb"), QByteArray("pok\xe9mon.rts")}) {
        const int fd = ::open((rawFolder + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QStringList listed = fs::matchingFiles(roms, "*.GB");
    ASSERT_EQ(listed.size(), 1);
    SystemProcessRunner real;
    Launcher realLauncher(settings, real, messages, appFolder);
    LaunchOptions options = optionsFor("KIVU.EXE");
    options.BackRTS = true;

    // The second launch passes the upper-cased listing. Case-insensitive lookup must find the same
    // file, so both runs record the same bytes.
    realLauncher.runGame(joinPath(roms, listed[0]), options);
    realLauncher.runGame(fs::upperCase(joinPath(roms, listed[0])), options);

    const auto records = test::FakeKivuRecord::readAll(record);
    ASSERT_EQ(records.size(), 2);
    for (const auto& run : records) {
        EXPECT_EQ(fs::encodeName(run.arguments.last()), rawFolder + "/pok\xe9mon.gb");
        EXPECT_EQ(fs::encodeName(run.gameFile), QFile::encodeName(test::canonical(roms)) + "/pok\xe9mon.gb");
    }
    struct stat st {};
    // The backup's upper-cased name keeps the non-UTF-8 byte unchanged.
    EXPECT_EQ(::stat((rawFolder + "/POK\xe9MON.RT_").constData(), &st), 0) << "the backup keeps the byte too";
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(LauncherTest, AWindowsEmulatorIsNotHandedANameThatIsNotUtf8)
{
    // Under wine the name would arrive changed: refused with a message that names it.
    dir.write("kivu/KIVU.EXE", test::windows64Program());
    setKivuPath(dir.filePath("kivu"));
    test::installFakeKivu(dir, "bin/wine");
    test::ScopedEnv path("PATH", dir.filePath("bin").toLocal8Bit());
    const QString record = dir.filePath("record");
    test::ScopedEnv env("QEL_FAKE_KIVU_RECORD", record.toLocal8Bit());
    const QByteArray rawGame = QFile::encodeName(dir.mkdir("roms")) + "/pok\xe9mon.gb";
    const int fd = ::open(rawGame.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString game = fs::decodeName(rawGame);
    SystemProcessRunner real;
    Launcher realLauncher(settings, real, messages, appFolder);
    // This launcher has no handler from the fixture, so it gets its own to record commands shown.
    realLauncher.setCommandShownHandler([this](const QString& text) { shown << text; });

    realLauncher.runGame(game, optionsFor("KIVU.EXE"));

    // The refusal comes before any command is shown or run, so the record stays empty.
    EXPECT_TRUE(test::FakeKivuRecord::readAll(record).isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(game + " cannot be handed to a Windows program"));
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_TRUE(shown.isEmpty());

    // a UTF-8 name goes through wine as usual
    messages.clear();
    const QString other = dir.write("roms/pokémon.gb");
    realLauncher.runGame(other, optionsFor("KIVU.EXE"));
    const auto records = test::FakeKivuRecord::readAll(record);
    ASSERT_EQ(records.size(), 1);
    // For the UTF-8 name the recorded program is the fake wine, not KIVU.EXE.
    EXPECT_EQ(records[0].program, dir.filePath("bin/wine"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// What the runner cannot run is said in the error box, before the command line is shown.
TEST_F(LauncherTest, AProgramThisMachineCannotRunIsSaidBeforeTheCommandIsShown)
{
    dir.write("app/KIVU.EXE");
    const QString game = dir.write("roms/tetris.gb");
    // A refusal without the second flag stops the launch before the command is shown.
    runner.refuse("KIVU.EXE is a DOS program. Install DOSBox.");

    launcher.runGame(game, optionsFor("KIVU.EXE"));

    EXPECT_TRUE(runner.runs().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QString("KIVU.EXE is a DOS program. Install DOSBox."));
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_EQ(messages.shown()[0].title, QString("QEL (Error)"));
}

TEST_F(LauncherTest, AProgramThatFailsToStartIsSaidNotTakenForARun)
{
    dir.write("app/KIVU.EXE");
    const QString game = dir.write("roms/tetris.gb");
    // With the second flag the runner refuses at start-up. The command was already shown, yet no
    // run is recorded and the failure reaches the error box.
    runner.refuse("KIVU.EXE could not be started: Exec format error.", true);

    launcher.runGame(game, optionsFor("KIVU.EXE"));

    EXPECT_TRUE(runner.runs().isEmpty());
    EXPECT_EQ(shown.size(), 1);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QString("KIVU.EXE could not be started: Exec format error."));
    EXPECT_EQ(messages.shown()[0].style, 16);
}
