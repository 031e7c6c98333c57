#include "run/dosrun.h"

#include "files/fileaccess.h"
#include "run/childprocess.h"
#include "run/dosbox.h"
#include "run/dosdrives.h"

namespace qel::dos {

QString runInDosBox(const RunPlan& plan)
{
    const ProgramCall& call = plan.call;
    // The run owns its files until they are home: a request to end waits for all of it.
    ChildWait wait;
    dos::Drives drives(fs::folderOf(call.program));
    if (!call.folderArgument.isNull())
        drives.addFolder(call.folderArgument);
    if (!call.fileArgument.isNull())
        drives.addGame(call.fileArgument, plan.game);
    if (!drives.problem().isEmpty() || !drives.seal())
        return drives.problem();
    // By its DOS path: a program named like one of the shell's own commands (TYPE.EXE) runs too.
    const CommandLine start{plan.start.program,
                            dos::dosboxArguments(drives.driveC(), drives.driveD(),
                                                 QStringLiteral("C:\\") + fs::nameOf(call.program).toUpper(),
                                                 plan.dosTail)};
    QByteArray output;
    // DOSBox holds the run's lock too: the run stays live while it runs, whatever becomes of QEL.
    const int error = runChild(start, {.output = &output, .inheritedFd = drives.lockDescriptor()});
    QString problem = error == 0 ? QString() : cannotStart(start.program, error);
    if (const QString failure = dos::failureIn(output); problem.isEmpty() && !failure.isEmpty())
        problem = QStringLiteral("DOSBox could not run %1: %2").arg(call.program, failure);
    if (const QString kept = drives.bringHome(); !kept.isEmpty()) {
        // Also where it outlasts a box that a request to end closes at once.
        qWarning("%s", qPrintable(kept));
        problem = problem.isEmpty() ? kept : problem + QStringLiteral("\n\n") + kept;
    }
    return problem;
}

} // namespace qel::dos
