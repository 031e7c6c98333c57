/*
 * Kills a helper process that keeps rewriting a file at random moments, then checks that every
 * kill left the file holding exactly one of two known versions. A Writer wraps one run of the
 * helper: it reads the helper's stdout lines ("ready", "wrote") and kills it on demand or when
 * destroyed. CrashLoop::run first times four writes of one writer to scale the random delays.
 * Then, for each kill, it starts a fresh writer, waits until it is ready, sleeps, sends SIGKILL,
 * and records the file's version and any unexpected entries in its folder.
 */
#include "support/crashloop.h"

#include "support/programs/crashwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>

namespace qel::test {

namespace {

using std::chrono::microseconds;

// The crash writer, started; killed when it goes out of scope.
class Writer {
public:
    explicit Writer(const QStringList& arguments)
    {
        // Forwarding stderr keeps the helper's errors in the test log, while stdout stays free for
        // waitFor.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(crashWriterPath(), arguments);
    }
    ~Writer()
    {
        // Only a running writer is killed, and waitForFinished reaps it so that no helper outlives
        // the test.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Waits until the writer has printed `count` more lines equal to `line`.
    bool waitFor(const QByteArray& line, int count = 1)
    {
        while (count > 0) {
            // Reads whole lines one at a time and drops any line that does not match. Each wait
            // for more output gives up after 30 seconds and returns false.
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(30000))
                    return false;
            }
            // readLine keeps the newline, so the line is compared with line plus '\n'.
            if (m_process.readLine() == line + '\n')
                --count;
        }
        return true;
    }

    // Empty when the writer was killed, else what happened instead.
    QString kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
        // A process killed by SIGKILL reports CrashExit. Any other status means the helper exited
        // on its own before the signal arrived.
        if (m_process.exitStatus() != QProcess::CrashExit)
            return QStringLiteral("the crash writer ended by itself with %1").arg(m_process.exitCode());
        return QString();
    }

    QString errorString() const { return m_process.errorString(); }

private:
    QProcess m_process;
};

QStringList otherEntries(const QString& folder, const QStringList& expected)
{
    QStringList others;
    // Hidden and system entries are listed too, so leftover files whose names begin with a dot
    // still count as strays.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!expected.contains(name))
            others << name;
    }
    return others;
}

} // namespace

CrashLoopOutcome CrashLoop::run() const
{
    CrashLoopOutcome outcome;

    // The time of one write on this machine and build, so that the kills fall
    // all over the writes however fast or slow they are. The file then holds
    // whatever the timed writes left, which is one of the versions too.
    qint64 writeTime = 0;
    {
        Writer writer(writerArguments);
        if (!writer.waitFor("ready")) {
            outcome.failures << QStringLiteral("the crash writer did not start: ") + writer.errorString();
            return outcome;
        }
        QElapsedTimer timer;
        timer.start();
        if (!writer.waitFor("wrote", 4)) {
            outcome.failures << QStringLiteral("the crash writer stopped writing");
            return outcome;
        }
        // Nanoseconds for four writes divided by 4000 gives microseconds per write; for example,
        // 2,000,000 ns gives 500 µs. The 100 µs floor keeps the delay range from collapsing when
        // writes are very fast.
        writeTime = std::max<qint64>(timer.nsecsElapsed() / 4000, 100);
    }

    // A fixed seed gives the same sequence of delays on every run.
    std::mt19937 random(seed);
    // Delays run from zero to three writes' time, in microseconds, as usleep expects.
    std::uniform_int_distribution<qint64> delays(0, 3 * writeTime);
    const QString folder = QFileInfo(file).absolutePath();
    for (int kill = 1; kill <= kills; ++kill) {
        Writer writer(writerArguments);
        if (!writer.waitFor("ready")) {
            outcome.failures << QStringLiteral("the crash writer did not start: ") + writer.errorString();
            return outcome;
        }
        QThread::usleep(quint64(delays(random)));
        if (const QString failure = writer.kill(); !failure.isEmpty()) {
            outcome.failures << failure;
            return outcome;
        }

        QFile onDisk(file);
        if (!onDisk.open(QIODevice::ReadOnly)) {
            outcome.failures << QStringLiteral("kill %1 left no %2").arg(kill).arg(file);
            return outcome;
        }
        const QByteArray bytes = onDisk.readAll();
        // The file must equal one whole version byte for byte. Anything else counts as a torn
        // write and ends the run.
        if (bytes == versions[0]) {
            ++outcome.seen[0];
        } else if (bytes == versions[1]) {
            ++outcome.seen[1];
        } else {
            outcome.failures << QStringLiteral("kill %1 left %2 torn: %3 bytes, the versions have %4 and %5")
                                    .arg(kill)
                                    .arg(file)
                                    .arg(bytes.size())
                                    .arg(versions[0].size())
                                    .arg(versions[1].size());
            return outcome;
        }
        // strays is overwritten on each kill, so it ends up holding the last kill's leftovers,
        // while mostStrays keeps the largest count seen.
        outcome.strays = otherEntries(folder, expectedEntries);
        outcome.mostStrays = std::max(outcome.mostStrays, outcome.strays.size());
    }
    return outcome;
}

} // namespace qel::test
