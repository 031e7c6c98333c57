#pragma once

#include "platform/busy.h"
#include "platform/commandline.h"
#include "platform/dosbox.h"
#include "platform/programkind.h"

#include <QString>
#include <QStringList>

namespace qel {

// A program the program knows by its file (the emulator, the lister), and the words it is
// handed. It runs by that file, never by splitting a text again. The two path arguments are
// handed over in the form the program's kind reads: as they are to a Linux program, in
// Windows form to a Windows program, as a DOS drive's path to a DOS program.
struct ProgramCall {
    QString program;       // the program file found
    QStringList arguments; // handed over as they are
    // A last argument naming a file (a game path), null for none.
    QString fileArgument;
    // How the call reads to the user (KVCommand); nothing runs from it.
    QString commandText;
    // A first argument naming a folder (the lister's), null for none.
    QString folderArgument;
    // The file argument names a game without its extension (a game launched by its save state).
    bool fileArgumentIsStem = false;
    // The arguments as the user typed them, before they were split into words (the options and
    // cheat codes); a DOS program refuses a quotation mark there, which splitting would drop.
    QString typedArguments{};
    // The program as the user named it, in the message for a program that is not there; the
    // program file's path when empty.
    QString shownName{};
};

// How a call runs on this machine, decided once before anything is shown or started: the
// program's kind as its headers tell and what starts it, or why it cannot run.
struct RunPlan {
    // Explicit: a call written in braces is never taken for a plan that nothing decided.
    explicit RunPlan(ProgramCall planned) : call(std::move(planned)) {}

    ProgramCall call;
    ProgramKind kind = ProgramKind::Native;
    // Why this machine cannot run the call, in words for the user (what the program is and what
    // to install); empty when it can.
    QString problem{};
    // A Linux or Windows program: the program itself, or wine with it, and the paths in the form
    // the program reads.
    CommandLine start{};
    // A DOS program: the game's names on drive D, and the command tail it gets there.
    dos::GameName game{};
    QString dosTail{};
};

// Runs child programs and waits for their end (the emulator, the renaming lister).
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // ExecCmd: starts the command text as a child process and returns when the child has
    // ended. Reports nothing, also when the program cannot be started.
    virtual void run(const QString& commandText) = 0;

    // Decides how the call runs, or why it cannot (a program file that is not there, or what
    // planFound() says): asked once, before anything is shown or started, and the plan is what
    // runs.
    RunPlan plan(const ProgramCall& call) const;

    // Starts the planned program and returns when it has ended: empty when it ran, else why it
    // did not (the plan's problem, or why it failed to start; nothing ran then).
    [[nodiscard]] virtual QString runProgram(const RunPlan& plan) = 0;

    // Plans the call and runs the plan.
    [[nodiscard]] QString planAndRun(const ProgramCall& call) { return runProgram(plan(call)); }

protected:
    // Completes the plan of a program file that is there: its kind and what starts it, or why
    // this machine cannot run it.
    virtual void planFound(RunPlan& plan) const = 0;

public:
    // True while the program waits for a child, up to the input dropped with its end. Only
    // that: whether QEL takes the user's actions at all is Busy::isBusy() (busy.h).
    static bool isWaiting();
};

// Marks a wait for a child for as long as it lives, which keeps QEL busy (busy.h); waits may
// nest. A DOS run is one wait until its files are home.
class ChildWait {
public:
    ChildWait() = default;

private:
    Busy m_busy{Busy::Reason::Child};
};

// The real runner: no shell; the program is found without regard to case and runs as its
// kind asks (programkind.h): a Linux program directly, a Windows program through wine, a DOS
// program in DOSBox with drives of QEL's own (dosbox.h). The child inherits the environment,
// the current folder and the standard streams. While it runs the window keeps painting but
// takes no user input.
class SystemProcessRunner : public ProcessRunner {
public:
    void run(const QString& commandText) override;
    QString runProgram(const RunPlan& plan) override;

    // Splits a command text, resolving the program name as run() does.
    static CommandLine split(const QString& commandText);

    // The absolute path of the program file a name stands for: a name holding a separator is
    // looked up from the current folder, a bare name in the current folder and then on the
    // search path. Empty when there is none.
    static QString findProgram(const QString& name);

protected:
    void planFound(RunPlan& plan) const override;

private:
    static QString runInDosBox(const RunPlan& plan);
    // Empty when the child ran to its end, else why it could not start. With `output`, what
    // the child prints is passed on to our standard output and its end kept there; the child
    // inherits `inheritedFd` when one is given.
    static QString runAndWait(const CommandLine& start, bool throughWine, QByteArray* output = nullptr,
                              int inheritedFd = -1);
};

} // namespace qel
