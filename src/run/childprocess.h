#pragma once

#include "run/commandline.h"
#include "work/busy.h"

#include <QByteArray>

// A child process started and waited for: no shell, the child gets our environment, current folder
// and standard streams, and the window keeps painting while it runs.
namespace qel {

// Marks a wait for a child for as long as it lives, which keeps QEL busy (busy.h); waits may
// nest. A DOS run is one wait until its files are home.
class ChildWait {
public:
    ChildWait() = default;

private:
    Busy m_busy{Busy::Reason::Child};
};

struct ChildOptions {
    // A Windows program's wine: the child gets a UTF-8 locale.
    bool throughWine = false;
    // What the child prints is passed on to our standard output and its end kept here.
    QByteArray* output = nullptr;
    // A descriptor the child inherits, -1 for none.
    int inheritedFd = -1;
};

// Starts the child and returns when it has ended: 0 when it ran to its end, else the system's
// error by which it could not start (nothing ran then).
int runChild(const CommandLine& start, const ChildOptions& options = {});

} // namespace qel
