// How long the event loop goes without running while QEL does its long work, measured in the
// same process by a timer on the main thread: opening a 50,000-file folder, loading a world
// with a 100,000-line GAMES.LST and codes.txt, unpacking an archive of 100,000 small members,
// and packing and unpacking a 64 MB ROM. Each operation is started from the event loop, as a
// click would start it, and the longest gap between two turns of the loop is its stall.
//
// With `--memory games|codes <lines>` the program instead loads a world whose GAMES.LST or
// codes.txt has that many lines, shows the window and prints its peak memory; the memory
// per line is the difference between a run with a million lines and one with none.
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "archive/zippacker.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "collection/gamestab.h"
#include "support/frontendfixture.h"

#include "archive/archivefixtures.h"
#include "peakmemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using namespace qel;
using qel::bench::peakMemoryKb;

constexpr int kFolderFiles = 50000;
constexpr int kWorldLines = 100000;
constexpr int kMembers = 100000;
constexpr qsizetype kRomBytes = 64 * 1024 * 1024;
constexpr int kMemoryLines = 1000000;

// File1's option for "*.zip" and for every file.
constexpr int kZipFilter = 5;
constexpr int kAllFilter = 6;

// The longest time between two turns of the main thread's event loop while `operation` runs,
// in milliseconds.
double longestStallMs(const std::function<void()>& operation)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, turn);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        operation();
        loop.quit();
    });
    clock.start();
    ticker.start();
    loop.exec();
    turn();
    return double(longest) / 1e6;
}

// Game titles of a typical length, each line different.
QByteArray gamesList(int lines)
{
    QByteArray out;
    out.reserve(qsizetype(lines) * 48);
    for (int i = 0; i < lines; ++i) {
        if (i % 3 == 0)
            out += "* ";
        out += "Super Adventure Land " + QByteArray::number(i) + " (Europe) (Rev 1)\r\n";
    }
    return out;
}

QByteArray codesList(int lines)
{
    QByteArray out;
    out.reserve(qsizetype(lines) * 48);
    for (int i = 0; i < lines; ++i)
        out += "Super Adventure Land " + QByteArray::number(i) + ",00A-17B-C49,Infinite lives\r\n";
    return out;
}

double averageLineBytes(const QByteArray& content, int lines)
{
    return lines > 0 ? double(content.size()) / lines - 2.0 : 0.0; // without the CR LF
}

struct Window {
    test::FrontendFixture fixture;
    RomOptionsTab* tab = nullptr;

    void show()
    {
        fixture.start();
        MainWindow& window = fixture.window();
        tab = window.romOptions();
        window.SSTab1()->setCurrentWidget(tab);
        window.resize(900, 700);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        QApplication::processEvents();
    }

    void select(const QString& folder, int filter, const QString& name)
    {
        tab->Dir1()->setPath(folder);
        tab->Ext(filter)->setValue(true);
        tab->File1()->setFileName(name);
    }
};

void report(const char* operation, double ms)
{
    std::printf("longest event-loop stall, %s: %.1f ms\n", operation, ms);
    std::fflush(stdout);
}

void stallOpeningBigFolder()
{
    test::TempFolder roms;
    const QString big = roms.mkdir("Big");
    const QString empty = roms.mkdir("Empty");
    for (int i = 0; i < kFolderFiles; ++i)
        QFile(big + QString::asprintf("/Game %05d.gb", i)).open(QIODevice::WriteOnly);
    Window window;
    window.show();
    window.tab->Dir1()->setPath(empty);
    report("opening a 50,000-file folder", longestStallMs([&] {
               window.tab->Dir1()->setPath(big);
               window.tab->File1()->viewport()->repaint();
           }));
}

void stallLoadingLargeWorld()
{
    Window window;
    window.fixture.app.write("GAMES.LST", gamesList(kWorldLines));
    window.fixture.app.write("codes.txt", codesList(kWorldLines));
    window.show();
    report("loading a world with 100,000-line GAMES.LST and codes.txt",
           longestStallMs([&] { window.fixture.frontend().loadSettings(); }));
}

