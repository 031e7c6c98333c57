// A real DOS program as the emulator, in real DOSBox: a stand-in assembled with nasm as an MZ
// program records its command tail, its current folder, whether it could open its last
// argument and that file's size, writes a save state beside the game as the emulator does, and
// then keeps its files as its script says (appends, renames, deletes, makes files and folders).
// Skipped when DOSBox or nasm is not installed.
#include "launch/launcher.h"

#include "files/filenames.h"
#include "files/filesystem.h"
#include "run/dosbox.h"
#include "run/processrunner.h"
#include "settings/settingsstore.h"
#include "support/fakemessagebox.h"
#include "support/launchfixture.h"
#include "support/scopedtmpfs.h"
#include "support/standinrecords.h"
#include "support/tempfolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace qel;

namespace {

// One run of the DOS program, from its "name<TAB>value" lines.
struct DosRun {
    QString tail;
    QString folder;
    qint64 openedSize = -1; // -1: the game could not be opened
    QString saved;
};

QList<DosRun> readRuns(const QString& file)
{
    QList<DosRun> runs;
    for (const test::RecordedRun& recorded : test::readRecordedRuns(file)) {
        const QByteArray opened = recorded.value("opened");
        runs.append(
            {QString::fromLatin1(recorded.value("tail")), QString::fromLatin1(recorded.value("folder")),
             opened.isNull() ? -1 : opened.toLongLong(), QString::fromLatin1(recorded.value("saved"))});
    }
    return runs;
}

class DosLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString nasm = QStandardPaths::findExecutable("nasm");
        if (nasm.isEmpty() || QStandardPaths::findExecutable("dosbox").isEmpty())
            GTEST_SKIP() << "DOSBox or nasm is not installed";
        QDir().mkpath(emulators);
        QProcess assemble;
        assemble.setProcessChannelMode(QProcess::ForwardedChannels);
        assemble.start(nasm,
                       {"-f", "bin", "-o", emulators + "/KIVU.EXE", QStringLiteral(QEL_DOS_RECORDER_SOURCE)});
        ASSERT_TRUE(assemble.waitForFinished(60000) && assemble.exitCode() == 0) << "nasm failed";
        settings.write("Options", "KivuPath", emulators);
        options.UseKivu = "KIVU.EXE";
    }

    QString record() const { return emulators + "/RECORD.TXT"; }
    // What the DOS program does after its record (see dosrecorder.asm).
    void script(const QByteArray& steps) { test::writeBytes(emulators + "/SCRIPT.TXT", steps); }

    test::ScopedCurrentFolder keepFolder;
    test::TempFolder dir;
    // DOSBox on no screen and no sound card, with its configuration in a home of its own.
    test::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    test::ScopedEnv home{"HOME", dir.mkdir("home").toLocal8Bit()};
    test::ScopedEnv state{"XDG_STATE_HOME", dir.mkdir("state").toLocal8Bit()};
    QString emulators = dir.filePath("my emu");
    SettingsStore settings{dir.filePath("config/QEL/Kivu.ini")};
    SystemProcessRunner runner;
    test::FakeMessageBox messages;
    Launcher launcher{settings, runner, messages, dir.path()};
    LaunchOptions options;
};

} // namespace

