// Update of a 10,000-line games list (load, then write back through
// GAMES.NEW and the rename) against reading and writing the same bytes
// directly, plainly and as durably as Update does. Prints the ratios after
// the runs.
#include "collection/checklistmodel.h"
#include "collection/gameslist.h"

#include "support/tempfolder.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

using namespace qel;

namespace {

constexpr int LineCount = 10000;

// Game-like names, a quarter of them owned, some with bytes outside ASCII.
QByteArray makeGamesList()
{
    static const char* const words[] = {"Super",      "Mario",       "Land",  "Zelda",   "Tetris",
                                        "Pok\xe9mon", "Kirby",       "Dream", "Metroid", "Return",
                                        "of",         "Samus",       "Wario", "Donkey",  "Kong",
                                        "Dr.",        "Caf\xc3\xa9", "Quest", "II",      "DX"};
    QRandomGenerator random(4711);
    QByteArray content;
    for (int i = 0; i < LineCount; ++i) {
        if (random.bounded(4) == 0)
            content += "* ";
        const int wordCount = 1 + random.bounded(4);
        for (int w = 0; w < wordCount; ++w) {
            if (w > 0)
                content += ' ';
            content += words[random.bounded(int(std::size(words)))];
        }
        content += ' ';
        content += QByteArray::number(i);
        content += "\r\n";
    }
    return content;
}

const QByteArray& gamesList()
{
    static const QByteArray content = makeGamesList();
    return content;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Baseline: the same bytes read from the list and written back as one file.
void BM_RawReadWrite(benchmark::State& state)
{
    test::TempFolder app;
    const QString path = app.write("GAMES.LST", gamesList());
    for (auto _ : state) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        in.close();
        if (!writeFile(app.filePath("GAMES.NEW"), bytes)) {
            state.SkipWithError("write failed");
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * gamesList().size());
}
BENCHMARK(BM_RawReadWrite)->Unit(benchmark::kMillisecond);

// The same, made as durable as Update makes it: synced to disk, renamed over
// the list, and the rename itself made durable by syncing the folder.
void BM_RawReadWriteSynced(benchmark::State& state)
{
    test::TempFolder app;
    const QString path = app.write("GAMES.LST", gamesList());
    const QByteArray from = QFile::encodeName(app.filePath("GAMES.NEW"));
    const QByteArray to = QFile::encodeName(path);
    const QByteArray folderName = QFile::encodeName(app.path());
    for (auto _ : state) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        in.close();
        QFile out(app.filePath("GAMES.NEW"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
            !out.flush() || ::fsync(out.handle()) != 0) {
            state.SkipWithError("write failed");
            break;
        }
        out.close();
        if (::rename(from.constData(), to.constData()) != 0) {
            state.SkipWithError("rename failed");
            break;
        }
        const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || ::fsync(folder) != 0) {
            state.SkipWithError("folder sync failed");
            break;
        }
        ::close(folder);
    }
    state.SetBytesProcessed(state.iterations() * gamesList().size());
}
BENCHMARK(BM_RawReadWriteSynced)->Unit(benchmark::kMillisecond);

void BM_LoadAndUpdate(benchmark::State& state)
{
    test::TempFolder app;
    app.write("GAMES.LST", gamesList());
    const GamesList list(app.path());
    for (auto _ : state) {
        // As the Games tab does it: the checklist is loaded, then Update writes it back.
        ChecklistModel checklist;
        checklist.setLines(list.loadLines());
        const GamesList::UpdateResult result = list.replaceWith(checklist.composedList());
        if (result.outcome != GamesList::UpdateResult::Outcome::Replaced) {
            state.SkipWithError("update failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * gamesList().size());
}
BENCHMARK(BM_LoadAndUpdate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double raw = reporter.time("BM_RawReadWrite");
    const double synced = reporter.time("BM_RawReadWriteSynced");
    const double update = reporter.time("BM_LoadAndUpdate");
    if (raw > 0 && update > 0)
        std::printf("Update of %d lines / plain read and write of the same bytes: %.2f\n", LineCount,
                    update / raw);
    if (synced > 0 && update > 0)
        std::printf(
            "Update of %d lines / read, synced write, rename and folder sync of the same bytes: %.2f\n",
            LineCount, update / synced);
    benchmark::Shutdown();
    return 0;
}
