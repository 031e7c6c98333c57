// A real Windows program as the emulator, under real wine: a tiny program built with
// mingw-w64 records its command line, its arguments, its current folder and whether it could
// open its game. Skipped when wine or mingw-w64 is not installed.
#include "launch/launcher.h"

#include "run/processrunner.h"
#include "run/wine.h"
#include "settings/settingsstore.h"
#include "support/fakemessagebox.h"
#include "support/launchfixture.h"
#include "support/standinrecords.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace qel;

namespace {

// One record of the Windows program, from its "name<TAB>value" lines.
struct WindowsRun {
    QString commandLine;
    QStringList arguments;
    QString folder;
    bool opened = false;
    qint64 size = -1;
};

QList<WindowsRun> readRuns(const QString& file)
{
    QList<WindowsRun> runs;
    for (const test::RecordedRun& recorded : test::readRecordedRuns(file)) {
        WindowsRun run{QString::fromUtf8(recorded.value("commandline")),
                       {},
                       QString::fromUtf8(recorded.value("folder")),
                       recorded.value("opened") == "1",
                       recorded.value("size").isNull() ? -1 : recorded.value("size").toLongLong()};
        for (const QByteArray& argument : recorded.values("argument"))
            run.arguments << QString::fromUtf8(argument);
        runs << run;
    }
    return runs;
}

// The path as wine's default Z: drive shows it.
QString onDriveZ(const QString& path)
{
    return "Z:" + QString(path).replace('/', '\\');
}

// The game as the program is handed it: found on the disk, in the form Windows takes as it stands.
QString handedOver(const QString& path)
{
    return "\\\\?\\" + onDriveZ(QFileInfo(path).canonicalFilePath());
}

// A private wine prefix and the Windows program, made once for all the tests: creating a
// prefix takes a good while.
class WineWorld {
public:
    WineWorld()
    {
        const QString wine = QStandardPaths::findExecutable("wine");
        const QString gcc = QStandardPaths::findExecutable("x86_64-w64-mingw32-gcc");
        const QString gcc32 = QStandardPaths::findExecutable("i686-w64-mingw32-gcc");
        if (wine.isEmpty() || gcc.isEmpty() || gcc32.isEmpty()) {
            m_missing = "wine or mingw-w64 (x86_64-w64-mingw32-gcc, i686-w64-mingw32-gcc) is not installed";
            return;
        }
        m_wine = wine;
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("WINEPREFIX", prefix());
        m_env.insert("WINEDEBUG", "-all");
        m_env.insert("WINEDLLOVERRIDES", "mscoree,mshtml="); // no Mono or Gecko prompts
        m_env.remove("DISPLAY");
        m_env.remove("WAYLAND_DISPLAY");

        // The compiler and the prefix set-up run side by side.
        QProcess compile;
        compile.setProcessChannelMode(QProcess::ForwardedChannels);
        compile.start(
            gcc, {"-municode", "-O1", "-o", program(), QStringLiteral(QEL_WIN_RECORDER_SOURCE), "-lshell32"});
        QProcess compile32;
        compile32.setProcessChannelMode(QProcess::ForwardedChannels);
        compile32.start(gcc32, {"-municode", "-O1", "-o", program32(),
                                QStringLiteral(QEL_WIN_RECORDER_SOURCE), "-lshell32"});
        QProcess boot;
        boot.setProcessEnvironment(m_env);
        boot.setProcessChannelMode(QProcess::ForwardedChannels);
        boot.start(m_wine, {"wineboot", "--init"});
        const bool built = compile.waitForFinished(120000) && compile.exitCode() == 0 &&
                           compile32.waitForFinished(120000) && compile32.exitCode() == 0;
        const bool booted = boot.waitForFinished(180000) && boot.exitCode() == 0;
        if (!built)
            m_failure = "mingw-w64 could not build the Windows program";
        else if (!booted)
            m_failure = "wine could not set up its prefix";
    }

    ~WineWorld()
    {
        if (m_wine.isEmpty())
            return;
        // Ends the wine server of our prefix (WINEPREFIX in m_env), and only that one.
        QProcess server;
        server.setProcessEnvironment(m_env);
        server.start("wineserver", {"-k"});
        server.waitForFinished(30000);
    }

    QString missing() const { return m_missing; }
    QString failure() const { return m_failure; }
    QString prefix() const { return m_dir.filePath("prefix"); }
    QString program() const { return m_dir.filePath("KIVU.EXE"); }
    QString program32() const { return m_dir.filePath("KIVU32.EXE"); }
    const QProcessEnvironment& environment() const { return m_env; }

private:
    test::TempFolder m_dir;
    QString m_wine;
    QString m_missing;
    QString m_failure;
    QProcessEnvironment m_env;
};

std::unique_ptr<WineWorld> g_world;

class WineLaunch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { g_world = std::make_unique<WineWorld>(); }
    static void TearDownTestSuite() { g_world.reset(); }

