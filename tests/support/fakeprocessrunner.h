#pragma once

#include "run/processrunner.h"

#include <QList>
#include <QString>

#include <functional>

namespace qel::test {

// Records the command texts it is asked to run and runs nothing. A test may hook in code
// that runs "while the child runs", busy with a child as for a real one.
class FakeProcessRunner : public ProcessRunner {
public:
    struct Run {
        QString commandText;    // the whole text, as the user is shown it
        QString lastArgument;   // the file argument of a known program, if any
        QString program;        // a known program's file; empty for a command text
        QStringList arguments;  // a known program's arguments before the file argument
        QString folderArgument; // a known program's folder argument, if any
    };

    void run(const QString& commandText) override;
    QString runProgram(const RunPlan& plan) override;

    // The next calls are refused with this reason (by their plan or, with `atStart`, by
    // runProgram(), as a program that fails to start), and nothing is recorded. A program file
    // that is not there is refused as the real runner refuses it.
    void refuse(const QString& reason, bool atStart = false)
    {
        m_refusal = reason;
        m_refuseAtStart = atStart;
    }

    void setWhileRunning(std::function<void(const QString& commandText)> hook)
    {
        m_whileRunning = std::move(hook);
    }

    const QList<Run>& runs() const { return m_runs; }
    QStringList commandTexts() const;
    void clear() { m_runs.clear(); }

protected:
    void planFound(RunPlan& plan) const override;

private:
    void record(const Run& run);

    QList<Run> m_runs;
    std::function<void(const QString&)> m_whileRunning;
    QString m_refusal;
    bool m_refuseAtStart = false;
};

} // namespace qel::test
