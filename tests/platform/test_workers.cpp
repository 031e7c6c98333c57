#include "platform/workers.h"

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
    // No thread (and no fresh memory) for each piece: a thread made for one piece takes the
    // next ones. A thread of its own for each would make twenty.
    // By the system's thread number, which a new thread never shares with one that has ended.
    std::set<pid_t> threads;
    for (int piece = 0; piece < 20; ++piece) {
        // The result is handed over just before the worker is free again.
        while (workers().activeThreadCount() > 0)
            QThread::yieldCurrentThread();
        threads.insert(onWorker([] { return ::gettid(); }).get());
    }
    EXPECT_LE(threads.size(), 4u);
}
