#include "support/fakeprocessrunner.h"

namespace qel::test {

void FakeProcessRunner::run(const QString& commandText)
{
    record({commandText, QString(), QString(), QStringList()});
}

void FakeProcessRunner::runProgram(const ProgramCall& call)
{
    record({call.commandText, call.fileArgument, call.program, call.arguments});
}

QStringList FakeProcessRunner::commandTexts() const
{
    QStringList texts;
    for (const Run& run : m_runs)
        texts << run.commandText;
    return texts;
}

void FakeProcessRunner::record(const Run& run)
{
    m_runs.append(run);
    if (m_whileRunning) {
        ChildWait wait;
        m_whileRunning(run.commandText);
    }
}

} // namespace qel::test
