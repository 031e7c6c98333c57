#include "platform/processrunner.h"

#include "platform/filesystem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <vector>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qel {

namespace {

int g_waits = 0;

bool isWindowsExecutable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(2) == "MZ";
}

// Starts the child with posix_spawn rather than QProcess, which leaks a pipe each time a
// program fails to start. The child gets our environment, current folder and standard
// streams, with default signal handling and no blocked signals.
pid_t spawn(const CommandLine& command)
{
    std::vector<QByteArray> words{QFile::encodeName(command.program)};
    for (const QString& argument : command.arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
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

}  // namespace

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
    if (!found.isEmpty() && QFileInfo(found).isFile())
        return QFileInfo(found).absoluteFilePath();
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
    if (isWindowsExecutable(program)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (!wine.isEmpty())
            return CommandLine{wine, QStringList{program} + command.arguments};
    }
    return CommandLine{program, command.arguments};
}

void SystemProcessRunner::run(const QString& commandText)
{
    runAndWait(split(commandText));
}

void SystemProcessRunner::runWithLastArgument(const QString& commandHead, const QString& lastArgument)
{
    CommandLine command = split(commandHead);
    command.arguments << lastArgument;
    runAndWait(command);
}

void SystemProcessRunner::runAndWait(const CommandLine& command)
{
    const CommandLine start = startCommand(command);
    if (start.program.isEmpty())
        return;
    const pid_t pid = spawn(start);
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

}  // namespace qel
