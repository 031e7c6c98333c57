#include "work/workers.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include <unistd.h>

using namespace qel;

TEST(Workers, WorkRunsOffTheCallingThreadAndHandsBackItsResult)
{
    QThread* caller = QThread::currentThread();
    std::future<QThread*> ranOn = onWorker([] { return QThread::currentThread(); });
    EXPECT_NE(ranOn.get(), caller);
    EXPECT_EQ(onWorker([] { return 6 * 7; }).get(), 42);
}

TEST(Workers, AFailureReachesWhoeverWaitsForTheResult)
{
    std::future<int> failed = onWorker([]() -> int { throw std::runtime_error("unreadable"); });
    EXPECT_THROW(failed.get(), std::runtime_error);
}

TEST(Workers, WorkAfterOtherWorkHasEndedTakesAnIdleThread)
{
    // No thread (and no fresh memory) for each piece: the threads there are take the next
    // pieces in turn, so twenty pieces one after another run on no more threads than the process
    // had before them. A thread of its own for each would make twenty. Threads are told apart by
    // the system's thread number, which a new thread never shares with one that has ended.
    onWorker([] {}).get();
    const auto threadsNow =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::set<pid_t> ranOn;
    for (int piece = 0; piece < 20; ++piece) {
        // The result is handed over just before the worker is free again.
        while (workers().activeThreadCount() > 0)
            QThread::yieldCurrentThread();
        ranOn.insert(onWorker([] { return ::gettid(); }).get());
    }
    EXPECT_LE(ranOn.size(), std::size_t(threadsNow.size()));
}
