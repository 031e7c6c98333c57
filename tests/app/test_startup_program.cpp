// The real program on a real X display: started with a game on its command line, ended by a
// termination signal, it leaves its settings saved.
#include "desktop/registry.h"
#include "files/filenames.h"
#include "settings/settingsstore.h"
#include "support/folderopens.h"
#include "support/programs/fakekivu.h"
#include "support/savedoptions.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qel::test::FakeKivuRecord;
using qel::test::TempFolder;

// A private X server on a display number it picks itself, stopped when the test ends.
class XServer {
public:
    XServer()
    {
        // -displayfd: the server takes the first free display and writes its number to stdout
        // once it accepts clients. -noreset: without it the server resets whenever its last
        // client leaves, and a program that connects during the reset is dropped.
        m_process.start("Xvfb",
                        {"-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!m_process.waitForStarted(10000))
            return;
        QElapsedTimer timer;
        timer.start();
        QByteArray out;
        while (!out.contains('\n') && timer.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(500);
            out += m_process.readAllStandardOutput();
        }
        if (out.contains('\n'))
            m_display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
    }
    ~XServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// Runs a helper program on the display (the tray host, xdotool), and stops it at the end.
class Helper {
public:
    Helper(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
    {
        m_process.setProcessEnvironment(env);
        m_process.start(program, arguments);
        m_process.waitForStarted(10000);
    }
    ~Helper()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

// Key=value lines of the [Options] section.
QMap<QString, QString> optionsSection(const QString& iniFile)
{
    QMap<QString, QString> values;
    for (const auto& [key, value] : qel::test::optionLines(iniFile))
        values.insert(key, value);
    return values;
}

// The running processes of `program` whose parent is `parent`, from /proc.
QList<qint64> childrenOf(qint64 parent, const QString& program)
{
    QList<qint64> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks, so read after its closing parenthesis.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[1].toLongLong() != parent || fields[0] == "Z")
            continue;
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (commandLine.open(QIODevice::ReadOnly) &&
            QString::fromLocal8Bit(commandLine.readAll().split('\0').value(0)) == program)
            children << pid;
    }
    return children;
}

class ProgramOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        m_x = std::make_unique<XServer>();
        ASSERT_FALSE(m_x->display().isEmpty()) << "the X server did not start";

        const QString kivu = home.filePath("KIVU.EXE");
        QFile::copy(qel::test::fakeKivuPath(), kivu);
        QFile::setPermissions(kivu, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        game = home.write("roms/tetris.gb", "ROM");
        config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\n");

        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_x->display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QEL_HOME", home.path());
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("XDG_CONFIG_DIRS", config.filePath("system")); // no system-wide entry but the test's
        env.insert("QEL_SPLASH_MS", "200");
        env.insert("QEL_FAKE_KIVU_RECORD", record());
        env.remove("DBUS_SESSION_BUS_ADDRESS"); // no desktop's tray but the one a test starts
        env.remove("WAYLAND_DISPLAY");
    }

    QString record() const { return home.filePath("kivu-record"); }
    QString iniFile() const { return config.filePath("QEL/Kivu.ini"); }

    void startProgram(const QStringList& arguments)
    {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QEL_PROGRAM_PATH), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        started = true;
    }

    QString xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start("xdotool", arguments);
        process.waitForFinished(10000);
        return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    }

    // The program's windows that are shown on the display (its main window, the tray icon, menus).
    QStringList shownWindows()
    {
        return xdotool({"search", "--onlyvisible", "--class", "QEL"}).split('\n', Qt::SkipEmptyParts);
    }

    // Whether the main window is shown (its title starts with the product's name and copyright).
    bool mainWindowShown()
    {
        return !xdotool({"search", "--onlyvisible", "--name", "^QEL \\(c\\)"}).isEmpty();
    }

    // A window's rectangle on the screen.
    QRect geometryOf(const QString& window)
    {
        QMap<QString, int> values;
        for (const QString& line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
            const QStringList pair = line.split('=');
            if (pair.size() == 2)
                values.insert(pair[0], pair[1].toInt());
        }
        return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
    }