void stallUnpackingManyMembers()
{
    // Each unpacked file is synced to disk; on a RAM-backed folder the sync costs nothing, so
    // the run stays short. The stall does not depend on it: the writing is off the main thread.
    QTemporaryDir scratch(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/qel-stall-XXXXXX")
                                                    : QDir::tempPath() + QStringLiteral("/qel-stall-XXXXXX"));
    QList<test::RawEntry> entries;
    entries.reserve(kMembers);
    for (int i = 0; i < kMembers; ++i)
        entries << test::RawEntry("Game" + QByteArray::number(i) + ".gb", QByteArray::number(i));
    QFile archive(scratch.filePath("Many.zip"));
    archive.open(QIODevice::WriteOnly);
    archive.write(test::rawZip(entries));
    archive.close();
    Window window;
    window.show();
    window.select(scratch.path(), kZipFilter, QStringLiteral("Many.zip"));
    report("unpacking 100,000 small members", longestStallMs([&] { window.tab->FromZip()->click(); }));
}

void stallPackingAndUnpackingBigRom()
{
    test::TempFolder roms;
    const QString packFolder = roms.mkdir("Pack");
    const QString unpackFolder = roms.mkdir("Unpack");
    QFile rom(packFolder + "/Big.gb");
    rom.open(QIODevice::WriteOnly);
    rom.write(test::romLikeBytes(kRomBytes, 7));
    rom.close();
    Window window;
    window.show();
    window.select(packFolder, kAllFilter, QStringLiteral("Big.gb"));
    report("packing a 64 MB ROM", longestStallMs([&] { window.tab->ToZip()->click(); }));
    QFile::copy(packFolder + "/Big.ZIP", unpackFolder + "/Big.ZIP");
    window.select(unpackFolder, kZipFilter, QStringLiteral("Big.ZIP"));
    report("unpacking a 64 MB ROM", longestStallMs([&] { window.tab->FromZip()->click(); }));
}

// Loads a world whose games list or code list has `lines` lines and prints the peak memory.
int measureMemory(const char* which, int lines)
{
    Window window;
    const bool games = std::strcmp(which, "games") == 0;
    double lineBytes = 0;
    {
        // The generated text is gone before the program starts, so that only QEL's own
        // memory counts.
        const QByteArray content = games ? gamesList(lines) : codesList(lines);
        window.fixture.app.write(games ? "GAMES.LST" : "codes.txt", content);
        lineBytes = averageLineBytes(content, lines);
    }
    window.show();
    window.fixture.frontend().loadSettings();
    window.fixture.window().SSTab1()->setCurrentWidget(window.fixture.window().games());
    QApplication::processEvents();
    std::printf("peak %ld kB, line %.1f bytes\n", peakMemoryKb(), lineBytes);
    return 0;
}

struct MemoryRun {
    long peakKb = -1;
    double lineBytes = 0;
};

MemoryRun runMemory(const char* program, const char* which, int lines)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(program), {"--memory", which, QString::number(lines)});
    child.waitForFinished(-1);
    MemoryRun run;
    std::sscanf(child.readAllStandardOutput().constData(), "peak %ld kB, line %lf bytes", &run.peakKb,
                &run.lineBytes);
    return run;
}

void memoryPerLine(const char* program, const char* which, const char* fileName)
{
    const MemoryRun empty = runMemory(program, which, 0);
    const MemoryRun full = runMemory(program, which, kMemoryLines);
    if (empty.peakKb < 0 || full.peakKb < 0)
        return;
    const double perLine = double(full.peakKb - empty.peakKb) * 1024.0 / kMemoryLines;
    std::printf("memory per line, %s: %.1f bytes for a %.1f-byte line (aim %.1f bytes)\n", fileName, perLine,
                full.lineBytes, 3 * full.lineBytes + 64);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--memory") == 0)
        return measureMemory(argv[2], std::atoi(argv[3]));

    stallOpeningBigFolder();
    stallLoadingLargeWorld();
    stallUnpackingManyMembers();
    stallPackingAndUnpackingBigRom();
    memoryPerLine(argv[0], "games", "GAMES.LST");
    memoryPerLine(argv[0], "codes", "codes.txt");
    return 0;
}
