#pragma once

#include "launch/commandline.h"

#include <QString>

namespace qel {

// Runs child programs and waits for their end (the emulator, the renaming lister).
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // ExecCmd: starts the command text as a child process and returns when the child has
    // ended. Reports nothing, also when the program cannot be started.
    virtual void run(const QString& commandText) = 0;

    // The same for the command text `commandHead` + '"' + `lastArgument` + '"', with
    // `lastArgument` (a game path) handed to the child whole: quotation marks inside it
    // cannot split it or add arguments.
    virtual void runWithLastArgument(const QString& commandHead, const QString& lastArgument) = 0;

    // True while the program waits for a child, and while the user input held back during
    // the wait is handed out once the child has ended: the tray icon ignores clicks meanwhile.
    static bool isWaiting();
};

// Marks a wait for a child for as long as it lives; waits may nest.
class ChildWait {
public:
    ChildWait();
    ~ChildWait();
    ChildWait(const ChildWait&) = delete;
    ChildWait& operator=(const ChildWait&) = delete;
};

// The real runner: no shell; the program is found without regard to case, and a Windows or
// DOS executable runs through wine when wine is installed. The child inherits the
// environment, the current folder and the standard streams. While it runs the window keeps
// painting but takes no user input.
class SystemProcessRunner : public ProcessRunner {
public:
    void run(const QString& commandText) override;
    void runWithLastArgument(const QString& commandHead, const QString& lastArgument) override;

    // Splits a command text, resolving the program name as run() does.
    static CommandLine split(const QString& commandText);

    // The absolute path of the program file a name stands for: a name holding a separator is
    // looked up from the current folder, a bare name in the current folder and then on the
    // search path. Empty when there is none.
    static QString findProgram(const QString& name);

    // What is actually started for a split command: the program's absolute path, or wine
    // with that path as its first argument. An empty program when there is nothing to start.
    static CommandLine startCommand(const CommandLine& command);

private:
    static void runAndWait(const CommandLine& command);
};

}  // namespace qel
