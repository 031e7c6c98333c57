/*
 * Checks LongWork, which runs a callable on another thread while the main thread keeps ticking
 * timers and repainting, and hands the caller only the callable's result or its exception. Work
 * reaches the main thread through LongWork::onMainThread or a MainThreadMessageBox wrapping a fake
 * box. The tests record which thread and which cursor each call saw. Busy state, the busy override
 * cursor and isRunning must all be cleared once run returns, even after a throw.
 */
#include "services/mainthreadmessagebox.h"
#include "work/longwork.h"

#include "run/processrunner.h"
#include "work/busy.h"

#include "support/fakemessagebox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace qel;

namespace {

// Waits in the work (never on the main thread) until `condition` holds; false after 10 s.
template <typename Condition> bool workWaitsFor(Condition condition)
{
    // A 10000 ms limit with 2 ms polls means a condition that never holds makes this return false
    // instead of hanging the test.
    QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

class CountingWidget : public QWidget {
public:
    // Atomic because paintEvent increments it on the main thread while the work thread reads it.
    std::atomic<int> paints{0};

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

bool busyCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // A null override means the normal pointer; only an override with the busy shape counts.
    return cursor && cursor->shape() == Qt::BusyCursor;
}

// Records on which thread each box was shown.
class ThreadRecordingBox : public test::FakeMessageBox {
public:
    int show(const QString& text, int style, const QString& title) override
    {
        // Recorded before forwarding, so the entries line up one for one with the fake's shown()
        // list.
        threads << QThread::currentThread();
        return FakeMessageBox::show(text, style, title);
    }
    QList<QThread*> threads;
};

TEST(LongWork, TheWindowKeepsPaintingWhileTheWorkRunsElsewhere)
{
    CountingWidget widget;
    widget.resize(100, 100);
    widget.show();
    // Paints are counted only once the window is exposed and can receive paint events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    std::atomic<int> ticks{0};
    std::atomic<bool> busyDuringWork{false};
    bool busyWithWorkOnly = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // The OR makes the flag sticky: once the busy cursor is seen, the flag stays true even
        // after the cursor is cleared.
        busyDuringWork = busyDuringWork || busyCursorShown();
        // Busy, and not waiting for a child: the work borrows nothing of the wait.
        busyWithWorkOnly = Busy::isBusy() && LongWork::isRunning() && !Busy::isBusyWith(Busy::Reason::Child);
    });
    timer.start();
    QThread* workThread = nullptr;
    bool ticked = false;
    bool painted = false;

    LongWork::run([&] {
        workThread = QThread::currentThread();
        ticked = workWaitsFor([&] { return ticks >= 3; });
        // The count is taken before update is requested, so any paint after the request raises it.
        const int before = widget.paints;
        // update only schedules a paint, which the main thread must carry out while the work
        // waits; the returned 0 is unused.
        LongWork::onMainThread([&] {
            widget.update();
            return 0;
        });
        painted = workWaitsFor([&] { return widget.paints > before; });
        // Work that takes a while shows the busy cursor.
        workWaitsFor([&] { return busyDuringWork.load(); });
    });

    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_TRUE(ticked) << "timers stopped while the work ran";
    EXPECT_TRUE(painted) << "the window was not repainted while the work ran";
    EXPECT_TRUE(busyDuringWork);
    EXPECT_TRUE(busyWithWorkOnly);
    // Once run has returned, the override cursor, the running flag and the busy state must all be
    // gone.
    EXPECT_FALSE(busyCursorShown());
    EXPECT_FALSE(LongWork::isRunning());
    EXPECT_FALSE(Busy::isBusy());
}

