#pragma once

#include "services/startentry.h"

#include <QList>

#include <functional>

namespace qel::test {

// Records every update of the start-with-the-desktop entry and keeps the
// entry as the desktop would: present with its command, or absent.
class FakeStartEntry : public StartEntry {
public:
    struct Update {
        bool startWithDesktop;
        QStringList command;
    };

    QString update(bool startWithDesktop, const QStringList& command) override;

    // The next updates fail with this reason and change nothing.
    QString failure;

    const QList<Update>& updates() const { return m_updates; }
    bool present() const { return m_present; }
    const QStringList& command() const { return m_command; }
    // Runs at each update, after it is recorded (to see what else has happened by then).
    std::function<void()> onUpdate;

private:
    QList<Update> m_updates;
    bool m_present = false;
    QStringList m_command;
};

} // namespace qel::test
