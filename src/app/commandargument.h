#pragma once

#include <QString>
#include <QStringList>

namespace qel {

// The program's one command-line argument: everything after the program's
// name taken as one piece (the words joined by single blanks, quotation marks
// kept). It keeps its case: it is the path of a file, and on Linux an
// upper-cased path names another file or none.
QString commandArgument(const QStringList& argumentsAfterProgram);

// Whether the start-up launches the argument: upper-cased, it ends in "GB",
// "CGB", "SGB", "GBC" or "RTS". "ZIP" endings and quoted paths launch nothing.
bool launchesAtStartup(const QString& argument);

} // namespace qel
