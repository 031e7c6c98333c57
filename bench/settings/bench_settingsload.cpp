// The settings restore at start-up in a large world: 500 programs in the emulator folder, 1,000
// background pictures and 1,000 manuals, a 10,000-line code list and a 10,000-game checklist, and a
// full store. Reported as a ratio against only reading those folders and files in the same run.
// Then the exit save of a world whose every option changed, against one synced write of the same
// bytes by hand, and the synced writes of Kivu.ini that an exit save and a favourite Add make.
#include "app/mainwindow.h"
#include "app/settingspersistence.h"
#include "platform/replacementfile.h"
#include "settings/kivuoptionstab.h"
#include "support/filereplacements.h"
#include "support/frontendfixture.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace qel;

constexpr int ProgramCount = 500;
constexpr int PictureCount = 1000;
constexpr int ManualCount = 1000;
constexpr int CodeLines = 10000;
constexpr int GameLines = 10000;

struct World {
    test::TempFolder emulator;
    test::FrontendFixture fixture;
    QString roms = fixture.app.mkdir("roms");

    World()
    {
        const char* programEndings[] = {".exe", ".EXE", ".Exe", ".dll", ".bmp"};
        for (int i = 0; i < ProgramCount; ++i)
            emulator.write(QString::asprintf("prog%04d", i) + programEndings[i % 5], "x");
        for (int i = 0; i < PictureCount; ++i)
            fixture.app.write(QString::asprintf("art/back%04d.gif", i), "g");
        for (int i = 0; i < ManualCount; ++i)
            fixture.app.write(QString::asprintf("manuals/Manual %04d.txt", i), "m");
        for (int i = 0; i < 100; ++i)
            fixture.app.write(QString::asprintf("BOXART/box%03d.jpg", i), "j");
        QByteArray codes;
        for (int i = 0; i < CodeLines; ++i)
            codes += QString::asprintf("Game %05d,%03X-%03X-%03X,Infinite lives and more\r\n", i, i % 4096,
                                       (i * 7) % 4096, (i * 13) % 4096)
                         .toLatin1();
        fixture.app.write("codes.txt", codes);
        QByteArray games;
        for (int i = 0; i < GameLines; ++i)
            games +=
                QString::asprintf(i % 3 == 0 ? "* Game %05d\r\n" : "Game %05d\r\n", (i * 7919) % GameLines)
                    .toLatin1();
        fixture.app.write("GAMES.LST", games);

        // A store as an exit save leaves it.
        SettingsStore& s = fixture.settings;
        s.write("Options", "KivuPath", emulator.path());
        fixture.start();
        fixture.frontend().settingsPersistence().SaveSettings();
        s.write("Options", "UseKivu", "prog0000.exe");
        s.write("Options", "BackBox", "back0500.gif");
        s.write("Options", "ManBox", "Manual 0500.txt");
        s.write("Options", "LastPath", roms);
        s.write("Options", "Ext1", "True");
        s.write("Options", "NoJoy", "1");
        s.write("Options", "TwoPMode", "1");
        s.write("Options", "Cheat", "1");
        s.write("Options", "UseFav", "1");
        for (int i = 1; i <= 5; ++i)
            s.write(QString("Fav%1").arg(i), QString("Fav%1").arg(i), roms + QString("/game%1.gb").arg(i));
    }
};

World* g_world = nullptr;

// Only reading what the restore reads: the three folders' names with the same match, and the
// two text files split into lines.
void BM_ReadFilesOnly(benchmark::State& state)
{
    const QString app = g_world->fixture.app.path();
    auto count = [](const QString& folder, const QString& ending) {
        int n = 0;
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().endsWith(ending, Qt::CaseInsensitive))
                ++n;
        }
        return n;
    };
    auto lines = [](const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll().split('\n').size();
    };
    for (auto _ : state) {
        int total = count(g_world->emulator.path(), ".exe") + count(app + "/art", ".gif") +
                    count(app + "/manuals", ".txt") + count(app + "/BOXART", ".jpg");
        total += lines(app + "/codes.txt") + lines(app + "/GAMES.LST");
        benchmark::DoNotOptimize(total);
    }
}

// LoadSettings on a fresh window (building the window is not timed).
void BM_LoadSettings(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Frontend& frontend = g_world->fixture.start();
        state.ResumeTiming();
        const QList<SettingsProblem> problems = frontend.settingsPersistence().LoadSettings();
        state.PauseTiming();
        if (!problems.isEmpty())
            state.SkipWithError(describeSettingsProblems(problems).toStdString().c_str());
        state.ResumeTiming();
    }
}

