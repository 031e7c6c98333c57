#include "support/fakestartentry.h"

namespace qel::test {

QString FakeStartEntry::update(bool startWithDesktop, const QStringList& command)
{
    m_updates.append({startWithDesktop, command});
    if (!failure.isEmpty()) {
        if (onUpdate)
            onUpdate();
        return failure;
    }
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
    return QString();
}

} // namespace qel::test
