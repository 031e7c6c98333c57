// Start-up to a usable window and the idle memory of the real QEL program, against a bare Qt window
// started the same way in the same run. Both run on the offscreen platform (or the one named by
// QT_QPA_PLATFORM), with the splash time set to zero, and say "shown" once their window has painted
// and the event loop is idle again (QEL_EXIT_WHEN_SHOWN); the time is taken up to that line, and
// for the whole-process figures up to the program's normal exit right after it.
#include "settings/settingsstore.h"
#include "support/tempfolder.h"

#include "inturns.h"
#include "ratioreporter.h"
#include "romfolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace qel;

// An application folder, a 50,000-file ROM folder and two settings homes: one that starts from
// nothing and one whose last folder is the big ROM folder.
struct World {
    test::TempFolder dir;
    QString app = dir.mkdir("app");
    QString autostart = dir.mkdir("autostart");
    QString plainHome = dir.mkdir("plain");
    QString bigHome = dir.mkdir("big");
    QString big = dir.mkdir("roms/Big");

    World()
    {
        bench::fillBigRomFolder(big);
        dir.mkdir("big/QEL");
        SettingsStore settings(bigHome + "/QEL/Kivu.ini");
        settings.write("Options", "LastPath", big);
    }

    QProcessEnvironment environment(const QString& configHome, int exitDelayMs) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (env.value("QT_QPA_PLATFORM").isEmpty())
            env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QEL_SPLASH_MS", "0");
        env.insert("QEL_EXIT_WHEN_SHOWN", QString::number(exitDelayMs));
        env.insert("QEL_HOME", app);
        env.insert("XDG_CONFIG_HOME", configHome);
        env.insert("XDG_CONFIG_DIRS", autostart);
        return env;
    }
};

World* g_world = nullptr;

struct Memory {
    long peakKb = -1;
    long residentKb = -1;
};

Memory memoryOf(qint64 pid)
{
    Memory memory;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            memory.peakKb = std::stol(line.substr(6));
        else if (line.rfind("VmRSS:", 0) == 0)
            memory.residentKb = std::stol(line.substr(6));
    }
    return memory;
}

// Starts `program`, waits for its "shown" line and returns the seconds that took; `whileIdle` runs
// while the program sits idle with its window shown. Returns a negative time on failure.
template <typename F>
double runUntilShown(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                     F&& whileIdle)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray out;
    while (!out.contains("shown\n") && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!out.contains("shown\n")) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    whileIdle(process.processId());
    process.waitForFinished(30000);
    return seconds;
}

// Negative when the program did not show its window.
double secondsUntilShown(const QString& program, const QString& configHome, const QStringList& arguments = {})
{
    return runUntilShown(program, arguments, g_world->environment(configHome, 0), [](qint64) {});
}

