#pragma once

#include "platform/processrunner.h"

#include <QList>
#include <QString>

#include <functional>

namespace qel::test {

// Records the command texts it is asked to run and runs nothing. A test may hook in code
// that runs "while the child runs", with ProcessRunner::isWaiting() true as for a real child.
class FakeProcessRunner : public ProcessRunner {
public:
    struct Run {
        QString commandText;   // the whole text, as the user is shown it
        QString lastArgument;  // the file argument of a known program, if any
        QString program;       // a known program's file; empty for a command text
        QStringList arguments; // a known program's arguments before the file argument
    };

    void run(const QString& commandText) override;
    void runProgram(const ProgramCall& call) override;

    void setWhileRunning(std::function<void(const QString& commandText)> hook)
    {
        m_whileRunning = std::move(hook);
    }

    const QList<Run>& runs() const { return m_runs; }
    QStringList commandTexts() const;
    void clear() { m_runs.clear(); }

private:
    void record(const Run& run);

    QList<Run> m_runs;
    std::function<void(const QString&)> m_whileRunning;
};

} // namespace qel::test
