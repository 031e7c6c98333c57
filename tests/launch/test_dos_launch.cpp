// A real DOS program as the emulator, in real DOSBox: a stand-in assembled with nasm as an MZ
// program records its command tail, its current folder, whether it could open its last
// argument and that file's size, and writes a save state beside the game as the emulator
// does. Skipped when DOSBox or nasm is not installed.
#include "launch/launcher.h"

#include "platform/filenames.h"
#include "platform/filesystem.h"
#include "platform/processrunner.h"
#include "settings/settingsstore.h"
#include "support/fakemessagebox.h"
#include "support/launchfixture.h"

#include <QProcess>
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
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return runs;
    DosRun run;
    for (QByteArray line : in.readAll().split('\n')) {
        line = line.chopped(line.endsWith('\r') ? 1 : 0);
        const qsizetype tab = line.indexOf('\t');
        const QByteArray name = tab < 0 ? line : line.left(tab);
        const QString value = tab < 0 ? QString() : QString::fromLatin1(line.mid(tab + 1));
        if (name == "tail")
            run.tail = value;
        else if (name == "folder")
            run.folder = value;
        else if (name == "opened")
            run.openedSize = value.toLongLong();
        else if (name == "saved")
            run.saved = value;
        else if (name == "end")
            runs << std::exchange(run, DosRun());
    }
    return runs;
}

// Writes a file under its exact bytes (the test folder's own writer takes text names).
void writeRaw(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(fs::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray readRaw(const QString& path)
{
    QByteArray bytes;
    const int fd = ::open(fs::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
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

    test::ScopedCurrentFolder keepFolder;
    test::TempFolder dir;
    // DOSBox on no screen and no sound card, with its configuration in a home of its own.
    test::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    test::ScopedEnv home{"HOME", dir.mkdir("home").toLocal8Bit()};
    QString emulators = dir.filePath("my emu");
    SettingsStore settings{dir.filePath("config/QEL/Kivu.ini")};
    SystemProcessRunner runner;
    test::FakeMessageBox messages;
    Launcher launcher{settings, runner, messages, dir.path()};
    LaunchOptions options;
};

} // namespace

// Each game reaches the DOS program under a name it opens, and it is the right file: every
// game has a size of its own, and the neighbours whose long names DOSBox would alias alike
// are there too.
TEST_F(DosLaunch, EveryGameOpensUnderADosName)
{
    struct Case {
        QString onDisk;
        const char* dosName;
    };
    const QList<Case> cases = {
        {"roms/TETRIS.GB", "TETRIS.GB"},
        {"roms/tetris2.gb", "TETRIS2.GB"},
        {"My Roms/Mario Land.sgb", "MARIOLAN.SGB"},
        {"My Roms/Mario Land 2.sgb", "MARIOLAN.SGB"},
        {"My Roms/MARIOL~1.SGB.gb", "MARIOL1S.GB"},
        {"My Roms/a.b.c.gb", "ABC.GB"},
        {"My Roms/Zelda [!] (E).gbc", "ZELDAE.GBC"},
        {QString::fromUtf8("Größe/Straße.gb"), "STRAE.GB"},
        {QString::fromUtf8("roms/pok") + QChar(0xDCE9) + "mon.gb", "POKMON.GB"},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QDir().mkpath(QFileInfo(dir.filePath(cases[i].onDisk)).absolutePath());
        writeRaw(dir.filePath(cases[i].onDisk), QByteArray(100 + int(i), 'R'));
    }
    for (const Case& c : cases)
        launcher.runGame(dir.filePath(c.onDisk), options);

    const QList<DosRun> runs = readRuns(record());
    ASSERT_EQ(runs.size(), cases.size())
        << "messages: " << (messages.shown().isEmpty() ? "" : messages.shown()[0].text.toStdString());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QString dosPath = QStringLiteral("D:\\") + QLatin1String(cases[i].dosName);
        EXPECT_EQ(runs[i].tail, " -gb -video 0 -volume 0 " + dosPath) << cases[i].dosName;
        EXPECT_EQ(runs[i].folder, QString("C:\\")) << cases[i].dosName;
        EXPECT_EQ(runs[i].openedSize, 100 + i) << "the right file: " << cases[i].dosName;
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The save state the DOS program writes under the game's short name is the game's own: it
// comes back beside the game, is written through when it is there, and its backup is made.
TEST_F(DosLaunch, TheSaveStateStaysWithTheGame)
{
    const QString game = dir.write("My Roms/Mario Land 2.sgb", "ROM");
    dir.write("My Roms/Mario Land.sgb", "NEIGHBOUR");

    launcher.runGame(game, options);
    ASSERT_EQ(readRuns(record()).size(), 1);
    EXPECT_EQ(readRuns(record())[0].saved, QString("D:\\MARIOLAN.RTS"));
    EXPECT_EQ(dir.read("My Roms/Mario Land 2.RTS"), QByteArray("saved by the DOS stand-in\r\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("My Roms/Mario Land.RTS"))) << "not the neighbour's";

    dir.write("My Roms/Mario Land 2.RTS", "PLAYED STATE");
    options.BackRTS = true;
    launcher.runGame(game, options);
    EXPECT_EQ(readRaw(fs::resolve(dir.filePath("My Roms/Mario Land 2.RT_"))), QByteArray("PLAYED STATE"));
    EXPECT_EQ(dir.read("My Roms/Mario Land 2.RTS"), QByteArray("saved by the DOS stand-in\r\n"));
    EXPECT_EQ(QDir(dir.filePath("My Roms")).entryList(QDir::Files).size(), 4);

    // a save state launched: the program gets the game's path without ".RTS"
    launcher.runGame(dir.filePath("My Roms/Mario Land 2.RTS"), options);
    ASSERT_EQ(readRuns(record()).size(), 3);
    EXPECT_EQ(readRuns(record())[2].tail, QString(" -gb -video 0 -volume 0 D:\\MARIOLAN"));
    EXPECT_TRUE(messages.shown().isEmpty());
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
