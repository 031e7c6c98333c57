/*
 * Carries out the runner's lookup and run steps. run() splits the command text, resolves the
 * program and goes through planAndRun, where plan() checks that the file exists and planFound()
 * hands the rest to planFoundProgram. runProgram() then returns the plan's problem unchanged,
 * hands a DOS plan to DOSBox, and starts any other kind as a child process, through wine for the
 * Windows kinds.
 */
#include "run/processrunner.h"

#include "files/fileaccess.h"
#include "files/filesystem.h"
#include "run/childprocess.h"
#include "run/dosrun.h"
#include "run/programkind.h"

#include <QStandardPaths>

namespace qel {

QString SystemProcessRunner::findProgram(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString found = fs::resolve(name);
    if (fs::isFile(found))
        return fs::absolutePath(found);
    // A name holding a slash that did not resolve to a file is never looked up on the search path,
    // so only bare names reach findExecutable.
    if (name.contains(QLatin1Char('/')))
        return QString();
    return QStandardPaths::findExecutable(name);
}

CommandLine SystemProcessRunner::split(const QString& commandText)
{
    return splitCommandLine(commandText, [](const QString& name) { return !findProgram(name).isEmpty(); });
}

RunPlan ProcessRunner::plan(const ProgramCall& call) const
{
    RunPlan plan{call};
    if (fs::isFile(call.program))
        planFound(plan);
    else
        plan.problem =
            (call.shownName.isEmpty() ? call.program : call.shownName) + QStringLiteral(" not found");
    return plan;
}

void SystemProcessRunner::planFound(RunPlan& plan) const
{
    planFoundProgram(plan);
}

void SystemProcessRunner::run(const QString& commandText)
{
    const CommandLine command = split(commandText);
    const QString program = findProgram(command.program);
    if (program.isEmpty())
        return;
    // ExecCmd reports nothing.
    (void)planAndRun({.program = program, .arguments = command.arguments, .commandText = commandText});
}

QString SystemProcessRunner::runProgram(const RunPlan& plan)
{
    if (!plan.problem.isEmpty())
        return plan.problem;
    if (plan.kind == ProgramKind::Dos)
        return dos::runInDosBox(plan);
    // runChild gives 0 when the child ran; any other value is a system error number, which
    // cannotStart turns into a sentence.
    const int error = runChild(plan.start, {.throughWine = isWindows(plan.kind)});
    return error == 0 ? QString() : cannotStart(plan.start.program, error);
}

} // namespace qel