// Every option the save writes takes another value, so that each key is new to the file.
void changeTheWorld(MainWindow& window, int round)
{
    KivuOptionsTab& kivu = *window.kivuOptions();
    kivu.VolSlider()->setValue(round % 2 ? 9 : 4);
    kivu.VidBox()->setText(round % 2 ? "360x144" : "180x144");
    for (QObject* control : window.findChildren<QObject*>()) {
        if (auto* box = qobject_cast<CheckBox*>(control))
            box->setValue(round % 2);
    }
}

// The exit save of a world whose options changed since the last one.
void BM_ExitSave(benchmark::State& state)
{
    Frontend& frontend = g_world->fixture.start();
    frontend.settingsPersistence().LoadSettings();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeTheWorld(frontend.window(), ++round);
        state.ResumeTiming();
        frontend.settingsPersistence().SaveSettings();
    }
}

// The same bytes written by hand as durably as the store writes them: a new file beside the old
// one, synced, renamed over it.
void BM_OneSyncedWriteOfTheSameBytes(benchmark::State& state)
{
    const QString path = g_world->fixture.settings.filePath();
    QByteArray bytes;
    {
        QFile current(path);
        current.open(QIODevice::ReadOnly);
        bytes = current.readAll();
    }
    for (auto _ : state) {
        ReplacementFile file(path, ReplacementFile::Links::Follow);
        if (!file.open() || !file.write(bytes) || !file.sync() || !file.commit())
            state.SkipWithError("write failed");
    }
}

// The median time of `work`, run `times` times, in turns with `other`: each pair meets the disk in
// the same state.
double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The exit save of a changed world against one synced write of the bytes it wrote, taken in
// turns (and in alternating order) rather than one benchmark after the other: a disk's sync time
// drifts over seconds by more than the save's own work takes, which made the ratio of two
// separate runs move with the disk.
void printExitSaveInTurns()
{
    Frontend& frontend = g_world->fixture.start();
    frontend.settingsPersistence().LoadSettings();
    const QString path = g_world->fixture.settings.filePath();
    std::vector<double> saves;
    std::vector<double> writes;
    for (int round = 1; round <= 400; ++round) {
        changeTheWorld(frontend.window(), round);
        const auto save = [&] {
            saves.push_back(secondsOf([&] { frontend.settingsPersistence().SaveSettings(); }));
        };
        const auto write = [&] {
            // Closed before the write: a file still open when it is replaced is freed only at
            // its close, which would leave that cost out of the baseline.
            const QByteArray bytes = [&path] {
                QFile current(path);
                current.open(QIODevice::ReadOnly);
                return current.readAll();
            }();
            writes.push_back(secondsOf([&] {
                ReplacementFile file(path, ReplacementFile::Links::Follow);
                if (!file.open() || !file.write(bytes) || !file.sync() || !file.commit())
                    std::fprintf(stderr, "write failed\n");
            }));
        };
        if (round % 2) {
            save();
            write();
        } else {
            write();
            save();
        }
    }
    std::printf(
        "exit save / one synced write of the same bytes, in turns: %.3f (medians %.3f ms / %.3f ms)\n",
        median(saves) / median(writes), median(saves) * 1e3, median(writes) * 1e3);
}

// The synced writes of Kivu.ini one exit save of a changed world makes, and one favourite Add.
void printSyncedWrites()
{
    Frontend& frontend = g_world->fixture.start();
    frontend.settingsPersistence().LoadSettings();
    const QString folder = QFileInfo(g_world->fixture.settings.filePath()).absolutePath();
    test::FileReplacements replacements(folder, QStringLiteral("Kivu.ini"));
    changeTheWorld(frontend.window(), 7);
    frontend.settingsPersistence().SaveSettings();
    std::printf("synced writes, exit save of a changed world: %d\n", replacements.count());
    g_world->fixture.messages.answerNext(AnswerYes);
    frontend.window().mnuSlot(3)->trigger();
    std::printf("synced writes, favourite Add: %d\n", replacements.count());
}

#define QEL_BENCH(fn)                                                                                        \
    BENCHMARK(fn)                                                                                            \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->MinTime(0.5)                                                                                       \
        ->Repetitions(5)                                                                                     \
        ->ReportAggregatesOnly(true)

QEL_BENCH(BM_ReadFilesOnly);
QEL_BENCH(BM_LoadSettings);
QEL_BENCH(BM_ExitSave);
QEL_BENCH(BM_OneSyncedWriteOfTheSameBytes);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The world's set-up runs an exit save: keep its autostart entry out of the machine's folder.
    test::TempFolder autostart;
    qputenv("XDG_CONFIG_DIRS", autostart.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    World world;
    g_world = &world;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LoadSettings", "BM_ReadFilesOnly");
    reporter.printRatio("BM_ExitSave", "BM_OneSyncedWriteOfTheSameBytes");
    printExitSaveInTurns();
    printSyncedWrites();
    g_world = nullptr;
    benchmark::Shutdown();
    return 0;
}
