// The ROM browser on a folder of 50,000 files: filling the file list, changing the filter,
// clicking a file and scrolling, as ratios against a bare read of the same folder with the
// same name match in the same run, and the peak memory with that folder shown.
#include "browser/browsercontroller.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "files/filesystem.h"
#include "support/frontendfixture.h"

#include "inturns.h"
#include "peakmemory.h"
#include "ratioreporter.h"
#include "romfolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <map>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qel;
using qel::bench::peakMemoryKb;

const QString InitialPattern = QStringLiteral("*.GB;*.SGB;*.CGB;*.GBC");

struct Setup {
    test::TempFolder roms;
    QString big = roms.mkdir("Big");
    QString empty = roms.mkdir("Empty");
    test::FrontendFixture fixture;
    RomOptionsTab* tab = nullptr;
    QString clickedName;
    long peakBeforeKb = 0;
    long peakShownKb = 0;

    Setup()
    {
        bench::fillBigRomFolder(big);
        clickedName = QStringLiteral("Game 20000.GB");

        fixture.start();
        MainWindow& window = fixture.window();
        tab = window.romOptions();
        window.SSTab1()->setCurrentWidget(tab);
        window.resize(900, 700);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        tab->Dir1()->setPath(empty);
        QApplication::processEvents();
        peakBeforeKb = peakMemoryKb();
        tab->Dir1()->setPath(big);
        settle();
        peakShownKb = peakMemoryKb();
    }

    // Lets the view lay out and paint what the model now holds.
    void settle()
    {
        QApplication::processEvents();
        tab->File1()->viewport()->repaint();
    }
};

Setup* g_setup = nullptr;

// What any listing must do at least: read the folder's entries, keep the ordinary files, and
// match each name against the pattern.
QStringList bareDirectoryRead(const QByteArray& folder, const QStringList& patterns)
{
    QStringList names;
    DIR* dir = opendir(folder.constData());
    while (dirent* entry = readdir(dir)) {
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            regular = fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (fs::matchesAnyPattern(name, patterns))
            names << name;
    }
    closedir(dir);
    return names;
}

// File1 rereading the folder with the initial pattern, shown and painted.
void fillFileList()
{
    g_setup->tab->File1()->refresh();
    g_setup->settle();
}

void BM_BareDirectoryRead(benchmark::State& state)
{
    const QByteArray folder = QFile::encodeName(g_setup->big);
    const QStringList patterns = fs::splitPatterns(InitialPattern);
    for (auto _ : state)
        benchmark::DoNotOptimize(bareDirectoryRead(folder, patterns));
}

void BM_FillFileList(benchmark::State& state)
{
    FileList* list = g_setup->tab->File1();
    list->setPattern(InitialPattern);
    for (auto _ : state)
        fillFileList();
    state.counters["entries"] = double(list->count());
}

// The listing against the bare read taken in turns, so that both meet the machine in the same
// state: run one after the other, the two met this shared machine's slow and fast phases apart.
void printListingInTurns()
{
    const QByteArray folder = QFile::encodeName(g_setup->big);
    const QStringList patterns = fs::splitPatterns(InitialPattern);
    g_setup->tab->File1()->setPattern(InitialPattern);
    bench::printInTurns(
        "listing / bare directory read", 101, [](int) {}, fillFileList,
        [&] { benchmark::DoNotOptimize(bareDirectoryRead(folder, patterns)); });
}

// A click on a file-type option: the pattern changes and the list rereads the folder.
void BM_FilterChange(benchmark::State& state)
{
    RomOptionsTab* tab = g_setup->tab;
    int option = 1;
    for (auto _ : state) {
        option = option == 1 ? 6 : 1;
        tab->Ext(option)->setValue(true);
        g_setup->settle();
    }
}

// A click on one entry: details, preview and the five save-state lookups.
void BM_ClickFile(benchmark::State& state)
{
    RomOptionsTab* tab = g_setup->tab;
    tab->Ext(1)->setValue(true);
    tab->File1()->setFileName(g_setup->clickedName);
    for (auto _ : state)
        emit tab->File1()->fileClicked();
    if (tab->Text1()->text() != g_setup->big + "/" + g_setup->clickedName)
        state.SkipWithError("the click did not show the file");
}

// Scrolling one page down the full list and painting it.
void BM_ScrollPage(benchmark::State& state)
{
    FileList* list = g_setup->tab->File1();
    QScrollBar* bar = list->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        list->viewport()->repaint();
    }
}

#define QEL_BENCH(fn)                                                                                        \
    BENCHMARK(fn)                                                                                            \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->MinTime(0.3)                                                                                       \
        ->Repetitions(5)                                                                                     \
        ->ReportAggregatesOnly(true)

QEL_BENCH(BM_BareDirectoryRead);
QEL_BENCH(BM_FillFileList);
QEL_BENCH(BM_FilterChange);
QEL_BENCH(BM_ClickFile);
QEL_BENCH(BM_ScrollPage);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup setup;
    g_setup = &setup;
    std::printf("folder: %d files, %d listed with the initial pattern\n",
                bench::BigFolderRomCount + bench::BigFolderOtherCount, int(setup.tab->File1()->count()));
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_FillFileList", "BM_FilterChange", "BM_ClickFile", "BM_ScrollPage"})
        reporter.printRatio(name, "BM_BareDirectoryRead");
    printListingInTurns();
    std::printf("peak memory (VmHWM): %ld kB with the window on an empty folder, %ld kB with the "
                "50,000-file folder shown (+%ld kB)\n",
                setup.peakBeforeKb, setup.peakShownKb, setup.peakShownKb - setup.peakBeforeKb);
    g_setup = nullptr;
    benchmark::Shutdown();
    return 0;
}