    void clickAt(const QPoint& point, int button)
    {
        // Apart by more than the double-click time: a double click on the icon does nothing.
        QTest::qWait(800);
        xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "click",
                 QString::number(button)});
    }

    bool waitFor(const std::function<bool()>& condition, int ms = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms || (started && program.state() == QProcess::NotRunning))
                return condition();
            QTest::qWait(100);
        }
        return true;
    }

    void endBySignal(int signalNumber = SIGTERM)
    {
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // Waits for the emulator the program starts, and notes it so that none is left behind.
    bool waitForEmulator()
    {
        const qint64 pid = program.processId();
        return waitFor([&] {
            emulators = childrenOf(pid, home.filePath("KIVU.EXE"));
            return !emulators.isEmpty();
        });
    }

    void TearDown() override
    {
        for (qint64 pid : emulators)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    TempFolder home;
    TempFolder config;
    QString game;
    QProcessEnvironment env;
    QProcess program;
    bool started = false;
    QList<qint64> emulators;

private:
    std::unique_ptr<XServer> m_x;
};

TEST_F(ProgramOnDisplay, LaunchesTheGameArgumentAndSavesTheSettingsWhenTerminated)
{
    startProgram({game});
    ASSERT_TRUE(waitFor([&] { return !FakeKivuRecord::readAll(record()).isEmpty(); }))
        << "the emulator never ran";
    ASSERT_TRUE(waitFor([&] { return mainWindowShown(); }));

    endBySignal();

    const QList<FakeKivuRecord> runs = FakeKivuRecord::readAll(record());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments.value(runs[0].arguments.size() - 1), game);
    EXPECT_EQ(runs[0].gameFile, QFileInfo(game).canonicalFilePath());
    const QMap<QString, QString> saved = optionsSection(iniFile());
    for (const QString& key : qel::test::exitSaveKeys())
        EXPECT_TRUE(saved.contains(key)) << key.toStdString();
    EXPECT_FALSE(saved.contains("NoSave"));
    EXPECT_EQ(saved.value("UseKivu"), "KIVU.EXE");
    EXPECT_EQ(saved.value("InTray"), "0");
}

// The folder shown last is read while the window is built, and only then: the folder list and
// the file list both show that one read.
TEST_F(ProgramOnDisplay, ReadsTheFolderShownLastOnceAtStartUp)
{
    for (const char* name : {"Tetris.gb", "Zelda.GBC", "notes.txt", "Saves/a.sav"})
        home.write(QString("roms/") + name);
    const QString roms = home.filePath("roms");
    // As for a folder nobody touched lately; one changed a moment ago is read again to be sure.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(roms).constData(), times, 0), 0);
    QDir(config.path()).mkpath("QEL");
    ASSERT_TRUE(qel::SettingsStore(iniFile()).write("Options", "LastPath", roms));
    qel::test::FolderOpens opens(roms);
    ASSERT_TRUE(opens.watching());

    startProgram({});
    ASSERT_TRUE(waitFor([&] { return mainWindowShown(); }));
    QTest::qWait(500);
    EXPECT_EQ(opens.opens(), 1);
    endBySignal();
    EXPECT_EQ(optionsSection(iniFile()).value("LastPath"), roms);
}

// A closed terminal (SIGHUP) or Ctrl+C (SIGINT) ends the program as SIGTERM does: with the exit save.
TEST_F(ProgramOnDisplay, EverySignalThatEndsTheSessionSavesTheSettings)
{
    for (const int signalNumber : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        QFile::remove(iniFile());
        config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\n");
        startProgram({});
        ASSERT_TRUE(waitFor([&] { return mainWindowShown(); }));

        endBySignal(signalNumber);

        const QMap<QString, QString> saved = optionsSection(iniFile());
        for (const QString& key : qel::test::exitSaveKeys())
            EXPECT_TRUE(saved.contains(key)) << key.toStdString();
    }
}

// "nohup QEL": a hang-up that the starter chose to ignore does not end the program.
TEST_F(ProgramOnDisplay, AHangUpIgnoredByTheStarterStaysIgnored)
{
    program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    startProgram({});
    ASSERT_TRUE(waitFor([&] { return mainWindowShown(); }));

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGHUP), 0);
    EXPECT_FALSE(program.waitForFinished(1500)) << "the hang-up ended the program";

    endBySignal(SIGTERM);
}

// The harness's own display: what one client leaves on it is still there for the next.
TEST_F(ProgramOnDisplay, TheDisplayDoesNotResetWhenItsLastClientLeaves)
{
    if (QStandardPaths::findExecutable("xprop").isEmpty())
        GTEST_SKIP() << "xprop is not installed";
    QProcess setter;
    setter.setProcessEnvironment(env);
    setter.start("xprop", {"-root", "-f", "QEL_MARK", "8s", "-set", "QEL_MARK", "kept"});
    ASSERT_TRUE(setter.waitForFinished(10000));
    ASSERT_EQ(setter.exitCode(), 0);
    QProcess reader;
    reader.setProcessEnvironment(env);
    reader.start("xprop", {"-root", "QEL_MARK"});
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_TRUE(reader.readAllStandardOutput().contains("\"kept\""))
        << "the server reset between two clients";
}

