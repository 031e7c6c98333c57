#include "work/longwork.h"

#include "work/busy.h"
#include "work/workers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>

namespace qel {

namespace {

// Work that ends sooner shows no busy cursor: a cursor flashing at every click would only
// distract.
constexpr int kBusyCursorDelayMs = 100;

bool onMainThreadNow()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The busy cursor, from show() for as long as it lives; nothing without a window system.
class BusyCursor {
public:
    BusyCursor() = default;
    void show()
    {
        if (m_shown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        m_shown = true;
    }
    ~BusyCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_shown = false;
};

} // namespace

void LongWork::run(const std::function<void()>& work)
{
    if (!QCoreApplication::instance() || !onMainThreadNow()) {
        work();
        return;
    }

    // QEL is busy: the tray icon ignores clicks meanwhile, a request to close waits, and what
    // the user types or clicks is dropped rather than handed out against a list changed since.
    Busy busy(Busy::Reason::LongWork);
    BusyCursor cursor;
    // Not over a question the work asks: the busy cursor would stand above the box's pointer.
    QTimer cursorLater;
    QObject::connect(&cursorLater, &QTimer::timeout, [&cursor, &cursorLater] {
        if (Busy::isQuestionOpen())
            return;
        cursor.show();
        cursorLater.stop();
    });
    cursorLater.start(kBusyCursorDelayMs);
    std::exception_ptr failure;
    std::atomic<bool> done = false;
    // The end of the work posts an event to the application, which outlives this call, so that
    // the wait wakes; input that came in with the end is dropped too.
    workers().start([&work, &failure, &done] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    Busy::waitUntil([&done] { return done.load(); });
    if (failure)
        std::rethrow_exception(failure);
}

int LongWork::onMainThread(const std::function<int()>& call)
{
    if (onMainThreadNow())
        return call();
    int answer = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&call, &answer] {
            // A question takes the user's input, under the normal pointer.
            Busy::Question question;
            const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
            if (cursor)
                QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
            answer = call();
            if (cursor)
                QGuiApplication::restoreOverrideCursor();
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

bool LongWork::isRunning()
{
    return Busy::isBusyWith(Busy::Reason::LongWork);
}

} // namespace qel
