/*
 * Finds manuals under the application folder and reads one as user text, returning any read
 * failure as a result that carries the error.
 */
#include "reference/manualfile.h"

#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filesystem.h"
#include "files/textlines.h"

namespace qel::manuals {

QString manualsFolder(const QString& applicationFolder)
{
    return joinPath(applicationFolder, QStringLiteral("manuals"));
}

QString manualPath(const QString& applicationFolder, const QString& name)
{
    return joinPath(manualsFolder(applicationFolder), name);
}

QString findManual(const QString& applicationFolder, const QString& name)
{
    return fs::existingFile(manualPath(applicationFolder, name));
}

ManualText readManual(const QString& path)
{
    QString error;
    const std::optional<QByteArray> bytes = fs::readFile(path, &error);
    // On failure the text is empty, and error holds what readFile put in it.
    if (!bytes)
        return {false, QString(), error};
    return {true, decodeUserText(*bytes), QString()};
}

} // namespace qel::manuals
