// How much the launch path (settings read, composition, file look-ups, argument splitting and the
// event-loop wait) adds to starting the emulator and waiting for it. Figures are ratios against
// starting the same child directly in the same run. For a DOS emulator, the baseline is DOSBox
// started by hand with the same drives and command; QEL's launch adds telling the program's kind,
// making its drives' folder and links, and bringing the save state back.
#include "launch/launcher.h"
#include "platform/processrunner.h"
#include "settings/settingsstore.h"
#include "support/fakemessagebox.h"
#include "support/programs/fakekivu.h"
#include "support/tempfolder.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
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

void BM_DosBoxByHand(benchmark::State& state)
{
    if (!g_dos->missing.isEmpty()) {
        state.SkipWithError(g_dos->missing.toStdString().c_str());
        return;
    }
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
                                   "KIVU.EXE -gb -video 0 -volume 0 D:\\PUZZLE.GB",
                                   "-c",
                                   "EXIT"};
    for (auto _ : state) {
        if (spawnAndWait(g_dos->dosbox, arguments) != 0) {
            state.SkipWithError("DOSBox failed");
            break;
        }
    }
}

void BM_LauncherRunGameDos(benchmark::State& state)
{
    if (!g_dos->missing.isEmpty()) {
        state.SkipWithError(g_dos->missing.toStdString().c_str());
        return;
    }
    SystemProcessRunner runner;
    test::FakeMessageBox messages;
    Launcher launcher(g_dos->settings, runner, messages, g_dos->dir.path());
    LaunchOptions options;
    options.UseKivu = "KIVU.EXE";
    for (auto _ : state)
        launcher.runGame(g_dos->game, options);
    if (!messages.shown().isEmpty())
        state.SkipWithError("the launch reported a problem");
}

BENCHMARK(BM_DosBoxByHand)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LauncherRunGameDos)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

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
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    qputenv("HOME", dos.dir.mkdir("home").toLocal8Bit());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LauncherRunGame", "BM_PosixSpawnAndWait");
    reporter.printRatio("BM_LauncherRunGame", "BM_QProcessAndWait");
    reporter.printRatio("BM_LauncherRunGameDos", "BM_DosBoxByHand");
    g_dos = nullptr;
    g_setup = nullptr;
    benchmark::Shutdown();
    return 0;
}
