#include "platform/processrunner.h"

#include "platform/dosbox.h"
#include "platform/dosdrives.h"
#include "platform/fileaccess.h"
#include "platform/filenames.h"
#include "platform/filesystem.h"
#include "platform/programkind.h"
#include "platform/wine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qel {

namespace {

// What DOSBox printed last is where its reason for ending stands.
constexpr qsizetype kOutputKept = 64 * 1024;

QString dosboxProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("dosbox"));
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString bitsOf(ProgramKind kind)
{
    return kind == ProgramKind::Windows64   ? QStringLiteral("64-bit")
           : kind == ProgramKind::Windows32 ? QStringLiteral("32-bit")
                                            : QStringLiteral("16-bit");
}

QString windowsProblem(const ProgramCall& call, ProgramKind kind)
{
    const QString wine = wine::program();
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
    if (dosboxProgram().isEmpty()) {
        plan.problem =
            QStringLiteral("%1 is a DOS program. DOS programs run in DOSBox, which is not installed: "
                           "install it (apt-get install dosbox) to start this program.")
                .arg(call.program);
        return;
    }
    if (!dos::isShortName(fs::nameOf(call.program))) {
        plan.problem = QStringLiteral("%1 is a DOS program, and DOS cannot start a program of that name. "
                                      "Rename it to a DOS name: at most eight letters or digits, a dot and "
                                      "three more (KIVU.EXE).")
                           .arg(call.program);
        return;
    }
    if (plan.problem = dos::quotationMarkProblem(call.typedArguments); !plan.problem.isEmpty())
        return;
    QStringList words;
    if (!call.folderArgument.isNull())
        words << dos::onDriveD(QString());
    words << call.arguments;
    if (!call.fileArgument.isNull()) {
        plan.game = dos::gameName(fs::nameOf(call.fileArgument), call.fileArgumentIsStem);
        words << dos::onDriveD(plan.game.onDrive);
    }
    const dos::Tail tail = dos::commandTail(words);
    plan.dosTail = tail.text;
    plan.problem = tail.problem;
}

QString nativeProblem(const QString& program, int error)
{
    if (error == EACCES)
        return QStringLiteral("%1 could not be started: %2. If it is a program, give it the right to run "
                              "(chmod +x).")
            .arg(program, systemError(error));
    return QStringLiteral("%1 could not be started: %2. It is not a program this system, wine or DOSBox "
                          "can run.")
        .arg(program, systemError(error));
}

// What starts a Linux or Windows program: the program itself, or wine with the program, and
// the paths in the form the program reads.
CommandLine startCommand(const ProgramCall& call, bool throughWine)
{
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
        return CommandLine{wine::program(), QStringList{call.program} + arguments};
    return CommandLine{call.program, arguments};
}

// Our environment as it stands, one "NAME=value" per entry.
QByteArrayList ownEnvironment()
{
    QByteArrayList entries;
    for (char** entry = environ; *entry; ++entry)
        entries.append(QByteArray(*entry));
    return entries;
}

std::vector<char*> pointersTo(std::vector<QByteArray>& words)
{
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (QByteArray& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the child with posix_spawn rather than QProcess, which leaks a pipe each time a
// program fails to start. The child gets our environment, current folder and standard
// streams, with default signal handling and no blocked signals.
// Every word goes over as the exact bytes it stands for (see filenames.h). A wine child gets
// a UTF-8 locale; any other child our environment as it is.
pid_t spawn(const CommandLine& command, bool throughWine, int outputFd, int inheritedFd, int* error)
{
    std::vector<QByteArray> words{fs::encodeName(command.program)};
    for (const QString& argument : command.arguments)
        words.push_back(fs::encodeName(argument));
    std::vector<char*> argv = pointersTo(words);
    std::vector<QByteArray> variables;
    std::vector<char*> wineEnvironment;
    if (throughWine) {
        const QByteArrayList entries = wine::childEnvironment(ownEnvironment());
        variables.assign(entries.begin(), entries.end());
        wineEnvironment = pointersTo(variables);
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    }
    // Duplicated onto itself, the descriptor stays open in the child.
    if (inheritedFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inheritedFd, inheritedFd);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(),
                                   throughWine ? wineEnvironment.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    *error = result;
    return result == 0 ? pid : -1;
}

// A descriptor that becomes readable when the child ends, or -1 where the system has none.
int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

bool childHasEnded(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

void reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Passes what the child printed on to our standard output and keeps its end. False at the end
// of the output.
bool passOn(int fd, QByteArray& kept)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 && errno == EAGAIN;
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, buffer, size_t(got));
        kept.append(buffer, qsizetype(got));
        if (kept.size() > kOutputKept)
            kept.remove(0, kept.size() - kOutputKept);
    }
}

} // namespace