    void SetUp() override
    {
        if (!g_world->missing().isEmpty())
            GTEST_SKIP() << g_world->missing().toStdString();
        ASSERT_TRUE(g_world->failure().isEmpty()) << g_world->failure().toStdString();
        QDir().mkpath(emulators);
        QFile::copy(g_world->program(), emulators + "/KIVU.EXE");
        QFile::copy(g_world->program32(), emulators + "/KIVU32.EXE");
        settings.write("Options", "KivuPath", emulators);
    }

    QString record() const { return dir.filePath("record.txt"); }
    void checkTheLaunch(const QString& useKivu);
    void checkAWineWithout32BitSupport();
    void checkTheRealProgram();

    test::ScopedCurrentFolder keepFolder;
    test::TempFolder dir;
    QString emulators = dir.filePath("my games");
    SettingsStore settings{dir.filePath("config/QEL/Kivu.ini")};
};

} // namespace

// One test, so that the prefix is made once: CTest runs each test in a process of its own.
TEST_F(WineLaunch, GamesOfEveryKindOfNameOpen)
{
    {
        SCOPED_TRACE("the launch, a 64-bit program");
        checkTheLaunch("KIVU.EXE");
    }
    if (wine::support32Bit(wine::program()) == wine::Support32Bit::Yes) {
        SCOPED_TRACE("the launch, a 32-bit program");
        checkTheLaunch("KIVU32.EXE");
    } else {
        // A kernel without 32-bit support runs no 32-bit wine: see checkAWineWithout32BitSupport.
        std::cout << "32-bit wine cannot run here: the 32-bit program's table is left out\n";
    }
    {
        SCOPED_TRACE("a wine without its 32-bit support");
        checkAWineWithout32BitSupport();
    }
    SCOPED_TRACE("the real program");
    checkTheRealProgram();
}

// Games of every kind of name through the launch, QEL itself in a locale without UTF-8.
void WineLaunch::checkTheLaunch(const QString& useKivu)
{
    QFile::remove(record());
    // The wine child must get a UTF-8 locale all the same.
    test::ScopedEnv wineprefix("WINEPREFIX", g_world->prefix().toLocal8Bit());
    test::ScopedEnv debug("WINEDEBUG", "-all");
    test::ScopedEnv overrides("WINEDLLOVERRIDES", "mscoree,mshtml=");
    test::ScopedEnv locale("LC_ALL", "C");
    test::ScopedEnv windowsRecord("QEL_WIN_RECORD", onDriveZ(record()).toUtf8());
    struct Case {
        const char* onDisk;
        const char* asked; // how the caller names it
    };
    const Case cases[] = {
        {"roms/tetris.gb", "roms/tetris.gb"},
        {"roms/Mixed Case.Gb", "ROMS/MIXED CASE.GB"},
        {"Größe/Straße.gb", "Größe/Straße.gb"},
        {"roms/ﬁnal ſpace.gbc", "ROMS/ﬁNAL ſPACE.GBC"},
        {"my roms/Super Mario Land.sgb", "my roms/Super Mario Land.sgb"},
        {"my roms/Super Mario Land 2.sgb", "my roms/Super Mario Land 2.sgb"},
        {"my roms/Zelda [!] (E).gbc", "my roms/Zelda [!] (E).gbc"},
        {"my roms/a.b.c.gb", "MY ROMS/A.B.C.GB"},
        // names Windows rules would rewrite: beside each, the file the rewritten name would open
        {"roms/dot./game.gb", "roms/dot./game.gb"},
        {"roms/nul.gb", "roms/nul.gb"},
        {"roms/con.gb", "roms/con.gb"},
        {"elsewhere/dd.gb", "roms/link/../dd.gb"},
    };
    dir.write("roms/dot/game.gb", "DECOY");
    dir.write("roms/dd.gb", "DECOY");
    dir.mkdir("elsewhere/inner");
    QFile::remove(dir.filePath("roms/link"));
    QFile::link(dir.filePath("elsewhere/inner"), dir.filePath("roms/link"));
    SystemProcessRunner runner;
    test::FakeMessageBox messages;
    Launcher launcher(settings, runner, messages, dir.path());
    LaunchOptions options;
    options.UseKivu = useKivu;

    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        dir.write(QString::fromUtf8(cases[i].onDisk), QByteArray(int(100 + i), 'R'));
        launcher.runGame(dir.filePath(QString::fromUtf8(cases[i].asked)), options);
    }

    const QList<WindowsRun> runs = readRuns(record());
    ASSERT_EQ(runs.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QString game = handedOver(dir.filePath(QString::fromUtf8(cases[i].onDisk)));
        EXPECT_EQ(runs[i].arguments, QStringList({"-gb", "-video", "0", "-volume", "0", game}))
            << cases[i].onDisk;
        EXPECT_TRUE(runs[i].opened) << cases[i].onDisk;
        EXPECT_EQ(runs[i].size, 100 + i) << "the right file: " << cases[i].onDisk;
        EXPECT_TRUE(runs[i].commandLine.endsWith(game) || runs[i].commandLine.endsWith("\"" + game + "\""))
            << runs[i].commandLine.toStdString();
        EXPECT_EQ(runs[i].folder, onDriveZ(emulators)) << cases[i].onDisk;
    }
    EXPECT_TRUE(messages.shown().isEmpty());

    // Names no Windows name can hold are refused with a message, and nothing runs.
    for (const char* name : {"roms/a\"b.gb", "roms/back\\slash.gb"})
        launcher.runGame(dir.write(QString::fromUtf8(name), "ROM"), options);
    EXPECT_EQ(readRuns(record()).size(), runs.size());
    ASSERT_EQ(messages.shown().size(), 2);
    for (const auto& shown : messages.shown())
        EXPECT_TRUE(shown.text.contains("which Windows names cannot hold")) << shown.text.toStdString();
}