// The start-up argument is a game path as the shell gives it: bytes, typed in any case.
TEST_F(ProgramOnDisplay, StartsGamesOfAwkwardNamesFromItsArgument)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    struct Case {
        QByteArray onDisk; // inside the home folder
        QByteArray typed;
    };
    const Case cases[] = {
        {"Gr\xc3\xb6\xc3\x9f"
         "e/Stra\xc3\x9f"
         "e.gb",
         "GR\xc3\x96\xc3\x9f"
         "E/STRA\xc3\x9f"
         "E.GB"},
        {"my roms/\xef\xac\x81nal \xc5\xbfpace.gbc", "my roms/\xef\xac\x81nal \xc5\xbfpace.gbc"},
        {"roms/pok\xe9mon.gb", "ROMS/POK\xe9MON.GB"}, // Latin-1, not UTF-8
    };
    const QByteArray home8 = QFile::encodeName(home.path());
    for (const Case& c : cases) {
        QFile::remove(record());
        QFile::remove(record() + ".games");
        const QByteArray game8 = home8 + '/' + c.onDisk;
        QDir().mkpath(QFile::decodeName(home8 + '/' + c.onDisk.left(c.onDisk.lastIndexOf('/'))));
        // POSIX, as Qt cannot name a file that is not UTF-8
        const int fd = ::open(game8.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
        // QProcess hands over texts, not bytes: python passes the exact bytes on.
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(
            "python3",
            {"-c", "import os, sys; os.execv(sys.argv[1], [sys.argv[1], bytes.fromhex(sys.argv[2])])",
             QStringLiteral(QEL_PROGRAM_PATH), QString::fromLatin1((home8 + '/' + c.typed).toHex())});
        ASSERT_TRUE(program.waitForStarted(10000));
        started = true;
        ASSERT_TRUE(waitFor([&] { return !FakeKivuRecord::readAll(record()).isEmpty(); }))
            << "the emulator never ran for " << c.onDisk.toHex().constData();
        endBySignal();

        const QList<FakeKivuRecord> runs = FakeKivuRecord::readAll(record());
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(qel::fs::encodeName(runs[0].arguments.value(runs[0].arguments.size() - 1)), game8);
        EXPECT_EQ(qel::fs::encodeName(runs[0].gameFile),
                  QFile::encodeName(QFileInfo(home.path()).canonicalFilePath()) + '/' + c.onDisk);
    }
}

// A request to end while the emulator runs waits for the emulator (whose files may still have
// to come home), then the program saves and ends.
TEST_F(ProgramOnDisplay, ATerminationWhileTheEmulatorRunsWaitsForItThenSaves)
{
    env.insert("QEL_FAKE_KIVU_SLEEP_MS", "30000");
    startProgram({game});
    ASSERT_TRUE(waitForEmulator()) << "the emulator never ran";

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    EXPECT_FALSE(program.waitForFinished(1500)) << "ended while its emulator ran";
    for (qint64 pid : emulators)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QMap<QString, QString> saved = optionsSection(iniFile());
    for (const QString& key : qel::test::exitSaveKeys())
        EXPECT_TRUE(saved.contains(key)) << key.toStdString();
}

TEST_F(ProgramOnDisplay, InTrayModeTheIconShowsAndHidesTheWindowAndItsMenuEndsTheProgram)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "trayer or xdotool is not installed";
    config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\nInTray=1\n");
    Helper trayer("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "64"},
                  env);
    // The tray host must own the notification area before the program looks for one.
    ASSERT_TRUE(waitFor([&] {
        return !xdotool({"search", "--onlyvisible", "--class", "trayer"}).isEmpty();
    }));

    startProgram({});
    // The icon is the program's only shown window.
    ASSERT_TRUE(waitFor([&] { return shownWindows().size() == 1; }));
    QTest::qWait(500);
    ASSERT_FALSE(mainWindowShown());
    const QPoint icon = geometryOf(shownWindows().value(0)).center();

    clickAt(icon, 1);
    EXPECT_TRUE(waitFor([&] { return mainWindowShown(); }, 5000));
    clickAt(icon, 1);
    EXPECT_TRUE(waitFor([&] { return !mainWindowShown(); }, 5000));

    // The right button opens the menu beside the icon; its last item is "Exit".
    const QStringList before = shownWindows();
    clickAt(icon, 3);
    QString menu;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& w : shownWindows())
                if (!before.contains(w))
                    menu = w;
            return !menu.isEmpty();
        },
        5000));
    const QRect menuRect = geometryOf(menu);
    clickAt(QPoint(menuRect.center().x(), menuRect.top() + menuRect.height() * 3 / 4), 1);

    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(optionsSection(iniFile()).value("InTray"), "1");
    EXPECT_EQ(optionsSection(iniFile()).size(), qel::test::exitSaveKeys().size());
}

