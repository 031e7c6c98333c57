#pragma once

#include <QString>
#include <QStringList>

namespace qel {

// The desktop's entry that starts QEL when a session starts ("start with the
// desktop"). A failed update says why; it never leaves an entry that starts
// anything but `command`.
class StartEntry {
public:
    virtual ~StartEntry() = default;

    // When `startWithDesktop` is set, the entry runs `command`, or, where no
    // entry can start exactly that (no command, a path the desktops cannot
    // all run), none is left; when clear, the entry is removed. Returns why
    // that could not be done, in words for the user; empty when it was.
    virtual QString update(bool startWithDesktop, const QStringList& command) = 0;
};

} // namespace qel
