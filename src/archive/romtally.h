#pragma once

#include <QString>
#include <QStringList>

// The external lister RomTally renames the ROM files of a folder. It lives in
// the application folder and is started with the folder and "-rename".
namespace qel {

inline constexpr char kRomTallyTitle[] = "QEL (RomTally)";

// The question asked before the lister runs.
QString romTallyQuestion(const QString& currentFolder);

// The file whose existence allows the run.
QString romTallyProgramPath(const QString& applicationFolder);

// The command text, as it reads: the folder unquoted. Only shown; the lister
// itself gets the folder as one argument, blanks and all.
QString romTallyCommand(const QString& applicationFolder, const QString& currentFolder);

// The words the lister receives after its folder, which goes over as one argument of its
// own (in the form the lister's kind reads): "-rename".
QStringList romTallyArguments();

} // namespace qel
