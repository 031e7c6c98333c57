/*
 * Records calls instead of starting them, injects refusals through the plan or at start, and can
 * run a hook while each recorded call counts as running.
 */
#include "support/fakeprocessrunner.h"

#include "run/childprocess.h"

namespace qel::test {

void FakeProcessRunner::run(const QString& commandText)
{
    record({commandText, QString(), QString(), QStringList(), QString()});
}

void FakeProcessRunner::planFound(RunPlan& plan) const
{
    // Without atStart the refusal becomes the plan's problem; with atStart the plan is left alone
    // and runProgram() refuses instead.
    if (!m_refuseAtStart)
        plan.problem = m_refusal;
    plan.start = {plan.call.program, plan.call.arguments};
}

QString FakeProcessRunner::runProgram(const RunPlan& plan)
{
    // Refusal is checked before recording, so a refused call leaves no Run; when both are set, the
    // plan's problem is returned.
    if (!plan.problem.isEmpty() || !m_refusal.isEmpty())
        return plan.problem.isEmpty() ? m_refusal : plan.problem;
    const ProgramCall& call = plan.call;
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
        // The hook runs inside a ChildWait's scope, as code would while a real child is waited
        // for.
        ChildWait wait;
        m_whileRunning(run.commandText);
    }
}

} // namespace qel::test
