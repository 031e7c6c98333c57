#include "cheats/codelist.h"

#include "platform/appfolder.h"
#include "platform/filesystem.h"

#include <QFile>

namespace qel {

QString codeListMissingText()
{
    return QStringLiteral("CODES.TXT not found.");
}

QStringList codeListEntries(QByteArrayView content)
{
    QStringList entries;
    qsizetype start = 0;
    const qsizetype size = content.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = content[i];
        if (c != '\r' && c != '\n')
            continue;
        entries << QString::fromLocal8Bit(content.sliced(start, i - start));
        if (c == '\r' && i + 1 < size && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        entries << QString::fromLocal8Bit(content.sliced(start));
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
