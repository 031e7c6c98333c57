#pragma once

#include <QString>
#include <QStringList>

namespace qel {

// The desktop's entry that starts QEL when a session starts ("start with the
// desktop"). A failed update leaves the entry as it was and says why.
class StartEntry {
public:
    virtual ~StartEntry() = default;

    // When `startWithDesktop` is set, the entry runs `command` (nothing is
    // written without a command); when clear, the entry is removed. Returns why
    // that could not be done, in words for the user; empty when it was.
    virtual QString update(bool startWithDesktop, const QStringList& command) = 0;
};

} // namespace qel