// The system's wine less its 32-bit loader, as a machine without wine32:i386 has it: the
// 32-bit program is refused with what to install before wine starts (which would say
// "wine32 is missing" and end with status 0), and the 64-bit one still runs.
void WineLaunch::checkAWineWithout32BitSupport()
{
    QFile::remove(record());
    const QString bin = dir.mkdir("wine64only/bin");
    dir.write("wine64only/bin/wine", "#!/bin/sh\nexec /usr/lib/wine/wine64 \"$@\"\n");
    QFile::setPermissions(bin + "/wine", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFileInfo(QStringLiteral("/usr/lib/wine/wine64")).isExecutable())
        GTEST_SKIP() << "wine is not Debian's";
    test::ScopedEnv path("PATH", (bin + ":" + qgetenv("PATH")).toLocal8Bit());
    test::ScopedEnv wineprefix("WINEPREFIX", g_world->prefix().toLocal8Bit());
    test::ScopedEnv debug("WINEDEBUG", "-all");
    test::ScopedEnv windowsRecord("QEL_WIN_RECORD", onDriveZ(record()).toUtf8());
    const QString game = dir.write("roms/tetris.gb", "ROM");
    SystemProcessRunner runner;
    test::FakeMessageBox messages;
    Launcher launcher(settings, runner, messages, dir.path());
    LaunchOptions options;

    options.UseKivu = "KIVU32.EXE";
    launcher.runGame(game, options);
    EXPECT_TRUE(readRuns(record()).isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, QString("QEL (Error)"));
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_TRUE(messages.shown()[0].text.contains("is a 32-bit Windows program"));
    EXPECT_TRUE(messages.shown()[0].text.contains("apt-get install wine32:i386"));

    options.UseKivu = "KIVU.EXE";
    launcher.runGame(game, options);
    EXPECT_EQ(readRuns(record()).size(), 1);
    EXPECT_EQ(messages.shown().size(), 1);
}

// The real program, started with a game in another case than on disk, in a locale without
// UTF-8.
void WineLaunch::checkTheRealProgram()
{
    QFile::remove(record());
    const QString game = dir.write(QString::fromUtf8("Größe/ﬁnal ſpace.gbc"), "ROM");
    dir.write("config/QEL/Kivu.ini", ("[Options]\nKivuPath=" + emulators + "\nUseKivu=KIVU.EXE\n").toUtf8());
    dir.mkdir("home");
    QProcessEnvironment env = g_world->environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QEL_HOME", dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("QEL_SPLASH_MS", "200");
    env.insert("QEL_WIN_RECORD", onDriveZ(record()));
    env.remove("LANG");
    env.remove("LC_CTYPE");
    env.insert("LC_ALL", "C");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // as a person types it, in another case than on disk
    program.start(QStringLiteral(QEL_PROGRAM_PATH),
                  {dir.filePath(QString::fromUtf8("GRÖßE/ﬁNAL ſPACE.GBC"))});
    ASSERT_TRUE(program.waitForStarted(10000));

    QElapsedTimer timer;
    timer.start();
    while (readRuns(record()).isEmpty() && timer.elapsed() < 60000 && program.state() == QProcess::Running)
        QTest::qWait(100);
    program.terminate();
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(5000);
    }

    const QList<WindowsRun> runs = readRuns(record());
    ASSERT_EQ(runs.size(), 1) << "the emulator never ran";
    EXPECT_EQ(runs[0].arguments.value(runs[0].arguments.size() - 1), handedOver(game));
    EXPECT_TRUE(runs[0].opened);
    EXPECT_EQ(runs[0].folder, onDriveZ(emulators));
}
