#pragma once

#include "platform/commandline.h"

#include <QString>
#include <QStringList>

namespace qel {

// A program the program knows by its file (the emulator, the lister), and the words it is
// handed. It runs by that file, never by splitting a text again.
struct ProgramCall {
    QString program;       // the program file found
    QStringList arguments; // handed over as they are
    // A last argument naming a file (a game path), null for none. A Windows program run
    // through wine gets it in Windows form.
    QString fileArgument;
    // How the call reads to the user (KVCommand); nothing runs from it.
    QString commandText;
};

// Runs child programs and waits for their end (the emulator, the renaming lister).
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // ExecCmd: starts the command text as a child process and returns when the child has
    // ended. Reports nothing, also when the program cannot be started.
    virtual void run(const QString& commandText) = 0;

    // Starts a program known by its file with its arguments and returns when it has ended.
    // Reports nothing, also when the program cannot be started.
    virtual void runProgram(const ProgramCall& call) = 0;

    // False when the call's file argument cannot reach the program under its exact name: a
    // Windows program reads its arguments as Unicode text, which a name that is not valid
    // UTF-8 is not. Such a call is refused, never run under a changed name.
    virtual bool handsOverExactly(const ProgramCall& call) const
    {
        Q_UNUSED(call);
        return true;
    }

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
    void runProgram(const ProgramCall& call) override;
    bool handsOverExactly(const ProgramCall& call) const override;

    // Splits a command text, resolving the program name as run() does.
    static CommandLine split(const QString& commandText);

    // The absolute path of the program file a name stands for: a name holding a separator is
    // looked up from the current folder, a bare name in the current folder and then on the
    // search path. Empty when there is none.
    static QString findProgram(const QString& name);

    // What is actually started for a split command: the program's absolute path, or wine
    // with that path as its first argument. An empty program when there is nothing to start.
    static CommandLine startCommand(const CommandLine& command);

    // What is actually started for a known program: the program itself with its arguments
    // and file, or wine with the program, its arguments and the file in Windows form.
    // An empty program when the file is not there.
    static CommandLine startCommand(const ProgramCall& call);

    // True when the file is a Windows or DOS program (it starts with "MZ").
    static bool isWindowsProgram(const QString& path);

private:
    static void runAndWait(const CommandLine& start);
};

} // namespace qel
