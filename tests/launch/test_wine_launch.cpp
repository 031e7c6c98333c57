// A real Windows program as the emulator, under real wine: a tiny program built with
// mingw-w64 records its command line, its arguments, its current folder and whether it could
// open its game. Skipped when wine or mingw-w64 is not installed.
#include "launch/launcher.h"

#include "platform/processrunner.h"
#include "settings/settingsstore.h"
#include "support/fakemessagebox.h"
#include "support/launchfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qel;

namespace {

// One record of the Windows program, from its "name<TAB>value" lines.
struct WindowsRun {
    QString commandLine;
    QStringList arguments;
    QString folder;
    bool opened = false;
};

QList<WindowsRun> readRuns(const QString& file)
{
    QList<WindowsRun> runs;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return runs;
    WindowsRun run;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        const QByteArray name = line.left(tab);
        const QString value = QString::fromUtf8(line.mid(tab + 1));
        if (name == "commandline")
            run.commandLine = value;
        else if (name == "argument")
            run.arguments << value;
        else if (name == "folder")
            run.folder = value;
        else if (name == "opened")
            run.opened = value == "1";
        else if (name == "end")
            runs << std::exchange(run, WindowsRun());
    }
    return runs;
}

// The path as wine's default Z: drive shows it.
QString onDriveZ(const QString& path)
{
    return "Z:" + QString(path).replace('/', '\\');
}

// A private wine prefix and the Windows program, made once for all the tests: creating a
// prefix takes a good while.
class WineWorld {
public:
    WineWorld()
    {
        const QString wine = QStandardPaths::findExecutable("wine");
        const QString gcc = QStandardPaths::findExecutable("x86_64-w64-mingw32-gcc");
        if (wine.isEmpty() || gcc.isEmpty()) {
            m_missing = "wine or mingw-w64 (x86_64-w64-mingw32-gcc) is not installed";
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
        QProcess boot;
        boot.setProcessEnvironment(m_env);
        boot.setProcessChannelMode(QProcess::ForwardedChannels);
        boot.start(m_wine, {"wineboot", "--init"});
        const bool built = compile.waitForFinished(120000) && compile.exitCode() == 0;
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
        settings.write("Options", "KivuPath", emulators);
    }

    QString record() const { return dir.filePath("record.txt"); }
    void checkTheLaunch();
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
        SCOPED_TRACE("the launch");
        checkTheLaunch();
    }
    SCOPED_TRACE("the real program");
    checkTheRealProgram();
}

// Games of every kind of name through the launch, QEL itself in a locale without UTF-8.
void WineLaunch::checkTheLaunch()
{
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
    };
    SystemProcessRunner runner;
    test::FakeMessageBox messages;
    Launcher launcher(settings, runner, messages, dir.path());
    LaunchOptions options;
    options.UseKivu = "KIVU.EXE";

    for (const Case& c : cases) {
        dir.write(QString::fromUtf8(c.onDisk), "ROM");
        launcher.runGame(dir.filePath(QString::fromUtf8(c.asked)), options);
    }

    const QList<WindowsRun> runs = readRuns(record());
    ASSERT_EQ(runs.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QString game = onDriveZ(dir.filePath(QString::fromUtf8(cases[i].onDisk)));
        EXPECT_EQ(runs[i].arguments, QStringList({"-gb", "-video", "0", "-volume", "0", game}))
            << cases[i].onDisk;
        EXPECT_TRUE(runs[i].opened) << cases[i].onDisk;
        EXPECT_TRUE(runs[i].commandLine.endsWith(game) || runs[i].commandLine.endsWith("\"" + game + "\""))
            << runs[i].commandLine.toStdString();
        EXPECT_EQ(runs[i].folder, onDriveZ(emulators)) << cases[i].onDisk;
    }
    EXPECT_TRUE(messages.shown().isEmpty());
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
    EXPECT_EQ(runs[0].arguments.value(runs[0].arguments.size() - 1), onDriveZ(game));
    EXPECT_TRUE(runs[0].opened);
    EXPECT_EQ(runs[0].folder, onDriveZ(emulators));
}
