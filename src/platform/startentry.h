#pragma once

#include <QStringList>

namespace qel {

// The desktop's entry that starts QEL when a session starts ("start with the
// desktop"). Like the registry calls it stands for, an update reports nothing:
// a failure leaves the entry as it was.
class StartEntry {
public:
    virtual ~StartEntry() = default;

    // When `startWithDesktop` is set, the entry runs `command` (nothing is
    // written without a command); when clear, the entry is removed.
    virtual void update(bool startWithDesktop, const QStringList& command) = 0;
};

} // namespace qel
