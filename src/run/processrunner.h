#pragma once

#include "run/commandline.h"
#include "run/runplan.h"

#include <QString>
#include <QStringList>

namespace qel {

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
};

} // namespace qel
