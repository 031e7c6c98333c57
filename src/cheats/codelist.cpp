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

QString codeListEntry(QByteArrayView line)
{
    return QString::fromLocal8Bit(line);
}

QStringList codeListEntries(QByteArrayView content)
{
    QStringList entries;
    forEachTextLine(content, [&entries](QByteArrayView line) { entries << codeListEntry(line); });
    return entries;
}

QStringList CodeList::entries() const
{
    QStringList shown;
    shown.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        shown << codeListEntry(lines.line(i));
    return shown;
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
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        list.error =
            QStringLiteral("The code list %1 cannot be read: %2").arg(file.fileName(), file.errorString());
        return list;
    }
    list.lines = TextLineTable(std::move(content));
    return list;
}

} // namespace qel
