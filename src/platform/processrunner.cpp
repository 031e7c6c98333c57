#include "platform/processrunner.h"

#include "platform/filenames.h"
#include "platform/filesystem.h"
#include "platform/wine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qel {

namespace {

int g_waits = 0;

QString wineProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("wine"));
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
pid_t spawn(const CommandLine& command, bool throughWine)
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
    pid_t pid = 0;
    const int result = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(),
                                   throughWine ? wineEnvironment.data() : environ);
    posix_spawnattr_destroy(&attributes);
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

} // namespace

bool ProcessRunner::isWaiting()
{
    return g_waits > 0;
}

ChildWait::ChildWait()
{
    ++g_waits;
}

ChildWait::~ChildWait()
{
    --g_waits;
}

QString SystemProcessRunner::findProgram(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString found = fs::resolve(name);
    if (fs::isFile(found))
        return found.startsWith(QLatin1Char('/')) ? found : QFileInfo(found).absoluteFilePath();
    if (name.contains(QLatin1Char('/')))
        return QString();
    return QStandardPaths::findExecutable(name);
}

CommandLine SystemProcessRunner::split(const QString& commandText)
{
    return splitCommandLine(commandText, [](const QString& name) { return !findProgram(name).isEmpty(); });
}

CommandLine SystemProcessRunner::startCommand(const CommandLine& command)
{
    const QString program = findProgram(command.program);
    if (program.isEmpty())
        return CommandLine();
    if (isWindowsProgram(program)) {
        const QString wine = wineProgram();
        if (!wine.isEmpty())
            return CommandLine{wine, QStringList{program} + command.arguments};
    }
    return CommandLine{program, command.arguments};
}

CommandLine SystemProcessRunner::startCommand(const ProgramCall& call)
{
    if (!fs::isFile(call.program))
        return CommandLine();
    QStringList arguments = call.arguments;
    if (isWindowsProgram(call.program)) {
        const QString wine = wineProgram();
        if (!wine.isEmpty()) {
            if (!call.fileArgument.isNull())
                arguments << wine::windowsPath(call.fileArgument, wine::prefixFolder());
            return CommandLine{wine, QStringList{call.program} + arguments};
        }
    }
    if (!call.fileArgument.isNull())
        arguments << call.fileArgument;
    return CommandLine{call.program, arguments};
}

bool SystemProcessRunner::handsOverExactly(const ProgramCall& call) const
{
    if (call.fileArgument.isNull() || !fs::holdsRawBytes(call.fileArgument))
        return true;
    return !isWindowsProgram(call.program) || wineProgram().isEmpty();
}

bool SystemProcessRunner::isWindowsProgram(const QString& path)
{
    const int fd = ::open(fs::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char magic[2] = {};
    const bool windows = ::read(fd, magic, 2) == 2 && magic[0] == 'M' && magic[1] == 'Z';
    ::close(fd);
    return windows;
}

void SystemProcessRunner::run(const QString& commandText)
{
    runAndWait(startCommand(split(commandText)));
}

void SystemProcessRunner::runProgram(const ProgramCall& call)
{
    runAndWait(startCommand(call));
}

void SystemProcessRunner::runAndWait(const CommandLine& start)
{
    if (start.program.isEmpty())
        return;
    const pid_t pid = spawn(start, start.program == wineProgram());
    if (pid <= 0)
        return;

    // The wait keeps the window painting and answering the window manager, but user input
    // stays queued until the child has ended, as if the program were blocked.
    ChildWait wait;
    QEventLoop loop;
    bool ended = false;
    const int pidFd = openPidFd(pid);
    if (pidFd >= 0) {
        QSocketNotifier notifier(pidFd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&ended, &loop] {
            ended = true;
            loop.quit();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        notifier.setEnabled(false);
        ::close(pidFd);
    } else {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, [pid, &ended, &loop] {
            if (childHasEnded(pid)) {
                ended = true;
                loop.quit();
            }
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The loop also ends when the whole program is quitting; the child then runs on by itself.
    if (!ended)
        return;
    reap(pid);
    // Input held back during the wait is handled now, while the wait still counts, so that
    // whatever ignores input during a wait (the tray icon) ignores this input too.
    QCoreApplication::processEvents();
}

} // namespace qel
