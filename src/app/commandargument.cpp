#include "app/commandargument.h"

#include "platform/filesystem.h"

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
    QStringList folder = startFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& name : argument.split(QLatin1Char('/'))) {
        if (name.isEmpty() || name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..") && names.isEmpty()) {
            if (!folder.isEmpty())
                folder.removeLast();
            continue;
        }
        names << name;
    }
    // A trailing separator stays: it says the path names a folder.
    QString path = QLatin1Char('/') + (folder + names).join(QLatin1Char('/'));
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