bool ProcessRunner::isWaiting()
{
    return Busy::isBusyWith(Busy::Reason::Child);
}

QString SystemProcessRunner::findProgram(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString found = fs::resolve(name);
    if (fs::isFile(found))
        return fs::absolutePath(found);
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
    const ProgramCall& call = plan.call;
    plan.kind = programKind(call.program);
    if (plan.kind == ProgramKind::Dos) {
        planDos(plan);
        return;
    }
    const bool throughWine = isWindows(plan.kind);
    if (throughWine)
        plan.problem = windowsProblem(call, plan.kind);
    else if (::access(fs::encodeName(call.program).constData(), X_OK) != 0)
        plan.problem = nativeProblem(call.program, errno);
    if (plan.problem.isEmpty())
        plan.start = startCommand(call, throughWine);
}

void SystemProcessRunner::run(const QString& commandText)
{
    const CommandLine command = split(commandText);
    const QString program = findProgram(command.program);
    if (program.isEmpty())
        return;
    // ExecCmd reports nothing.
    (void)planAndRun({program, command.arguments, QString(), commandText, QString()});
}

QString SystemProcessRunner::runProgram(const RunPlan& plan)
{
    if (!plan.problem.isEmpty())
        return plan.problem;
    if (plan.kind == ProgramKind::Dos)
        return runInDosBox(plan);
    return runAndWait(plan.start, isWindows(plan.kind));
}

QString SystemProcessRunner::runInDosBox(const RunPlan& plan)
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
    const CommandLine start{dosboxProgram(),
                            dos::dosboxArguments(drives.driveC(), drives.driveD(),
                                                 QStringLiteral("C:\\") + fs::nameOf(call.program).toUpper(),
                                                 plan.dosTail)};
    QByteArray output;
    // DOSBox holds the run's lock too: the run stays live while it runs, whatever becomes of QEL.
    QString problem = runAndWait(start, false, &output, drives.lockDescriptor());
    if (const QString failure = dos::failureIn(output); problem.isEmpty() && !failure.isEmpty())
        problem = QStringLiteral("DOSBox could not run %1: %2").arg(call.program, failure);
    if (const QString kept = drives.bringHome(); !kept.isEmpty()) {
        // Also where it outlasts a box that a request to end closes at once.
        qWarning("%s", qPrintable(kept));
        problem = problem.isEmpty() ? kept : problem + QStringLiteral("\n\n") + kept;
    }
    return problem;
}

QString SystemProcessRunner::runAndWait(const CommandLine& start, bool throughWine, QByteArray* output,
                                        int inheritedFd)
{
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        pipeFds[0] = pipeFds[1] = -1;
    int error = 0;
    const pid_t pid = spawn(start, throughWine, pipeFds[1], inheritedFd, &error);
    if (pipeFds[1] >= 0)
        ::close(pipeFds[1]);
    if (pid <= 0) {
        if (pipeFds[0] >= 0)
            ::close(pipeFds[0]);
        return nativeProblem(start.program, error);
    }

    // The wait keeps the window painting and answering the window manager, but QEL is busy: what
    // the user types or clicks meanwhile is dropped, as if the program were blocked. It lasts
    // until the child has ended, also when the program is asked to quit meanwhile: events are
    // taken directly, as an event loop would not run again once the program is quitting.
    ChildWait wait;
    bool ended = false;
    std::unique_ptr<QSocketNotifier> outputNotifier;
    if (pipeFds[0] >= 0) {
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        outputNotifier = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
        QObject::connect(outputNotifier.get(), &QSocketNotifier::activated, [&] {
            if (!passOn(pipeFds[0], *output))
                outputNotifier->setEnabled(false);
        });
    }
    const int pidFd = openPidFd(pid);
    std::unique_ptr<QSocketNotifier> endNotifier;
    QTimer poll;
    if (pidFd >= 0) {
        endNotifier = std::make_unique<QSocketNotifier>(pidFd, QSocketNotifier::Read);
        QObject::connect(endNotifier.get(), &QSocketNotifier::activated, [&ended] { ended = true; });
    } else {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [pid, &ended] { ended = childHasEnded(pid); });
        poll.start();
    }
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    endNotifier.reset();
    if (pidFd >= 0)
        ::close(pidFd);
    reap(pid);
    if (pipeFds[0] >= 0) {
        // What the child wrote before its end is in the pipe by now.
        outputNotifier.reset();
        passOn(pipeFds[0], *output);
        ::close(pipeFds[0]);
    }
    // Input that came in with the child's end is dropped too.
    QCoreApplication::processEvents();
    return QString();
}

} // namespace qel
