// Packing and unpacking ROM-sized files against Info-ZIP's zip and unzip,
// measured in the same run on the same data. The counters give QEL's time
// and archive size as ratios of Info-ZIP's (below 1 is better).
#include "archive/zippacker.h"
#include "archive/zipunpacker.h"

#include "archive/archivefixtures.h"
#include "support/tempfolder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

// posix_spawnp hands this to the child, so zip and unzip get this process's environment, PATH
// included.
extern char** environ;

using namespace qel;
using namespace qel::test;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs an Info-ZIP program in `folder` the cheapest way a program can be
// started, with its output discarded.
int runQuietly(const QString& folder, const std::vector<QByteArray>& arguments)
{
    // The pointers point into `arguments`, which lives until the call returns; posix_spawnp needs
    // the argument list to end with a null pointer.
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output (descriptor 1) goes to /dev/null; standard error is left as it is.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child starts in the current directory, which is shared by the whole process, so it is
    // set to `folder` just for the spawn and put back right after, on success or failure alike;
    // relative names such as "Reference.zip" then resolve in `folder`.
    const QByteArray previous = QFile::encodeName(QDir::currentPath());
    QDir::setCurrent(folder);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    QDir::setCurrent(QFile::decodeName(previous));
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code, or -1 when the spawn failed or the child did not exit normally, such as on a
    // signal; callers treat anything but 0 as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr qsizetype kMiB = 1024 * 1024;

void packing(benchmark::State& state)
{
    TempFolder folder;
    // range(0) is the size in MiB from Arg(4) or Arg(8): Arg(4) gives 4 × 1,048,576 = 4,194,304
    // bytes.
    const QByteArray rom = romLikeBytes(state.range(0) * kMiB, 11);
    folder.write(QStringLiteral("Game.gb"), rom);
    const QString ours = folder.filePath(QStringLiteral("Game.ZIP"));
    const QString theirs = folder.filePath(QStringLiteral("Reference.zip"));
    double ourTime = 0;
    double theirTime = 0;
    for (auto _ : state) {
        // Both archives are removed first, so each side writes a new archive instead of meeting
        // the one from the last iteration.
        QFile::remove(ours);
        QFile::remove(theirs);

        // Only QEL's time is reported as the iteration time; Info-ZIP's is summed apart and enters
        // only the counters.
        const Clock::time_point start = Clock::now();
        if (packSelectedFile(folder.path(), QStringLiteral("Game.gb")) != ZipResult::Ok)
            state.SkipWithError("QEL could not pack");
        const double elapsed = secondsSince(start);
        ourTime += elapsed;

        const Clock::time_point reference = Clock::now();
        if (runQuietly(folder.path(), {"zip", "-q", "Reference.zip", "Game.gb"}) != 0)
            state.SkipWithError("zip failed");
        theirTime += secondsSince(reference);

        state.SetIterationTime(elapsed);
    }
    // Info-ZIP's mean time per iteration in milliseconds: 0.3 s over 3 iterations gives 100.
    state.counters["infozip_ms"] = benchmark::Counter(1000 * theirTime / double(state.iterations()));
    state.counters["time_ratio"] = ourTime / theirTime;
    // The sizes are those of the last iteration's archives.
    state.counters["size_ratio"] = double(QFileInfo(ours).size()) / double(QFileInfo(theirs).size());
    // Archive size over ROM size: a 2 MiB archive of a 4 MiB ROM gives 0.5.
    state.counters["deflated_to"] = double(QFileInfo(ours).size()) / double(rom.size());
    state.SetBytesProcessed(state.iterations() * rom.size());
}

void unpacking(benchmark::State& state)
{
    TempFolder source;
    const QByteArray rom = romLikeBytes(state.range(0) * kMiB, 12);
    source.write(QStringLiteral("Game.gb"), rom);
    // The archive as users get it: made by Info-ZIP's zip.
    runQuietly(source.path(), {"zip", "-q", "Game.zip", "Game.gb"});
    TempFolder ourFolder;
    TempFolder theirFolder;
    // Both sides unpack the same bytes, each in its own folder, so neither reads the other's
    // output.
    const QByteArray archive = source.read(QStringLiteral("Game.zip"));
    ourFolder.write(QStringLiteral("Game.zip"), archive);
    theirFolder.write(QStringLiteral("Game.zip"), archive);
    double ourTime = 0;
    double theirTime = 0;
    for (auto _ : state) {
        QFile::remove(ourFolder.filePath(QStringLiteral("Game.gb")));
        QFile::remove(theirFolder.filePath(QStringLiteral("Game.gb")));

        const Clock::time_point start = Clock::now();
        if (unpackArchive(ourFolder.filePath(QStringLiteral("Game.zip")), ourFolder.path(),
                          OverwriteQuestion()) != UnzipResult::Ok)
            state.SkipWithError("QEL could not unpack");
        const double elapsed = secondsSince(start);
        ourTime += elapsed;

        const Clock::time_point reference = Clock::now();
        if (runQuietly(theirFolder.path(), {"unzip", "-qo", "Game.zip"}) != 0)
            state.SkipWithError("unzip failed");
        theirTime += secondsSince(reference);

        state.SetIterationTime(elapsed);
    }
    // Checked once after the loop, on the last iteration's output of each side.
    if (ourFolder.read(QStringLiteral("Game.gb")) != rom ||
        theirFolder.read(QStringLiteral("Game.gb")) != rom)
        state.SkipWithError("unpacked data differs");
    state.counters["infozip_ms"] = benchmark::Counter(1000 * theirTime / double(state.iterations()));
    state.counters["time_ratio"] = ourTime / theirTime;
    state.SetBytesProcessed(state.iterations() * rom.size());
}

} // namespace

// With manual time the reported figures are QEL's alone; MinTime asks for at least 2 s of that
// time per size.
BENCHMARK(packing)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(unpacking)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Supplies main, which runs both benchmarks at 4 and 8 MiB.
BENCHMARK_MAIN();
