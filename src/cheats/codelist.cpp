#include "cheats/codelist.h"

#include "platform/appfolder.h"
#include "platform/filesystem.h"
#include "platform/textlines.h"

#include <QFile>

namespace qel {

QString codeListMissingText()
{
    return QStringLiteral("CODES.TXT not found.");
}

QStringList codeListEntries(QByteArrayView content)
{
    QStringList entries;
    forEachTextLine(content, [&entries](QByteArrayView line) { entries << QString::fromLocal8Bit(line); });
    return entries;
}

CodeList readCodeList(const QString& applicationFolder)
{
    CodeList list;
    const QString path = joinPath(applicationFolder, QStringLiteral("codes.txt"));
    if (!fs::exists(path))
        return list;
    list.found = true;
    QFile file(fs::resolve(path));
    if (!file.open(QIODevice::ReadOnly)) {
        list.error =
            QStringLiteral("The code list %1 cannot be read: %2").arg(file.fileName(), file.errorString());
        return list;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        list.error =
            QStringLiteral("The code list %1 cannot be read: %2").arg(file.fileName(), file.errorString());
        return list;
    }
    list.entries = codeListEntries(content);
    return list;
}

} // namespace qel
