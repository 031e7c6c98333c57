// The exit save writes about sixty keys one after the other, each of which
// must be on disk when its call returns. These figures put a run of 60 writes
// and 60 reads against one plain atomic write of the same file text.
#include "settings/inidocument.h"
#include "settings/settingsstore.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

using namespace qel;

namespace {

const int keyCount = 60;

QString keyName(int i)
{
    return QStringLiteral("Key%1").arg(i);
}

QString valueText(int i, int round)
{
    return QStringLiteral("/home/ann/roms/game %1 (round %2).gb").arg(i).arg(round);
}

// The file text that the exit save leaves behind.
QByteArray savedText(int round)
{
    IniDocument doc;
    for (int i = 0; i < keyCount; ++i)
        doc.setValue(QStringLiteral("Options"), keyName(i), valueText(i, round));
    return doc.toBytes();
}

// Baseline: the whole file written once, atomically.
void BM_OneAtomicWriteOfTheFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kivu.ini"));
    const QByteArray texts[2] = {savedText(0), savedText(1)};
    int round = 0;
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(texts[round & 1]) < 0 || !file.commit())
            state.SkipWithError("write failed");
        ++round;
    }
}
BENCHMARK(BM_OneAtomicWriteOfTheFile);

// An exit save where every value changed: 60 writes, then 60 reads.
void BM_StoreSixtyChangedWritesAndReads(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("Kivu.ini")));
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < keyCount; ++i)
            store.write(QStringLiteral("Options"), keyName(i), valueText(i, round));
        for (int i = 0; i < keyCount; ++i)
            benchmark::DoNotOptimize(store.read(QStringLiteral("Options"), keyName(i)));
        ++round;
    }
}
BENCHMARK(BM_StoreSixtyChangedWritesAndReads);

// An exit save where nothing changed since the start: 60 writes, then 60 reads.
void BM_StoreSixtyUnchangedWritesAndReads(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("Kivu.ini")));
    for (int i = 0; i < keyCount; ++i)
        store.write(QStringLiteral("Options"), keyName(i), valueText(i, 0));
    for (auto _ : state) {
        for (int i = 0; i < keyCount; ++i)
            store.write(QStringLiteral("Options"), keyName(i), valueText(i, 0));
        for (int i = 0; i < keyCount; ++i)
            benchmark::DoNotOptimize(store.read(QStringLiteral("Options"), keyName(i)));
    }
}
BENCHMARK(BM_StoreSixtyUnchangedWritesAndReads);

// Prints the usual table, then each store figure as a multiple of the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto base = m_times.find("BM_OneAtomicWriteOfTheFile");
        if (base == m_times.end() || base->second <= 0)
            return;
        std::printf("\nRatio against one atomic write of the same file text (same run):\n");
        for (const auto& [name, time] : m_times) {
            if (name != base->first)
                std::printf("  %-40s %8.2fx\n", name.c_str(), time / base->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