TEST(LongWork, TheCallerGoesOnOnlyWithTheWorksResult)
{
    std::atomic<bool> finished{false};
    // The 50 ms sleep would expose a result that came back before the work finished.
    const QStringList result = LongWork::result([&] {
        QThread::msleep(50);
        finished = true;
        return QStringList{"a", "b"};
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(result, QStringList({"a", "b"}));
}

TEST(LongWork, AFailureInTheWorkReachesTheCaller)
{
    // The exception is thrown on the work thread and must be rethrown to the caller of run.
    EXPECT_THROW(LongWork::run([] { throw std::runtime_error("no space"); }), std::runtime_error);
    EXPECT_FALSE(busyCursorShown());
    EXPECT_FALSE(LongWork::isRunning());
}

TEST(LongWork, QuestionsFromTheWorkAreAskedOnTheMainThreadInOrder)
{
    ThreadRecordingBox box;
    // Each show consumes the next queued answer, so the three questions get No, Yes and Cancel in
    // that order.
    box.answerNext(AnswerNo);
    box.answerNext(AnswerYes);
    box.answerNext(AnswerCancel);
    MainThreadMessageBox messages(box);
    QList<int> answers;

    LongWork::run([&] {
        for (const char* name : {"A.gb", "B.gb", "C.gb"})
            answers << messages.show(QStringLiteral("Overwrite %1?").arg(QLatin1String(name)),
                                     MessageStyle::YesNoCancel);
    });

    EXPECT_EQ(answers, QList<int>({AnswerNo, AnswerYes, AnswerCancel}));
    ASSERT_EQ(box.shown().size(), 3);
    EXPECT_EQ(box.shown()[0].text, QStringLiteral("Overwrite A.gb?"));
    EXPECT_EQ(box.shown()[2].text, QStringLiteral("Overwrite C.gb?"));
    // show was called from the work, yet every recorded thread must be the application's main
    // thread.
    for (QThread* thread : box.threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

// A question asked from the work may start more work on the main thread (a folder read
// after an answer, say): it runs elsewhere too, and both end.
TEST(LongWork, WorkStartedFromAQuestionOfOtherWorkEndsToo)
{
    QList<std::thread::id> workers;
    // The outer work asks the main thread to start inner work, so the main thread must keep
    // serving requests while the outer work waits for it.
    const int answer = LongWork::result([&] {
        workers << std::this_thread::get_id();
        return LongWork::onMainThread([&] {
            return LongWork::result([&] {
                workers << std::this_thread::get_id();
                return 7;
            });
        });
    });
    EXPECT_EQ(answer, 7);
    ASSERT_EQ(workers.size(), 2);
    // Each piece of work runs on its own thread, and neither runs on the caller's thread.
    EXPECT_NE(workers[0], workers[1]);
    EXPECT_NE(workers[1], std::this_thread::get_id());
    EXPECT_FALSE(LongWork::isRunning());
}

TEST(LongWork, OffTheMainThreadTheWorkRunsInPlace)
{
    std::thread::id caller;
    std::thread::id ran;
    // A plain std::thread is not the main thread, so run is expected to call the work directly on
    // it.
    std::thread other([&] {
        caller = std::this_thread::get_id();
        LongWork::run([&] { ran = std::this_thread::get_id(); });
    });
    other.join();
    EXPECT_EQ(ran, caller);
}

} // namespace

// The user answers a question from the work under the normal pointer, not the busy one.
TEST(LongWork, AQuestionShowsTheNormalPointer)
{
    // Stores the cursor shape at each question; no override is stored as the arrow.
    struct CursorRecordingBox : test::FakeMessageBox {
        int show(const QString& text, int style, const QString& title) override
        {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapes << (cursor ? cursor->shape() : Qt::ArrowCursor);
            return FakeMessageBox::show(text, style, title);
        }
        QList<Qt::CursorShape> shapes;
    } box;
    MainThreadMessageBox messages(box);
    std::atomic<bool> busy{false};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { busy = busy || busyCursorShown(); });
    timer.start(5);

    LongWork::run([&] {
        // The question is asked only after the busy cursor has been seen, so it must replace the
        // busy cursor.
        workWaitsFor([&] { return busy.load(); });
        messages.show("Overwrite A.gb?", MessageStyle::YesNoCancel);
    });

    ASSERT_TRUE(busy);
    EXPECT_EQ(box.shapes, QList<Qt::CursorShape>({Qt::ArrowCursor}));
    EXPECT_FALSE(busyCursorShown());
}
