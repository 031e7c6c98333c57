#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qel {

// A command text taken apart into the program to start and its arguments.
struct CommandLine {
    QString program;
    QStringList arguments;

    bool operator==(const CommandLine&) const = default;
};

// Splits a command text the way the program's command lines are written, without any shell:
// - The first word names the program. A quoted first word runs to its closing quote. An
//   unquoted one that names no file is extended word by word across the blanks that follow
//   until it does (so a folder holding blanks needs no quotes); when none does, the first
//   word alone is the program.
// - A name without extension that names no file is tried with ".EXE" added.
// - The rest is split at blanks and tabs; double quotes group and are removed ("" is an
//   empty argument); backslashes are ordinary characters.
// `namesFile` answers whether a text names an existing program file.
CommandLine splitCommandLine(const QString& text, const std::function<bool(const QString&)>& namesFile);

// Only the arguments part of the rules above.
QStringList splitArguments(QStringView text);

} // namespace qel
