#include "app/commandargument.h"

#include "platform/filesystem.h"

namespace qel {

QString commandArgument(const QStringList& argumentsAfterProgram)
{
    return argumentsAfterProgram.join(QLatin1Char(' '));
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
