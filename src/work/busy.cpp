/*
 * Counts the open Busy scopes of each reason and, while any is open, drops user input through one
 * application-wide event filter. The first scope to open installs the filter, and the last to
 * close removes it. Closing the last scope also posts, queued, each call registered through
 * whenOver whose context object still exists. A Question scope lets input through while busy,
 * because the filter checks dropsInput on every event.
 */
#include "work/busy.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <utility>

namespace qel {

namespace {

// Open scopes, by reason.
std::array<int, 2> g_scopes{};
int g_questions = 0;

// The context is held as a QPointer so that a call whose object has been destroyed in the meantime
// is skipped.
struct WhenOver {
    QPointer<QObject> context;
    std::function<void()> call;
};
QList<WhenOver> g_whenOver;

// The reason is the index into g_scopes; at() throws for an index past its two slots.
int& scopesOf(Busy::Reason reason)
{
    return g_scopes.at(std::size_t(reason));
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Drops user input while QEL is busy. On the application only while it is: otherwise every
// event of the program would pass through it for nothing.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Busy::dropsInput() && isUserInput(event->type()))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

InputFilter* g_filter = nullptr;

void startDroppingInput()
{
    if (g_filter || !QCoreApplication::instance())
        return;
    g_filter = new InputFilter;
    QCoreApplication::instance()->installEventFilter(g_filter);
}

void stopDroppingInput()
{
    delete g_filter; // takes itself out of the application's filters
    g_filter = nullptr;
}

} // namespace

Busy::Busy(Reason reason) : m_reason(reason)
{
    // The check comes before the count rises, so only the first scope opened while idle installs
    // the filter.
    if (!isBusy())
        startDroppingInput();
    ++scopesOf(reason);
}

Busy::~Busy()
{
    // A scope of either reason left open keeps the state busy, and in that case the filter and the
    // waiting calls stay as they are.
    --scopesOf(m_reason);
    if (isBusy())
        return;
    stopDroppingInput();
    // The list is taken out and emptied before the calls are posted, so any whenOver registered
    // afterwards starts a fresh list.
    for (const WhenOver& waiting : std::exchange(g_whenOver, {})) {
        if (waiting.context)
            QMetaObject::invokeMethod(waiting.context, waiting.call, Qt::QueuedConnection);
    }
}

bool Busy::isBusy()
{
    return isBusyWith(Reason::Child) || isBusyWith(Reason::LongWork);
}

bool Busy::isBusyWith(Reason reason)
{
    return scopesOf(reason) > 0;
}

void Busy::whenOver(QObject* context, const std::function<void()>& call)
{
    if (!isBusy()) {
        // Even when idle the call is queued rather than made at once, so the caller never sees it
        // run inside whenOver.
        QMetaObject::invokeMethod(context, call, Qt::QueuedConnection);
        return;
    }
    g_whenOver.append({context, call});
}

Busy::Question::Question()
{
    ++g_questions;
}

Busy::Question::~Question()
{
    --g_questions;
}

bool Busy::isQuestionOpen()
{
    return g_questions > 0;
}

bool Busy::dropsInput()
{
    return isBusy() && !isQuestionOpen();
}

void Busy::waitUntil(const std::function<bool()>& ended)
{
    while (!ended())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // One more pass handles what was posted while the last wait ended.
    QCoreApplication::processEvents();
}

} // namespace qel