TEST_F(ProgramOnDisplay, InTrayModeWithoutATrayTheWindowIsShown)
{
    config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\nInTray=1\n");
    startProgram({});
    EXPECT_TRUE(waitFor([&] { return mainWindowShown(); }));

    endBySignal();
    EXPECT_EQ(optionsSection(iniFile()).value("InTray"), "1");
}

// The entry starts this program file with the data folder in force, given relative as QEL_HOME or
// as --home, made absolute.
TEST_F(ProgramOnDisplay, StartingWithTheDesktopRunsThisProgramWithTheDataFolderInForceMadeAbsolute)
{
    const QFileInfo folder(home.path());
    for (const bool asOption : {false, true}) {
        SCOPED_TRACE(asOption ? "--home" : "QEL_HOME");
        config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\nStartWin=1\n");
        QFile::remove(config.filePath("autostart/QEL.desktop"));
        if (asOption)
            env.insert("QEL_HOME", home.filePath("roms"));
        else
            env.insert("QEL_HOME", folder.fileName());
        program.setWorkingDirectory(folder.path());
        startProgram(asOption ? QStringList{"--home", folder.fileName()} : QStringList{});
        ASSERT_TRUE(waitFor([&] { return mainWindowShown(); }));

        endBySignal();

        const QString program = QFileInfo(QStringLiteral(QEL_PROGRAM_PATH)).canonicalFilePath();
        const QByteArray entry = config.read("autostart/QEL.desktop");
        EXPECT_TRUE(entry.contains(
            "\nExec=" + qel::desktopExecValue({program, "--home", folder.canonicalFilePath()}).toUtf8() +
            "\n"))
            << entry.toStdString();
    }
}

// A data folder named through a link and "..": the folder the system finds is the data folder,
// so its emulator runs and the entry that starts QEL with the desktop names it, never the
// folder of that name beside the link.
TEST_F(ProgramOnDisplay, ADataFolderNamedThroughALinkIsTheOneTheSystemFinds)
{
    TempFolder place;
    place.mkdir("elsewhere/inner");
    const QString link = place.filePath("link");
    ASSERT_TRUE(QFile::link("elsewhere/inner", link));
    for (const QString& data : {place.filePath("elsewhere/data"), place.filePath("data")}) {
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QFile::copy(qel::test::fakeKivuPath(), data + "/KIVU.EXE"));
        QFile::setPermissions(data + "/KIVU.EXE", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString wanted = QFileInfo(place.filePath("elsewhere/data")).canonicalFilePath();
    program.setWorkingDirectory(place.path());
    for (const bool asOption : {false, true}) {
        SCOPED_TRACE(asOption ? "--home" : "QEL_HOME");
        config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\nStartWin=1\n");
        QFile::remove(config.filePath("autostart/QEL.desktop"));
        QFile::remove(record());
        if (asOption)
            env.insert("QEL_HOME", place.filePath("data"));
        else
            env.insert("QEL_HOME", link + "/../data");
        startProgram(asOption ? QStringList{"--home", "link/../data", game} : QStringList{game});
        ASSERT_TRUE(waitFor([&] { return !FakeKivuRecord::readAll(record()).isEmpty(); }))
            << "the emulator never ran";
        ASSERT_TRUE(waitFor([&] { return mainWindowShown(); }));

        endBySignal();

        const QList<FakeKivuRecord> runs = FakeKivuRecord::readAll(record());
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(QFileInfo(runs[0].program).canonicalFilePath(), wanted + "/KIVU.EXE");
        const QByteArray entry = config.read("autostart/QEL.desktop");
        // As given: the relative one from the folder QEL was started in, as the system names it.
        const QString given =
            asOption ? QFileInfo(place.path()).canonicalFilePath() + "/link/../data" : link + "/../data";
        const QByteArray home = qel::desktopExecValue(given).toUtf8();
        EXPECT_TRUE(entry.contains(" --home " + home + "\n")) << entry.toStdString();
        EXPECT_EQ(QFileInfo(link + "/../data").canonicalFilePath(), wanted);
    }
}

} // namespace

