/*
 * Finds codes.txt in the application folder and holds its lines as raw bytes in a line table.
 * Lines are decoded for display with decodeUserText, one at a time, whenever an entry is asked
 * for.
 */
#include "cheats/codelist.h"

#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filesystem.h"
#include "files/textlines.h"

namespace qel {

QString codeListMissingText()
{
    return QStringLiteral("CODES.TXT not found.");
}

QString codeListEntry(QByteArrayView line)
{
    return decodeUserText(line);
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
    // When the file is missing, the result has found false, no error and no lines.
    const QString path = joinPath(applicationFolder, QStringLiteral("codes.txt"));
    if (!fs::exists(path))
        return list;
    list.found = true;
    // The resolved name is the one read and the one given in the error text.
    const QString real = fs::resolve(path);
    QString error;
    std::optional<QByteArray> content = fs::readFile(real, &error);
    if (!content) {
        list.error = QStringLiteral("The code list %1 cannot be read: %2").arg(real, error);
        return list;
    }
    // The lines stay as bytes; each entry is decoded only when shown.
    list.lines = TextLineTable(std::move(*content));
    return list;
}

} // namespace qel
