/*
 * Decides how a found program file runs. planFoundProgram reads its kind from the headers, then
 * either planDos sets up DOSBox, the game's drive-D names and a command tail, or windowsProblem
 * and an execute-right check look for a reason it cannot run. Only when no reason is found does
 * startCommand build the program or wine command. Every refusal is a sentence for the user stored
 * in plan.problem, and planning stops at the first one.
 */
#include "run/runplan.h"

#include "files/fileaccess.h"
#include "files/filenames.h"
#include "run/dosbox.h"
#include "run/programkind.h"
#include "run/wine.h"

#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qel {

namespace {

QString dosboxProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("dosbox"));
}

QString bitsOf(ProgramKind kind)
{
    return kind == ProgramKind::Windows64   ? QStringLiteral("64-bit")
           : kind == ProgramKind::Windows32 ? QStringLiteral("32-bit")
                                            : QStringLiteral("16-bit");
}

// The checks run in order: wine present, 32-bit support for the 16- and 32-bit kinds, then each
// path argument's name. The first failure wins, and an empty result means wine can take the call.
QString windowsProblem(const ProgramCall& call, ProgramKind kind, const QString& wine)
{
    if (wine.isEmpty())
        return QStringLiteral("%1 is a %2 Windows program. Windows programs run through wine, which is not "
                              "installed: install it (apt-get install wine) to start this program.")
            .arg(call.program, bitsOf(kind));
    if (needs32BitWine(kind)) {
        const wine::Support32Bit support = wine::support32Bit(wine);
        if (support == wine::Support32Bit::NoLoader)
            return QStringLiteral("%1 is a %2 Windows program, and the wine installed (%3) runs only 64-bit "
                                  "programs. Add its 32-bit support as root: dpkg --add-architecture i386, "
                                  "then apt-get update and apt-get install wine32:i386.")
                .arg(call.program, bitsOf(kind), wine);
        if (support == wine::Support32Bit::SystemRefuses)
            return QStringLiteral("%1 is a %2 Windows program, and this system runs no 32-bit program: its "
                                  "kernel was built or started without 32-bit support (some systems turn it "
                                  "on with the boot option ia32_emulation=1), so wine cannot run it here.")
                .arg(call.program, bitsOf(kind));
    }
    // Only a null string marks an absent argument; an empty but non-null path is still checked.
    for (const QString& path : {call.folderArgument, call.fileArgument}) {
        if (path.isNull())
            continue;
        if (fs::holdsRawBytes(path))
            return path + QStringLiteral(" cannot be handed to a Windows program: its name is not valid "
                                         "UTF-8. Rename the file to start it.");
        if (const QChar c = wine::characterWindowsCannotName(path); !c.isNull())
            return path + QStringLiteral(" cannot be handed to a Windows program: its name holds %1, which "
                                         "Windows names cannot hold. Rename the file to start it.")
                              .arg(c.unicode() < 0x20 ? QStringLiteral("a control character") : QString(c));
    }
    return QString();
}

// Plans a DOS program's run: the game's names on drive D, and the tail with the paths as they
// read there.
void planDos(RunPlan& plan)
{
    const ProgramCall& call = plan.call;
    plan.start.program = dosboxProgram();
    if (plan.start.program.isEmpty()) {
        plan.problem =
            QStringLiteral("%1 is a DOS program. DOS programs run in DOSBox, which is not installed: "
                           "install it (apt-get install dosbox) to start this program.")
                .arg(call.program);
        return;
    }
    // Only the program's file name is checked, not the folders above it.
    if (!dos::isShortName(fs::nameOf(call.program))) {
        plan.problem = QStringLiteral("%1 is a DOS program, and DOS cannot start a program of that name. "
                                      "Rename it to a DOS name: at most eight letters or digits, a dot and "
                                      "three more (KIVU.EXE).")
                           .arg(call.program);
        return;
    }
    // A non-empty problem here ends planning with start.program already set to DOSBox.
    if (plan.problem = dos::quotationMarkProblem(call.typedArguments); !plan.problem.isEmpty())
        return;
    QStringList words;
    // The folder argument is handed as drive D's root (onDriveD of an empty name), before the
    // other words; the file argument goes last, as its name on that drive.
    if (!call.folderArgument.isNull())
        words << dos::onDriveD(QString());
    words << call.arguments;
    if (!call.fileArgument.isNull()) {
        plan.game = dos::gameName(fs::nameOf(call.fileArgument), call.fileArgumentIsStem);
        words << dos::onDriveD(plan.game.onDrive);
    }
    // The tail's problem is copied even when empty, so a tail that fits leaves the plan runnable.
    const dos::Tail tail = dos::commandTail(words);
    plan.dosTail = tail.text;
    plan.problem = tail.problem;
}

QString cannotStartText(const QString& program, int error)
{
    // Only EACCES gets the chmod hint; any other error reads as a file no runner here can take.
    if (error == EACCES)
        return QStringLiteral("%1 could not be started: %2. If it is a program, give it the right to run "
                              "(chmod +x).")
            .arg(program, fs::systemError(error));
    return QStringLiteral("%1 could not be started: %2. It is not a program this system, wine or DOSBox "
                          "can run.")
        .arg(program, fs::systemError(error));
}

// What starts a Linux or Windows program: the program itself, or wine with the program, and
// the paths in the form the program reads.
CommandLine startCommand(const ProgramCall& call, const QString& wine)
{
    // An empty wine means a Linux program, whose paths pass unchanged. With wine, the program's
    // path becomes wine's first argument and path arguments are translated into the prefix's
    // Windows form.
    const bool throughWine = !wine.isEmpty();
    const auto handed = [throughWine](const QString& path) {
        return throughWine ? wine::windowsPath(path, wine::prefixFolder()) : path;
    };
    QStringList arguments;
    if (!call.folderArgument.isNull())
        arguments << handed(call.folderArgument);
    arguments << call.arguments;
    if (!call.fileArgument.isNull())
        arguments << handed(call.fileArgument);
    if (throughWine)
        return CommandLine{wine, QStringList{call.program} + arguments};
    return CommandLine{call.program, arguments};
}

} // namespace

QString cannotStart(const QString& program, int error)
{
    return cannotStartText(program, error);
}

void planFoundProgram(RunPlan& plan)
{
    const ProgramCall& call = plan.call;
    plan.kind = programKind(call.program);
    if (plan.kind == ProgramKind::Dos) {
        planDos(plan);
        return;
    }
    // wine is looked up once and the same path serves both the problem check and the start
    // command.
    const QString wine = isWindows(plan.kind) ? wine::program() : QString();
    if (isWindows(plan.kind))
        plan.problem = windowsProblem(call, plan.kind, wine);
    else if (::access(fs::encodeName(call.program).constData(), X_OK) != 0)
        plan.problem = cannotStart(call.program, errno);
    // start stays empty whenever a problem is set, so a runner must look at problem before start.
    if (plan.problem.isEmpty())
        plan.start = startCommand(call, wine);
}

} // namespace qel
