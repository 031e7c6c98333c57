// The settings restore at start-up in a large world: 500 programs in the emulator folder, 1,000
// background pictures and 1,000 manuals, a 10,000-line code list and a 10,000-game checklist, and a
// full store. Reported as a ratio against only reading those folders and files in the same run.
// Then the exit save of a world whose every option changed, against one synced write of the same
// bytes by hand, and the synced writes of Kivu.ini that an exit save and a favourite Add make.
#include "app/mainwindow.h"
#include "app/settingspersistence.h"
#include "files/replacementfile.h"
#include "kivuoptions/kivuoptionstab.h"
#include "support/filereplacements.h"
#include "support/frontendfixture.h"

#include "inturns.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>

#include <malloc.h>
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
int readFilesOnly()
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
    int total = count(g_world->emulator.path(), ".exe") + count(app + "/art", ".gif") +
                count(app + "/manuals", ".txt") + count(app + "/BOXART", ".jpg");
    total += lines(app + "/codes.txt") + lines(app + "/GAMES.LST");
    return total;
}

void BM_ReadFilesOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readFilesOnly());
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

// The settings load of a fresh window (building it is not timed) against reading the same files.
void printLoadInTurns()
{
    Frontend* frontend = nullptr;
    bench::printInTurns(
        "settings load / reading the same files", 100, [&](int) { frontend = &g_world->fixture.start(); },
        [&] { frontend->settingsPersistence().LoadSettings(); },
        [] { benchmark::DoNotOptimize(readFilesOnly()); });
}

// The exit save of a changed world against one synced write of the bytes it wrote.
void printExitSaveInTurns()
{
    Frontend& frontend = g_world->fixture.start();
    frontend.settingsPersistence().LoadSettings();
    const QString path = g_world->fixture.settings.filePath();
    QByteArray bytes;
    bench::printInTurns(
        "exit save / one synced write of the same bytes", 400,
        [&](int round) {
            changeTheWorld(frontend.window(), round);
            // What the save writes; read and closed before the write, as a file still open when
            // it is replaced is freed only at its close, which would leave that cost out.
            frontend.settingsPersistence().SaveSettings();
            QFile current(path);
            current.open(QIODevice::ReadOnly);
            bytes = current.readAll();
            changeTheWorld(frontend.window(), round + 1);
        },
        [&] { frontend.settingsPersistence().SaveSettings(); },
        [&] {
            ReplacementFile file(path, ReplacementFile::Links::Follow);
            if (!file.open() || !file.write(bytes) || !file.sync() || !file.commit())
                std::fprintf(stderr, "write failed\n");
        });
}

// The synced writes of Kivu.ini one exit save of a changed world makes, and one favourite Add.
void printSyncedWrites()
{
    Frontend& frontend = g_world->fixture.start();
    frontend.settingsPersistence().LoadSettings();
    const QString folder = QFileInfo(g_world->fixture.settings.filePath()).absolutePath();
    test::FileReplacements replacements(folder, QStringLiteral("Kivu.ini"));
    // Away from what the last save stored, whichever round that was.
    changeTheWorld(frontend.window(), frontend.window().kivuOptions()->VolSlider()->value() == 9 ? 8 : 7);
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
    // The C library's heap moves its mmap threshold and trims its top as memory comes and goes,
    // so whether a list's buffers come from fresh pages (faulted in and zeroed) or from memory kept
    // depended on what ran before: the same load took 6.5 ms or 10 ms, and the files read alone
    // 2.6 ms or 6.8 ms, from one run to the next. Fixed limits give both sides one policy.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    World world;
    g_world = &world;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LoadSettings", "BM_ReadFilesOnly");
    reporter.printRatio("BM_ExitSave", "BM_OneSyncedWriteOfTheSameBytes");
    printLoadInTurns();
    printExitSaveInTurns();
    printSyncedWrites();
    g_world = nullptr;
    benchmark::Shutdown();
    return 0;
}
