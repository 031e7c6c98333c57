#include "app/commandargument.h"

namespace qel {

QString commandArgument(const QStringList& argumentsAfterProgram)
{
    return argumentsAfterProgram.join(QLatin1Char(' ')).toUpper();
}

bool launchesAtStartup(const QString& argument)
{
    // "CGB" and "SGB" end in "GB" as well; the list is kept whole for the reader.
    for (const char* ending : {"GB", "CGB", "SGB", "GBC", "RTS"}) {
        if (argument.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

} // namespace qel