// From the program's start through its first paint to a normal exit right after it; negative when
// it did not end normally.
double secondsOfWholeRun(const QString& program, const QString& configHome, const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(g_world->environment(configHome, 0));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool ended = process.waitForFinished(30000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return seconds;
}

void timeStartUp(benchmark::State& state, const QString& program, const QString& configHome,
                 const QStringList& arguments = {})
{
    for (auto _ : state) {
        const double seconds = secondsUntilShown(program, configHome, arguments);
        if (seconds < 0) {
            state.SkipWithError("the program did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// The whole process: from its start through the first paint to a normal exit right after it.
void timeWholeRun(benchmark::State& state, const QString& program, const QString& configHome,
                  const QStringList& arguments = {})
{
    for (auto _ : state) {
        const double seconds = secondsOfWholeRun(program, configHome, arguments);
        if (seconds < 0) {
            state.SkipWithError("the program did not end normally after its first paint");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// With one line of text: every real window pays for its first text laid out.
void BM_BareWholeRun(benchmark::State& state)
{
    timeWholeRun(state, BARE_PROGRAM, g_world->plainHome, {"--text"});
}

void BM_QelWholeRun(benchmark::State& state)
{
    timeWholeRun(state, QEL_PROGRAM, g_world->plainHome);
}

void BM_BareWindowShown(benchmark::State& state)
{
    timeStartUp(state, BARE_PROGRAM, g_world->plainHome);
}

// The same with one label: the fonts are loaded as in any window that shows text.
void BM_BareWindowWithTextShown(benchmark::State& state)
{
    timeStartUp(state, BARE_PROGRAM, g_world->plainHome, {"--text"});
}

void BM_QelWindowShown(benchmark::State& state)
{
    timeStartUp(state, QEL_PROGRAM, g_world->plainHome);
}

void BM_QelWindowShownBigFolder(benchmark::State& state)
{
    timeStartUp(state, QEL_PROGRAM, g_world->bigHome);
}

#define QEL_BENCH(fn)                                                                                        \
    BENCHMARK(fn)                                                                                            \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseManualTime()                                                                                    \
        ->Iterations(3)                                                                                      \
        ->Repetitions(5)                                                                                     \
        ->ReportAggregatesOnly(true)

QEL_BENCH(BM_BareWindowShown);
QEL_BENCH(BM_BareWindowWithTextShown);
QEL_BENCH(BM_QelWindowShown);
QEL_BENCH(BM_QelWindowShownBigFolder);
QEL_BENCH(BM_BareWholeRun);
QEL_BENCH(BM_QelWholeRun);

// The median over a few runs of the memory a program holds once it sits idle with its window shown.
Memory idleMemory(const QString& program, const QString& configHome, const QStringList& arguments = {})
{
    std::vector<long> peaks;
    std::vector<long> residents;
    for (int run = 0; run < 3; ++run) {
        Memory memory;
        runUntilShown(program, arguments, g_world->environment(configHome, 800), [&memory](qint64 pid) {
            QThread::msleep(400);
            memory = memoryOf(pid);
        });
        if (memory.peakKb < 0)
            return {};
        peaks.push_back(memory.peakKb);
        residents.push_back(memory.residentKb);
    }
    std::sort(peaks.begin(), peaks.end());
    std::sort(residents.begin(), residents.end());
    return {peaks[peaks.size() / 2], residents[residents.size() / 2]};
}

// The start-ups against the bare window with text taken in turns: each of these runs is a new
// process of some 10 to 40 ms, and run as benchmarks one after the other the two sides met this
// shared machine's faster and slower phases apart.
void printStartUpsInTurns()
{
    const World& world = *g_world;
    const auto none = [](int) {};
    const auto bareShown = [&world] { return secondsUntilShown(BARE_PROGRAM, world.plainHome, {"--text"}); };
    bench::printMeasuredInTurns(
        "start-up / bare window with text", 31, none,
        [&world] { return secondsUntilShown(QEL_PROGRAM, world.plainHome); }, bareShown);
    bench::printMeasuredInTurns(
        "start-up on the 50,000-file folder / bare window with text", 31, none,
        [&world] { return secondsUntilShown(QEL_PROGRAM, world.bigHome); }, bareShown);
    bench::printMeasuredInTurns(
        "whole run / bare whole run with text", 31, none,
        [&world] { return secondsOfWholeRun(QEL_PROGRAM, world.plainHome); },
        [&world] { return secondsOfWholeRun(BARE_PROGRAM, world.plainHome, {"--text"}); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    World world;
    g_world = &world;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_QelWindowShown", "BM_BareWindowShown");
    reporter.printRatio("BM_QelWindowShownBigFolder", "BM_BareWindowShown");
    reporter.printRatio("BM_QelWindowShown", "BM_BareWindowWithTextShown");
    reporter.printRatio("BM_QelWindowShownBigFolder", "BM_BareWindowWithTextShown");
    reporter.printRatio("BM_BareWindowWithTextShown", "BM_BareWindowShown");
    reporter.printRatio("BM_QelWholeRun", "BM_BareWholeRun");
    printStartUpsInTurns();

    const Memory bare = idleMemory(BARE_PROGRAM, world.plainHome);
    // Text costs any window some 3.5 MB at once (the font set-up read, the font files mapped,
    // the shaper's tables), as it costs the start-up time: against a window that shows a line of
    // text, what is left is QEL's own.
    const Memory bareText = idleMemory(BARE_PROGRAM, world.plainHome, {"--text"});
    const Memory qel = idleMemory(QEL_PROGRAM, world.plainHome);
    const Memory qelBig = idleMemory(QEL_PROGRAM, world.bigHome);
    std::printf("idle memory, kB (VmHWM peak / VmRSS): bare Qt window %ld / %ld, QEL %ld / %ld, "
                "QEL showing the 50,000-file folder %ld / %ld\n",
                bare.peakKb, bare.residentKb, qel.peakKb, qel.residentKb, qelBig.peakKb, qelBig.residentKb);
    if (bare.peakKb > 0 && qelBig.peakKb > 0)
        std::printf("peak memory QEL with the 50,000-file folder / bare Qt window = %.3f\n",
                    double(qelBig.peakKb) / double(bare.peakKb));
    if (bare.peakKb > 0 && qel.peakKb > 0)
        std::printf("peak memory QEL / bare Qt window = %.3f\n", double(qel.peakKb) / double(bare.peakKb));
    if (bareText.peakKb > 0 && qelBig.peakKb > 0)
        std::printf(
            "peak memory QEL with the 50,000-file folder / bare Qt window with text = %.3f (%ld kB)\n",
            double(qelBig.peakKb) / double(bareText.peakKb), bareText.peakKb);
    g_world = nullptr;
    benchmark::Shutdown();
    return 0;
}
