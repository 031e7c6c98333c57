/*
 * Builds the question, the program path, the shown command text and the arguments for running
 * RomTally on a folder.
 */
#include "archive/romtally.h"

#include "files/appfolder.h"

namespace qel {

QString romTallyQuestion(const QString& currentFolder)
{
    return QStringLiteral("Rename .GB file(s) in ") + currentFolder + QStringLiteral(" ?");
}

QString romTallyProgramPath(const QString& applicationFolder)
{
    return joinPath(applicationFolder, QStringLiteral("ROMTALLY.EXE"));
}

QString romTallyCommand(const QString& applicationFolder, const QString& currentFolder)
{
    // For folder "/roms" this gives the joined path ending in "ROMTALLY " followed by "/roms
    // -rename".
    return joinPath(applicationFolder, QStringLiteral("ROMTALLY ")) + currentFolder +
           QStringLiteral(" -rename");
}

QStringList romTallyArguments()
{
    return {QStringLiteral("-rename")};
}

} // namespace qel
