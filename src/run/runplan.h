#pragma once

#include "run/commandline.h"
#include "run/dosbox.h"
#include "run/programkind.h"

#include <QString>
#include <QStringList>

namespace qel {

// A program the program knows by its file (the emulator, the lister), and the words it is
// handed. It runs by that file, never by splitting a text again. The two path arguments are
// handed over in the form the program's kind reads: as they are to a Linux program, in
// Windows form to a Windows program, as a DOS drive's path to a DOS program.
struct ProgramCall {
    QString program{};       // the program file found
    QStringList arguments{}; // handed over as they are
    // A last argument naming a file (a game path), null for none.
    QString fileArgument{};
    // How the call reads to the user (KVCommand); nothing runs from it.
    QString commandText{};
    // A first argument naming a folder (the lister's), null for none.
    QString folderArgument{};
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
    // the program reads. A DOS program: DOSBox, found once, its arguments made with the drives.
    CommandLine start{};
    // A DOS program: the game's names on drive D, and the command tail it gets there.
    dos::GameName game{};
    QString dosTail{};
};

// Completes the plan of a program file that is there: its kind and what starts it (the wine or
// DOSBox found once here), or why this machine cannot run it.
void planFoundProgram(RunPlan& plan);

// Why the program could not be started, in words for the user, from the system's error.
QString cannotStart(const QString& program, int error);

} // namespace qel
