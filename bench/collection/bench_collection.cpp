// The Update click on a 10,000-line games list (the checklist written back through GAMES.NEW
// and the rename) against writing the same bytes as durably by hand; and loading the list
// followed by Update against reading and writing the same bytes, plainly and as durably.
// Prints the ratios after the runs.
#include "collection/checklistmodel.h"
#include "collection/gameslist.h"

#include "support/tempfolder.h"

#include "inturns.h"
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

// Writes the bytes as durably as Update does: to GAMES.NEW, synced to disk, renamed over the
// list, and the rename itself made durable by syncing the folder. Null, or what failed.
const char* writeDurably(const test::TempFolder& app, const QByteArray& bytes)
{
    QFile out(app.filePath("GAMES.NEW"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush() || ::fsync(out.handle()) != 0)
        return "write failed";
    out.close();
    if (::rename(QFile::encodeName(app.filePath("GAMES.NEW")).constData(),
                 QFile::encodeName(app.filePath("GAMES.LST")).constData()) != 0)
        return "rename failed";
    const int folder = ::open(QFile::encodeName(app.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    return synced ? nullptr : "folder sync failed";
}

// Baseline of the Update click: the list's bytes, already in memory, written as durably.
void BM_SyncedWrite(benchmark::State& state)
{
    test::TempFolder app;
    app.write("GAMES.LST", gamesList());
    for (auto _ : state) {
        if (const char* failure = writeDurably(app, gamesList())) {
            state.SkipWithError(failure);
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * gamesList().size());
}
BENCHMARK(BM_SyncedWrite)->Unit(benchmark::kMillisecond);

// Baseline of loading and updating: the bytes read from the list and written back as durably.
void BM_RawReadWriteSynced(benchmark::State& state)
{
    test::TempFolder app;
    const QString path = app.write("GAMES.LST", gamesList());
    for (auto _ : state) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        in.close();
        if (const char* failure = writeDurably(app, bytes)) {
            state.SkipWithError(failure);
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * gamesList().size());
}
BENCHMARK(BM_RawReadWriteSynced)->Unit(benchmark::kMillisecond);

bool replaced(const GamesList& list, const ChecklistModel& checklist)
{
    return list.replaceWith(checklist.composedList()).outcome == GamesList::UpdateResult::Outcome::Replaced;
}

// The Update click: the checklist the Games tab holds, written back over the list.
void BM_Update(benchmark::State& state)
{
    test::TempFolder app;
    app.write("GAMES.LST", gamesList());
    const GamesList list(app.path());
    ChecklistModel checklist;
    checklist.setLines(list.loadLines());
    for (auto _ : state) {
        if (!replaced(list, checklist)) {
            state.SkipWithError("update failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * gamesList().size());
}
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond);

// Loading the list into the checklist, as the Games tab does, then the Update click.
void BM_LoadAndUpdate(benchmark::State& state)
{
    test::TempFolder app;
    app.write("GAMES.LST", gamesList());
    const GamesList list(app.path());
    for (auto _ : state) {
        ChecklistModel checklist;
        checklist.setLines(list.loadLines());
        if (!replaced(list, checklist)) {
            state.SkipWithError("update failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * gamesList().size());
}
BENCHMARK(BM_LoadAndUpdate)->Unit(benchmark::kMillisecond);

// The Update click against the same bytes written as durably by hand, each into a folder of
// its own, taken in turns.
void printUpdateInTurns()
{
    test::TempFolder updated;
    updated.write("GAMES.LST", gamesList());
    const GamesList list(updated.path());
    ChecklistModel checklist;
    checklist.setLines(list.loadLines());
    test::TempFolder written;
    written.write("GAMES.LST", gamesList());
    bench::printInTurns(
        "update / synced write + rename + folder sync", 200, [](int) {},
        [&] {
            if (!replaced(list, checklist))
                std::fprintf(stderr, "update failed\n");
        },
        [&] {
            if (const char* failure = writeDurably(written, gamesList()))
                std::fprintf(stderr, "%s\n", failure);
        });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_Update", "BM_SyncedWrite");
    reporter.printRatio("BM_LoadAndUpdate", "BM_RawReadWriteSynced");
    reporter.printRatio("BM_LoadAndUpdate", "BM_RawReadWrite");
    printUpdateInTurns();
    benchmark::Shutdown();
    return 0;
}
