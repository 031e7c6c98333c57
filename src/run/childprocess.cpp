#include "run/childprocess.h"

#include "files/filenames.h"
#include "run/wine.h"

#include <QSocketNotifier>
#include <QTimer>

#include <memory>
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

// What DOSBox printed last is where its reason for ending stands.
constexpr qsizetype kOutputKept = 64 * 1024;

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

int runChild(const CommandLine& start, const ChildOptions& options)
{
    QByteArray* output = options.output;
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        pipeFds[0] = pipeFds[1] = -1;
    int error = 0;
    const pid_t pid = spawn(start, options.throughWine, pipeFds[1], options.inheritedFd, &error);
    if (pipeFds[1] >= 0)
        ::close(pipeFds[1]);
    if (pid <= 0) {
        if (pipeFds[0] >= 0)
            ::close(pipeFds[0]);
        return error;
    }

    // The wait keeps the window painting and answering the window manager, but QEL is busy: what
    // the user types or clicks meanwhile is dropped, as if the program were blocked. It lasts
    // until the child has ended, also when the program is asked to quit meanwhile (Busy::waitUntil).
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
    Busy::waitUntil([&ended] { return ended; });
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
    return 0;
}

} // namespace qel
