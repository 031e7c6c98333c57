#include "reference/manualfile.h"

#include "platform/appfolder.h"
#include "platform/filesystem.h"

#include <QFile>

namespace qel::manuals {

QString manualPath(const QString& applicationFolder, const QString& name)
{
    return joinPath(joinPath(applicationFolder, QStringLiteral("manuals")), name);
}

QString findManual(const QString& applicationFolder, const QString& name)
{
    const QString real = fs::resolve(manualPath(applicationFolder, name));
    return !real.isEmpty() && QFileInfo(real).isFile() ? real : QString();
}

ManualText readManual(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QString(), file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, QString(), file.errorString()};
    return {true, QString::fromLocal8Bit(bytes), QString()};
}

} // namespace qel::manuals