// True when the process has `file` open.
bool holdsOpen(qint64 pid, const QString& file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == canonical)
            return true;
    }
    return false;
}

// Waits until the process has `file` open, looking every millisecond: a fast machine reads a big
// file from the cache in some tens of milliseconds, which checks a tenth of a second apart missed.
// False at once when the process ends first.
bool waitUntilOpen(QProcess& process, const QString& file, int ms)
{
    const qint64 pid = process.processId();
    QElapsedTimer timer;
    timer.start();
    while (!holdsOpen(pid, file)) {
        if (timer.elapsed() > ms || process.waitForFinished(1))
            return false;
    }
    return true;
}

// A request to end that comes while the start-up load still reads a big code list is held
// until the settings are restored: the exit save then writes them back, not the controls'
// first values over them, and the start-with-the-desktop entry stays.
TEST_F(ProgramOnDisplay, ARequestToEndDuringTheStartUpLoadWaitsForIt)
{
    {
        QFile codes(home.filePath("codes.txt"));
        ASSERT_TRUE(codes.open(QIODevice::WriteOnly));
        const QByteArray line = "Some Game With A Long Name,0A1-B2C-D3E,Infinite lives for everyone\r\n";
        QByteArray block;
        for (int i = 0; i < 10000; ++i)
            block += line;
        for (int i = 0; i < 200; ++i)
            codes.write(block);
    }
    config.write("QEL/Kivu.ini", "[Options]\nUseKivu=KIVU.EXE\nVolSlider=9\nCOption1=1\nCheatCode1=ABC-DEF\n"
                                 "Cheat=1\nGBFormat=Super Gameboy\n");
    startProgram({});
    ASSERT_TRUE(waitUntilOpen(program, home.filePath("codes.txt"), 30000)) << "the code list was never read";

    endBySignal();

    const QMap<QString, QString> saved = optionsSection(iniFile());
    EXPECT_EQ(saved.value("UseKivu"), "KIVU.EXE");
    EXPECT_EQ(saved.value("VolSlider"), "9");
    EXPECT_EQ(saved.value("CheatCode1"), "ABC-DEF");
    EXPECT_EQ(saved.value("COption1"), "1");
    EXPECT_EQ(saved.value("GBFormat"), "Super Gameboy");
}

// The exit save of a fresh settings file, counted by the kernel's own record of the program's
// calls: one synced replacement of Kivu.ini, and no attempt to make its folder but the one needed.
TEST_F(ProgramOnDisplay, TheExitSaveIsOneSyncedWrite)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    QFile::remove(iniFile());
    QDir(config.path()).rmdir("QEL");
    const QString trace = home.filePath("trace");
    env.insert("QEL_SPLASH_MS", "0");
    env.insert("QEL_EXIT_WHEN_SHOWN", "0");
    // No session bus started on the side, which would outlive the program and keep strace waiting.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // LeakSanitizer cannot look at a program that strace follows; a sanitized build then ends
    // with an error of its own. Later options win.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(strace, {"-f", "-qq", "-o", trace, "-e",
                           "trace=fsync,fdatasync,rename,renameat,renameat2,mkdir,mkdirat",
                           QStringLiteral(QEL_PROGRAM_PATH)});
    started = true;
    ASSERT_TRUE(program.waitForFinished(60000));
    ASSERT_EQ(program.exitCode(), 0);
    ASSERT_TRUE(QFileInfo::exists(iniFile()));

    const QList<QByteArray> calls = home.read("trace").split('\n');
    int syncs = 0, replacements = 0, folders = 0;
    for (const QByteArray& call : calls) {
        if (call.contains(" fsync(") || call.contains(" fdatasync("))
            ++syncs;
        if (call.contains("rename") && call.contains("Kivu.ini\""))
            ++replacements;
        if (call.contains("mkdir") && call.contains(QFile::encodeName(config.filePath("QEL")) + '"'))
            ++folders;
    }
    EXPECT_EQ(replacements, 1) << home.read("trace").toStdString();
    EXPECT_EQ(syncs, 1) << home.read("trace").toStdString();
    EXPECT_EQ(folders, 1) << home.read("trace").toStdString();
}
