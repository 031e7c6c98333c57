#include "support/fakeprocessrunner.h"

namespace qel::test {

void FakeProcessRunner::run(const QString& commandText)
{
    record({commandText, QString(), QString(), QStringList(), QString()});
}

QString FakeProcessRunner::cannotRun(const ProgramCall& call) const
{
    Q_UNUSED(call);
    return m_refuseAtStart ? QString() : m_refusal;
}

QString FakeProcessRunner::runProgram(const ProgramCall& call)
{
    if (!m_refusal.isEmpty())
        return m_refusal;
    record({call.commandText, call.fileArgument, call.program, call.arguments, call.folderArgument});
    return QString();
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
