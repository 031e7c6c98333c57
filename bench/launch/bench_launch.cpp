// How much the launch path (settings read, composition, file look-ups, argument splitting and the
// event-loop wait) adds to starting the emulator and waiting for it. Figures are ratios against
// starting the same child directly in the same run.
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
    Setup setup;
    g_setup = &setup;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LauncherRunGame", "BM_PosixSpawnAndWait");
    reporter.printRatio("BM_LauncherRunGame", "BM_QProcessAndWait");
    g_setup = nullptr;
    benchmark::Shutdown();
    return 0;
}
