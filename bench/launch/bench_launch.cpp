// How much the launch path (settings read, composition, file look-ups, argument splitting and the
// event-loop wait) adds to starting the emulator and waiting for it. Figures are ratios against
// starting the same child directly in the same run. For a DOS emulator, the baseline is DOSBox
// started by hand with the same drives and command; QEL's launch adds telling the program's kind,
// making its drives' folder and links, and bringing the save state back. For a Windows emulator,
// the baseline is wine started by hand with the same program and arguments in a prefix already
// warm; QEL's launch adds telling the program's kind, asking whether wine can run it and finding
// the game's Windows path.
#include "launch/launcher.h"
#include "run/processrunner.h"
#include "settings/settingsstore.h"
#include "support/fakemessagebox.h"
#include "support/programs/fakekivu.h"
#include "support/tempfolder.h"

#include "inturns.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace qel;

// One emulator folder, one game and the settings pointing at them, shared by every benchmark.
struct Setup {
    test::TempFolder dir;
    QString emulatorFolder = dir.mkdir("kivu");
    QString emulator = emulatorFolder + "/KIVU.EXE";
    QString game = dir.write("roms/Puzzle.gb", "rom");
    SettingsStore settings{dir.filePath("Kivu.ini")};
    QStringList arguments;

    Setup()
    {
        QFile::copy(test::fakeKivuPath(), emulator);
        QFile::setPermissions(emulator, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings.write("Options", "KivuPath", emulatorFolder);
        QDir::setCurrent(emulatorFolder);
        arguments = {"-gb", "-video", "0", "-volume", "0", game};
    }
};

Setup* g_setup = nullptr;

// A DOS emulator (the nasm-assembled stand-in) in a folder of its own, and the drives' folder a
// person would make for DOSBox by hand: C links to the emulator's folder, D holds the game.
struct DosSetup {
    test::TempFolder dir;
    QString emulatorFolder = dir.mkdir("dos emu");
    QString game = dir.write("roms/Puzzle.gb", "rom");
    SettingsStore settings{dir.filePath("Kivu.ini")};
    QString dosbox = QStandardPaths::findExecutable("dosbox");
    QString drives = dir.mkdir("drives");
    QString missing;

    DosSetup()
    {
        const QString nasm = QStandardPaths::findExecutable("nasm");
        if (dosbox.isEmpty() || nasm.isEmpty()) {
            missing = "DOSBox or nasm is not installed";
            return;
        }
        QProcess assemble;
        assemble.start(
            nasm, {"-f", "bin", "-o", emulatorFolder + "/KIVU.EXE", QStringLiteral(QEL_DOS_RECORDER_SOURCE)});
        if (!assemble.waitForFinished(60000) || assemble.exitCode() != 0)
            missing = "nasm could not assemble the DOS stand-in";
        settings.write("Options", "KivuPath", emulatorFolder);
        QFile::link(emulatorFolder, drives + "/C");
        QDir().mkpath(drives + "/D");
        QFile::link(game, drives + "/D/PUZZLE.GB");
    }
};

DosSetup* g_dos = nullptr;

// A Windows emulator (the mingw-w64-built stand-in) in a folder of its own, run by wine in a prefix
// of the benchmark's own. Wine's first start in a fresh prefix builds the prefix (many seconds),
// and every start without a running wine server starts one: the prefix is made and one run made
// before anything is timed, and one server is kept for the prefix until the end, so that both
// sides meet wine as a person who uses it meets it.
struct WineSetup {
    test::TempFolder dir;
    QString emulatorFolder = dir.mkdir("win emu");
    QString emulator = emulatorFolder + "/KIVU.EXE";
    QString game = dir.write("roms/Puzzle.gb", "rom");
    SettingsStore settings{dir.filePath("Kivu.ini")};
    QString wine = QStandardPaths::findExecutable("wine");
    QString missing;

    WineSetup()
    {
        const QString gcc = QStandardPaths::findExecutable("x86_64-w64-mingw32-gcc");
        if (wine.isEmpty() || gcc.isEmpty()) {
            missing = "wine or x86_64-w64-mingw32-gcc is not installed";
            return;
        }
        settings.write("Options", "KivuPath", emulatorFolder);
        // The stand-in notes each run in a file: the record's lines show that every run opened its game.
        qputenv("WINEPREFIX", dir.filePath("prefix").toLocal8Bit());
        qputenv("WINEDEBUG", "-all");
        qputenv("WINEDLLOVERRIDES", "mscoree,mshtml="); // no Mono or Gecko prompts
        qputenv("QEL_WIN_RECORD", windowsForm(record()).toUtf8());
        if (!run(gcc, {"-municode", "-O1", "-o", emulator, QStringLiteral(QEL_WIN_RECORDER_SOURCE),
                       "-lshell32"})) {
            missing = "mingw-w64 could not build the Windows stand-in";
            return;
        }
        QDir().mkpath(dir.filePath("prefix")); // the server starts in it
        serverKept = run(wineserver(), {"-p"});
        if (!serverKept)
            missing = "the wine server did not start";
        else if (!run(wine, {"wineboot", "--init"}))
            missing = "wine could not set up its prefix";
        else if (spawnAndWaitIn(emulatorFolder, wine, byHand()) != 0)
            missing = "the Windows stand-in did not run under wine";
    }

    ~WineSetup()
    {
        if (serverKept)
            run(wineserver(), {"-k"}); // our prefix's server, and only that one
    }

    bool serverKept = false;

    QString record() const { return dir.filePath("record.txt"); }
    QString wineserver() const { return QFileInfo(wine).absolutePath() + "/wineserver"; }

