#pragma once

#include <functional>

class QObject;

namespace qel {

// QEL is busy while it waits for a child or runs long work: it takes none of the user's actions
// then, as if it were blocked, while the window keeps painting and answering the window manager.
// What the user types or clicks meanwhile is dropped, never handed out later against whatever
// the window shows by then; a question asked meanwhile (a modal box) takes input as usual. The
// tray icon ignores clicks, and a request to close waits until QEL is busy no more.
//
// A Busy marks QEL busy for as long as it lives, for one reason; scopes of either reason nest.
// They live on the main thread.
class Busy {
public:
    enum class Reason {
        Child,    // a child runs and QEL waits for its end (processrunner.h)
        LongWork, // work runs on a worker thread and QEL waits for its end (longwork.h)
    };

    explicit Busy(Reason reason);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

    // Whether QEL is busy, for any reason.
    static bool isBusy();
    // Whether QEL is busy for this reason, whatever else it is busy with.
    static bool isBusyWith(Reason reason);

    // The wait of a busy scope: takes the events as they come until `ended` is true, then once
    // more, so that input that came in with the end is dropped too. Events are taken directly
    // rather than through an event loop, which would not run again once the program has been
    // asked to quit, while the wait has to end before its caller may go on. Whatever ends the
    // wait must bring an event (a notifier, a timer, a posted call) so that the last pass wakes.
    static void waitUntil(const std::function<bool()>& ended);

    // Runs `call` on the main thread once QEL is busy no more: queued when the last scope ends,
    // or at once when none is open. Nothing when `context` is gone by then. For what must wait
    // for the child or the work: a request to close.
    static void whenOver(QObject* context, const std::function<void()>& call);

    // Marks a question to the user as open for as long as it lives: input reaches it.
    class Question {
    public:
        Question();
        ~Question();
        Question(const Question&) = delete;
        Question& operator=(const Question&) = delete;
    };

    // True while a question to the user is open.
    static bool isQuestionOpen();

    // True while what the user types or clicks is dropped: busy, and no question open.
    static bool dropsInput();

private:
    Reason m_reason;
};

} // namespace qel
