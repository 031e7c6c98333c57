#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace qel {

// Hook for the start-up benchmark (QEL_EXIT_WHEN_SHOWN=<milliseconds>), installed as the event
// filter of the window to watch: once that window has painted for the first time and the event
// loop is idle again, says "shown" on standard output and calls `end` `delayMs` milliseconds
// later. The benchmark's bare Qt window uses the same hook, so both are timed alike.
class ShownReporter : public QObject {
public:
    ShownReporter(int delayMs, std::function<void()> end, QObject* parent = nullptr)
        : QObject(parent), m_delayMs(delayMs), m_end(std::move(end))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QTimer::singleShot(m_delayMs, this, m_end);
            });
        }
        return false;
    }

private:
    int m_delayMs;
    std::function<void()> m_end;
    bool m_seen = false;
};

} // namespace qel
