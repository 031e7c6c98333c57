// Loading a 100,000-line code list into the cheat tab's drop-down and opening
// it, against reading the same bytes from disk. Prints the ratios after the
// runs.
#include "cheats/cheatstab.h"
#include "cheats/codelist.h"

#include "support/tempfolder.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <map>
#include <string>

using namespace qel;

namespace {

constexpr int LineCount = 100'000;

// Entries shaped like a real list (game, code, description), a few of them
// very long, some with bytes that are not valid text.
QByteArray makeCodeList()
{
    static const char* const games[] = {"Tetris",     "Super Mario Land",   "Pok\xc3\xa9mon Red",
                                        "Zelda",      "Kirby's Dream Land", "Metroid II",
                                        "Wario Land", "Dr. Mario"};
    QRandomGenerator random(4711);
    QByteArray content;
    for (int i = 0; i < LineCount; ++i) {
        content += games[random.bounded(int(std::size(games)))];
        content += ',';
        for (int part = 0; part < 3; ++part) {
            if (part > 0)
                content += '-';
            content += QByteArray::number(random.bounded(0x1000), 16).rightJustified(3, '0').toUpper();
        }
        content += ',';
        if (i % 10'000 == 0)
            content += QByteArray(50'000, 'x');
        else if (i % 1'000 == 0)
            content += "\xff\xfe broken";
        else
            content += "Infinite lives " + QByteArray::number(i);
        content += "\r\n";
    }
    return content;
}

const QByteArray& codeList()
{
    static const QByteArray content = makeCodeList();
    return content;
}

// Baseline: the file's bytes read from disk.
void BM_ReadBytes(benchmark::State& state)
{
    test::TempFolder app;
    const QString path = app.write("codes.txt", codeList());
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * codeList().size());
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

// Second baseline: the bytes read, decoded as one text and split at CR LF.
void BM_ReadDecodeSplit(benchmark::State& state)
{
    test::TempFolder app;
    const QString path = app.write("codes.txt", codeList());
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"));
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(state.iterations() * codeList().size());
}
BENCHMARK(BM_ReadDecodeSplit)->Unit(benchmark::kMillisecond);

void BM_ReadCodeList(benchmark::State& state)
{
    test::TempFolder app;
    app.write("codes.txt", codeList());
    for (auto _ : state) {
        const CodeList list = readCodeList(app.path());
        if (list.lines.size() != LineCount) {
            state.SkipWithError("wrong entry count");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * codeList().size());
}
BENCHMARK(BM_ReadCodeList)->Unit(benchmark::kMillisecond);

// What start-up does: read the list and show every entry in GGCombo.
void BM_FillCodeCombo(benchmark::State& state)
{
    test::TempFolder app;
    app.write("codes.txt", codeList());
    for (auto _ : state) {
        CheatsTab tab;
        tab.showCodeList(readCodeList(app.path()).lines);
        if (tab.GGCombo()->count() != LineCount) {
            state.SkipWithError("wrong item count");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * codeList().size());
}
BENCHMARK(BM_FillCodeCombo)->Unit(benchmark::kMillisecond);

// Opening and closing the filled drop-down, as the user does to pick a code.
void BM_OpenCodeCombo(benchmark::State& state)
{
    test::TempFolder app;
    app.write("codes.txt", codeList());
    CheatsTab tab;
    tab.showCodeList(readCodeList(app.path()).lines);
    tab.show();
    for (auto _ : state) {
        tab.GGCombo()->showPopup();
        QApplication::processEvents();
        tab.GGCombo()->hidePopup();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenCodeCombo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double raw = reporter.time("BM_ReadBytes");
    const double split = reporter.time("BM_ReadDecodeSplit");
    auto ratio = [&](const char* name, const char* what) {
        const double time = reporter.time(name);
        if (raw > 0 && time > 0)
            std::printf("%s / reading the same %d lines' bytes: %.2f\n", what, LineCount, time / raw);
        if (split > 0 && time > 0)
            std::printf("%s / reading, decoding and splitting them plainly: %.2f\n", what, time / split);
    };
    ratio("BM_ReadCodeList", "Reading the code list");
    ratio("BM_FillCodeCombo", "Reading it into GGCombo");
    ratio("BM_OpenCodeCombo", "Opening and closing the filled GGCombo");
    benchmark::Shutdown();
    return 0;
}
