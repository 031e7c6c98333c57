#include "platform/appfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace qel {

QString applicationFolder()
{
    const QString home = qEnvironmentVariable("QEL_HOME");
    QString folder = home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
    folder = QDir::cleanPath(folder);
    return folder;
}

QString joinPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

}  // namespace qel
