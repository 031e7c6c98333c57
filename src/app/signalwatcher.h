#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace qel {

// Turns SIGTERM, SIGINT and SIGHUP into a signal of the event loop, so that the
// program ends the normal way (with its exit save) instead of dying at once.
// The handler only writes the signal's number to a pipe; whatever arrives
// while the program is busy, a save for instance, waits for the event loop.
// A signal that was ignored when the program started stays ignored. One
// watcher at a time; the earlier dispositions come back when it goes.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // Whether the signals are caught (false when the pipe could not be made).
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

} // namespace qel
