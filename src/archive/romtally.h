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

// The command text, as it reads: the folder goes in unquoted, as the lister has
// always received it, so a folder holding blanks arrives as several words.
QString romTallyCommand(const QString& applicationFolder, const QString& currentFolder);

// The words the lister receives: those of the folder, then "-rename". The
// lister itself runs by the file found, never by splitting the text again.
QStringList romTallyArguments(const QString& currentFolder);

} // namespace qel
