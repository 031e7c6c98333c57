#include "support/fakestartentry.h"

namespace qel::test {

void FakeStartEntry::update(bool startWithDesktop, const QStringList& command)
{
    m_updates.append({startWithDesktop, command});
    // As the real entry: a tick without a command writes nothing.
    if (!startWithDesktop) {
        m_present = false;
        m_command.clear();
    } else if (!command.isEmpty()) {
        m_present = true;
        m_command = command;
    }
    if (onUpdate)
        onUpdate();
}

} // namespace qel::test
