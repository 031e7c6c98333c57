#include "app/commandargument.h"

#include "files/fileaccess.h"
#include "files/filesystem.h"

namespace qel {

QString commandArgument(const QStringList& argumentsAfterProgram)
{
    return argumentsAfterProgram.join(QLatin1Char(' '));
}

QString fromStartFolder(const QString& argument, const QString& startFolder)
{
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('/')) ||
        !startFolder.startsWith(QLatin1Char('/')))
        return argument;
    QString path = fs::absoluteFrom(argument, startFolder);
    // A trailing separator stays: it says the path names a folder.
    if (argument.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool launchesAtStartup(const QString& argument)
{
    const QString upper = fs::upperCase(argument);
    // "CGB" and "SGB" end in "GB" as well; the list is kept whole for the reader.
    for (const char* ending : {"GB", "CGB", "SGB", "GBC", "RTS"}) {
        if (upper.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

} // namespace qel