    // What a person types after "wine": the program, the options QEL gives, and the game as wine's
    // drive Z shows it, in the form that Windows takes as it stands.
    QStringList byHand() const
    {
        return {emulator,
                "-gb",
                "-video",
                "0",
                "-volume",
                "0",
                "\\\\?\\" + windowsForm(QFileInfo(game).canonicalFilePath())};
    }

    static QString windowsForm(const QString& path) { return "Z:" + QString(path).replace('/', '\\'); }

    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // The runs the record shows, each of which opened its game.
    int recordedRuns() const
    {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = file.readAll();
        return int(text.count("opened\t1\n"));
    }

    int spawnAndWaitIn(const QString& folder, const QString& program, const QStringList& arguments) const;
};

WineSetup* g_wine = nullptr;

int spawnAndWait(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

int WineSetup::spawnAndWaitIn(const QString& folder, const QString& program,
                              const QStringList& arguments) const
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    const int status = spawnAndWait(program, arguments);
    QDir::setCurrent(before);
    return status;
}

void BM_PosixSpawnAndWait(benchmark::State& state)
{
    const QByteArray program = g_setup->emulator.toLocal8Bit();
    std::vector<QByteArray> words{program};
    for (const QString& argument : g_setup->arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("posix_spawn failed");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

void BM_QProcessAndWait(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(g_setup->emulator, g_setup->arguments);
        process.waitForFinished(-1);
    }
}

void BM_LauncherRunGame(benchmark::State& state)
{
    SystemProcessRunner runner;
    test::FakeMessageBox messages;
    Launcher launcher(g_setup->settings, runner, messages, g_setup->dir.path());
    LaunchOptions options;
    options.UseKivu = "KIVU.EXE";
    for (auto _ : state)
        launcher.runGame(g_setup->game, options);
    if (!messages.shown().isEmpty())
        state.SkipWithError("the launch reported a problem");
}

// One launch of `game` through QEL's launch path, with the emulator that `settings` names; negative
// when the launch reported a problem.
double secondsOfLaunch(SettingsStore& settings, const QString& dataFolder, const QString& game)
{
    SystemProcessRunner runner;
    test::FakeMessageBox messages;
    Launcher launcher(settings, runner, messages, dataFolder);
    LaunchOptions options;
    options.UseKivu = "KIVU.EXE";
    const double seconds = bench::secondsOf([&] { launcher.runGame(game, options); });
    return messages.shown().isEmpty() ? seconds : -1;
}

// DOSBox started by hand with the drives and the command a person would give it; negative when it
// failed.
double secondsOfDosBoxByHand()
{
    const QStringList arguments = {"-noautoexec",
                                   "-c",
                                   "MOUNT C \"" + g_dos->drives + "/C\"",
                                   "-c",
                                   "MOUNT D \"" + g_dos->drives + "/D\"",
                                   "-c",
                                   "C:",
                                   "-c",
                                   "CD \\",
                                   "-c",
                                   "C:\\KIVU.EXE -gb -video 0 -volume 0 D:\\PUZZLE.GB",
                                   "-c",
                                   "EXIT"};
    int status = -1;
    const double seconds = bench::secondsOf([&] { status = spawnAndWait(g_dos->dosbox, arguments); });
    return status == 0 ? seconds : -1;
}

// wine started by hand in the emulator's folder, as the launch starts it; negative when it failed.
double secondsOfWineByHand()
{
    int status = -1;
    const double seconds = bench::secondsOf(
        [&] { status = g_wine->spawnAndWaitIn(g_wine->emulatorFolder, g_wine->wine, g_wine->byHand()); });
    return status == 0 ? seconds : -1;
}

// What `measure` timed, when the stand-in's record shows that the run opened its game; negative
// otherwise.
double recordedWineRun(const std::function<double()>& measure)
{
    const int before = g_wine->recordedRuns();
    const double seconds = measure();
    return seconds >= 0 && g_wine->recordedRuns() == before + 1 ? seconds : -1;
}

// The two emulators of another era, each against starting it by hand, taken in turns: a run takes
// a good part of a second, and as two benchmarks one after the other the two sides met wine and
// the machine in different states (the Windows row read 0.60x in one such run).
void printEraLaunchesInTurns()
{
    const auto none = [](int) {};
    if (g_dos->missing.isEmpty())
        bench::printMeasuredInTurns(
            "DOS launch / DOSBox by hand", 13, none,
            [] { return secondsOfLaunch(g_dos->settings, g_dos->dir.path(), g_dos->game); },
            secondsOfDosBoxByHand);
    else
        std::printf("DOS launch / DOSBox by hand: skipped, %s\n", qPrintable(g_dos->missing));
    if (g_wine->missing.isEmpty())
        bench::printMeasuredInTurns(
            "Windows launch / wine by hand", 31, none,
            [] {
                return recordedWineRun(
                    [] { return secondsOfLaunch(g_wine->settings, g_wine->dir.path(), g_wine->game); });
            },
            [] { return recordedWineRun(secondsOfWineByHand); });
    else
        std::printf("Windows launch / wine by hand: skipped, %s\n", qPrintable(g_wine->missing));
}

BENCHMARK(BM_PosixSpawnAndWait)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QProcessAndWait)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LauncherRunGame)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // DOSBox on no screen and no sound card, with its configuration in a home of its own.
    Setup setup;
    g_setup = &setup;
    DosSetup dos;
    g_dos = &dos;
    WineSetup wine;
    g_wine = &wine;
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    qputenv("HOME", dos.dir.mkdir("home").toLocal8Bit());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LauncherRunGame", "BM_PosixSpawnAndWait");
    reporter.printRatio("BM_LauncherRunGame", "BM_QProcessAndWait");
    printEraLaunchesInTurns();
    g_wine = nullptr;
    g_dos = nullptr;
    g_setup = nullptr;
    benchmark::Shutdown();
    return 0;
}
