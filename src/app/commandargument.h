#pragma once

#include <QString>
#include <QStringList>

namespace qel {

// The program's one command-line argument: everything after the program's
// name taken as one piece (the words joined by single blanks, quotation marks
// kept). It keeps its case: it is the path of a file, and on Linux an
// upper-cased path names another file or none.
QString commandArgument(const QStringList& argumentsAfterProgram);

// The argument as a path from `startFolder` (the folder the program was
// started in) when it is relative: its "." and empty names dropped, and each
// leading ".." taking one name off the start folder, which holds no link.
// ".." after another name stays, since that name may be a link. An absolute
// or empty argument is returned as it is; so is everything when the start
// folder is unknown (empty).
QString fromStartFolder(const QString& argument, const QString& startFolder);

// Whether the start-up launches the argument: upper-cased, it ends in "GB",
// "CGB", "SGB", "GBC" or "RTS". "ZIP" endings and quoted paths launch nothing.
bool launchesAtStartup(const QString& argument);

} // namespace qel
