#pragma once

#include <QString>

namespace qel {

// The folder that holds the QEL program file, or the one named by QEL_HOME
// (tests and installed copies keep their data files elsewhere). No trailing
// separator except at the root.
QString applicationFolder();

// Joins a folder and a name with one separator, by plain concatenation: at the
// root ("/") the result holds two separators, as the program has always done.
QString joinPath(const QString& folder, const QString& name);

}  // namespace qel