// Each game reaches the DOS program under a name it opens, and it is the right file: every
// game has a size of its own, and the neighbours whose long names DOSBox would alias alike, or
// whose names DOS would take for a device, are there too.
TEST_F(DosLaunch, EveryGameOpensUnderADosName)
{
    const QStringList games = {
        "roms/TETRIS.GB",
        "roms/tetris2.gb",
        "My Roms/Mario Land.sgb",
        "My Roms/Mario Land 2.sgb",
        "My Roms/MARIOL~1.SGB.gb",
        "My Roms/a.b.c.gb",
        "My Roms/Zelda [!] (E).gbc",
        QString::fromUtf8("Größe/Straße.gb"),
        QString::fromUtf8("roms/pok") + QChar(0xDCE9) + "mon.gb",
        "devices/Nul.gb",
        "devices/Con.gb",
        "devices/Aux.gb",
        "devices/Prn.gb",
        "devices/Com1.gb",
        "devices/N.U.L.gb",
    };
    for (qsizetype i = 0; i < games.size(); ++i) {
        QDir().mkpath(QFileInfo(dir.filePath(games[i])).absolutePath());
        test::writeBytes(dir.filePath(games[i]), QByteArray(100 + int(i), 'R'));
    }
    for (const QString& game : games)
        launcher.runGame(dir.filePath(game), options);

    const QList<DosRun> runs = readRuns(record());
    ASSERT_EQ(runs.size(), games.size())
        << "messages: " << (messages.shown().isEmpty() ? "" : messages.shown()[0].text.toStdString());
    QStringList dosNames;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QString dosName = dos::shortName(QFileInfo(games[i]).fileName());
        const std::string name = games[i].toStdString();
        EXPECT_EQ(runs[i].tail.toStdString(), " -gb -video 0 -volume 0 D:\\" + dosName.toStdString()) << name;
        EXPECT_EQ(runs[i].folder, QString("C:\\")) << name;
        EXPECT_EQ(runs[i].openedSize, 100 + i) << "the right file, never a device: " << name;
        EXPECT_FALSE(dosNames.contains(dosName)) << name;
        dosNames << dosName;
    }
    EXPECT_EQ(dosNames[0], QString("TETRIS.GB"));
    EXPECT_EQ(dosNames[1], QString("TETRIS2.GB"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The save state the DOS program writes under the game's short name is the game's own: it
// comes back beside the game, is written over the old one, and its backup is made.
TEST_F(DosLaunch, TheSaveStateStaysWithTheGame)
{
    const QString game = dir.write("My Roms/Mario Land 2.sgb", "ROM");
    dir.write("My Roms/Mario Land.sgb", "NEIGHBOUR");
    const QString stem = dos::shortStem("Mario Land 2");

    launcher.runGame(game, options);
    ASSERT_EQ(readRuns(record()).size(), 1);
    EXPECT_EQ(readRuns(record())[0].saved, "D:\\" + stem + ".RTS");
    EXPECT_EQ(dir.read("My Roms/Mario Land 2.RTS"), QByteArray("saved by the DOS stand-in\r\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("My Roms/Mario Land.RTS"))) << "not the neighbour's";

    dir.write("My Roms/Mario Land 2.RTS", "PLAYED STATE");
    options.BackRTS = true;
    launcher.runGame(game, options);
    EXPECT_EQ(test::readBytes(fs::resolve(dir.filePath("My Roms/Mario Land 2.RT_"))),
              QByteArray("PLAYED STATE"));
    EXPECT_EQ(dir.read("My Roms/Mario Land 2.RTS"), QByteArray("saved by the DOS stand-in\r\n"));
    EXPECT_EQ(QDir(dir.filePath("My Roms")).entryList(QDir::Files).size(), 4);

    // a save state launched: the program gets the game's path without ".RTS"
    launcher.runGame(dir.filePath("My Roms/Mario Land 2.RTS"), options);
    ASSERT_EQ(readRuns(record()).size(), 3);
    EXPECT_EQ(readRuns(record())[2].tail, " -gb -video 0 -volume 0 D:\\" + stem);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Launched by its save state, a game whose name holds dots gets its own files, never those of
// the neighbour its name would be cut to.
TEST_F(DosLaunch, AGameLaunchedByItsSaveStateGetsItsOwnFiles)
{
    for (const QString stem : {"Tetris v1.1", "Tetris (JU) (V1.1) [!]"}) {
        const QString neighbour = stem.left(stem.lastIndexOf('.'));
        dir.write("roms/" + neighbour + ".gb", "NEIGHBOUR ROM");
        dir.write("roms/" + neighbour + ".RTS", "NEIGHBOUR STATE");
        dir.write("roms/" + stem + ".gb", "ROM");
        const QString state = dir.write("roms/" + stem + ".RTS", "STATE");
        script("A *.RTS +PLAYED\r\nW *.SAV BATTERY\r\n");

        launcher.runGame(state, options);

        ASSERT_FALSE(readRuns(record()).isEmpty()) << stem.toStdString();
        EXPECT_TRUE(readRuns(record()).last().tail.endsWith("D:\\" + dos::shortStem(stem)))
            << stem.toStdString();
        EXPECT_EQ(dir.read("roms/" + stem + ".RTS"), QByteArray("STATE+PLAYED")) << stem.toStdString();
        EXPECT_EQ(dir.read("roms/" + stem + ".SAV"), QByteArray("BATTERY")) << stem.toStdString();
        EXPECT_EQ(dir.read("roms/" + neighbour + ".RTS"), QByteArray("NEIGHBOUR STATE"))
            << stem.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("roms/" + neighbour + ".SAV"))) << stem.toStdString();
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().value(0).text.toStdString();
}

// An emulator of its era appends to its battery save, renames its old state to a backup before
// it writes a new one, deletes and re-creates a state, and makes files and folders of its own:
// every one of them comes home, and a name already taken beside the game is kept and said.
TEST_F(DosLaunch, EverySaveComesHomeAsTheEmulatorLeftIt)
{
    const QString game = dir.write("roms/Super Mario Land.gb", "ROM");
    dir.write("roms/Super Mario Land.sav", "BATTERY");
    dir.write("roms/Super Mario Land.RTS", "OLD STATE");
    dir.write("roms/Super Mario Land.RT1", "STATE 1");
    dir.write("roms/Super Mario Land 2.gb", "NEIGHBOUR");
    dir.write("roms/GAMES.LST", "MY LIST");
    script("A *.SAV +MORE\r\nR *.RTS *.BAK\r\nW *.RTS NEW STATE\r\nD *.RT1\r\nW *.RT1 STATE 1 AGAIN\r\n"
           "M D:\\SNAP\r\nW D:\\SNAP\\SHOT1.BMP PICTURE\r\nW D:\\GAMES.LST EMULATOR'S LIST\r\n");

    launcher.runGame(game, options);

    ASSERT_EQ(readRuns(record()).size(), 1);
    EXPECT_EQ(dir.read("roms/Super Mario Land.sav"), QByteArray("BATTERY+MORE"));
    EXPECT_EQ(dir.read("roms/Super Mario Land.BAK"), QByteArray("OLD STATE"));
    EXPECT_EQ(dir.read("roms/Super Mario Land.RTS"), QByteArray("NEW STATE"));
    EXPECT_EQ(dir.read("roms/Super Mario Land.RT1"), QByteArray("STATE 1 AGAIN"));
    EXPECT_EQ(dir.read("roms/SNAP/SHOT1.BMP"), QByteArray("PICTURE"));
    EXPECT_EQ(dir.read("roms/GAMES.LST"), QByteArray("MY LIST"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("roms/Super Mario Land 2.RTS")));
    ASSERT_EQ(messages.shown().size(), 1);
    const QString said = messages.shown()[0].text;
    const QRegularExpressionMatch kept =
        QRegularExpression(QRegularExpression::escape(dir.filePath("state/QEL/")) +
                           "qel-dos-\\w+/Kept/GAMES.LST")
            .match(said);
    ASSERT_TRUE(kept.hasMatch()) << said.toStdString();
    EXPECT_EQ(test::readBytes(kept.captured()), QByteArray("EMULATOR'S LIST"));
}

// DOSBox that cannot start says why and exits with status 0; the program never ran.
TEST_F(DosLaunch, DosBoxThatCannotStartIsSaidWithItsReason)
{
    const QString game = dir.write("roms/tetris.gb", "ROM");
    test::ScopedEnv noVideo("SDL_VIDEODRIVER", "nosuchdevice");

    launcher.runGame(game, options);

    EXPECT_TRUE(readRuns(record()).isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("DOSBox could not run " + emulators + "/KIVU.EXE: "))
        << messages.shown()[0].text.toStdString();
    EXPECT_TRUE(messages.shown()[0].text.contains("video")) << messages.shown()[0].text.toStdString();
    EXPECT_EQ(messages.shown()[0].title, QString("QEL (Error)"));
}

TEST_F(DosLaunch, AQuotationMarkInACheatCodeIsRefusedNotDropped)
{
    const QString game = dir.write("roms/tetris.gb", "ROM");
    options.DoCheat = true;
    options.COption[1] = true;
    options.CheatCode[1] = "A\"B";

    launcher.runGame(game, options);

    EXPECT_TRUE(readRuns(record()).isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, dos::cannotCarry("A\"B"));
}

// A drive whose disk fills during the run may hold a state cut short: the good state beside the
// game is never replaced by it. Needs root for a small tmpfs.
TEST_F(DosLaunch, AStateWrittenOnAFullDiskNeverReplacesAGoodOne)
{
    const QString small = dir.mkdir("small");
    const test::ScopedTmpfs tmpfs(small, "2m");
    if (!tmpfs.mounted())
        GTEST_SKIP() << tmpfs.skipReason();
    const QString game = dir.write("roms/tetris.gb", "ROM");
    dir.write("roms/tetris.RTS", "GOOD STATE");
    script("F D:\\FILL.BIN\r\nD *.RTS\r\nW *.RTS CUT SHORT\r\n");
    {
        test::ScopedEnv smallState("XDG_STATE_HOME", fs::encodeName(small));
        launcher.runGame(game, options);
    }

    ASSERT_EQ(readRuns(record()).size(), 1);
    EXPECT_EQ(dir.read("roms/tetris.RTS"), QByteArray("GOOD STATE"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains("full")) << messages.shown()[0].text.toStdString();
}

// A file kept from an earlier run is offered at the game's next launch, before the program
// starts: Cancel starts nothing, No starts the game and keeps the file, Yes puts it beside the
// game first.
TEST_F(DosLaunch, AKeptFileIsOfferedAtTheGamesNextLaunch)
{
    const QString game = dir.write("roms/tetris.gb", "ROM");
    dir.write("roms/GAMES.LST", "MY LIST");
    script("W D:\\GAMES.LST EMULATOR'S LIST\r\n");
    launcher.runGame(game, options);
    ASSERT_EQ(messages.shown().size(), 1) << "kept and said";
    script("");
    messages.clear();
    for (const int answer : {AnswerCancel, AnswerNo, AnswerYes}) {
        messages.answerNext(answer);
        launcher.runGame(game, options);
        ASSERT_FALSE(messages.shown().isEmpty()) << answer;
        const QString asked = messages.shown()[0].text;
        EXPECT_TRUE(asked.contains("GAMES.LST") && asked.contains(dir.filePath("state/QEL/")))
            << asked.toStdString();
        EXPECT_EQ(messages.shown()[0].style, MessageStyle::QuestionYesNoCancel);
        EXPECT_EQ(messages.shown().size(), 1) << messages.shown().value(1).text.toStdString();
        messages.clear();
    }
    EXPECT_EQ(readRuns(record()).size(), 3) << "Cancel started nothing";
    EXPECT_EQ(dir.read("roms/GAMES.LST"), QByteArray("EMULATOR'S LIST")) << "put beside the game on Yes";
    launcher.runGame(game, options);
    EXPECT_TRUE(messages.shown().isEmpty()) << "offered no more";
}

// The program runs by its DOS path: one named like a command of DOSBox's shell runs too.
TEST_F(DosLaunch, AProgramNamedLikeAShellCommandRuns)
{
    const QString game = dir.write("roms/tetris.gb", "ROM");
    for (const char* name : {"TYPE.EXE", "ECHO.EXE", "DEL.EXE"}) {
        QFile::remove(emulators + "/" + name);
        ASSERT_TRUE(QFile::copy(emulators + "/KIVU.EXE", emulators + "/" + name));
        options.UseKivu = name;
        launcher.runGame(game, options);
    }
    EXPECT_EQ(readRuns(record()).size(), 3);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().value(0).text.toStdString();
}

TEST_F(DosLaunch, ADriveWithNoRoomRunsNothing)
{
    const QString small = dir.mkdir("small");
    const test::ScopedTmpfs tmpfs(small, "4k");
    if (!tmpfs.mounted())
        GTEST_SKIP() << tmpfs.skipReason();
    const QString game = dir.write("roms/tetris.gb", "ROM");
    dir.write("roms/tetris.RTS", "GOOD STATE");
    {
        test::ScopedEnv smallState("XDG_STATE_HOME", fs::encodeName(small));
        launcher.runGame(game, options);
    }

    EXPECT_TRUE(readRuns(record()).isEmpty());
    EXPECT_EQ(dir.read("roms/tetris.RTS"), QByteArray("GOOD STATE"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains("no room")) << messages.shown()[0].text.toStdString();
}

TEST_F(DosLaunch, ACommandTooLongForDosIsSaidAndNothingRuns)
{
    const QString game = dir.write("roms/tetris.gb", "ROM");
    options.DoCheat = true;
    for (int i = 1; i <= 5; ++i) {
        options.COption[i] = true;
        options.CheatCode[i] = "0123456789ABCDEF-0123456789";
    }

    launcher.runGame(game, options);

    EXPECT_TRUE(readRuns(record()).isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, QString("QEL (Error)"));
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_TRUE(messages.shown()[0].text.contains("126")) << messages.shown()[0].text.toStdString();
}

TEST_F(DosLaunch, WithoutDosBoxTheProgramIsNamedWithWhatToInstall)
{
    const QString game = dir.write("roms/tetris.gb", "ROM");
    test::ScopedEnv path("PATH", dir.mkdir("empty").toLocal8Bit());

    launcher.runGame(game, options);

    EXPECT_TRUE(readRuns(record()).isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text,
              emulators + "/KIVU.EXE is a DOS program. DOS programs run in DOSBox, which is not installed: "
                          "install it (apt-get install dosbox) to start this program.");
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_EQ(messages.shown()[0].title, QString("QEL (Error)"));
}
