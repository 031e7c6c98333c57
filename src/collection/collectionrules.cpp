#include "collection/collectionrules.h"

#include "platform/appfolder.h"
#include "platform/textlines.h"

#include <QStringDecoder>

#include <algorithm>

namespace qel::collection {

QList<QByteArray> splitLines(QByteArrayView content)
{
    return splitTextLines(content);
}

bool isOwnedLine(QByteArrayView line)
{
    return !line.isEmpty() && line.front() == '*';
}

CollectionItem makeItem(const QByteArray& line)
{
    return CollectionItem{line, QString::fromLocal8Bit(line), isOwnedLine(line)};
}

qsizetype leadingCharacterSize(QByteArrayView bytes)
{
    // The shortest prefix that decodes cleanly to one code point is the first
    // character; four bytes cover every multi-byte encoding a locale uses.
    const qsizetype longest = std::min<qsizetype>(bytes.size(), 4);
    for (qsizetype length = 1; length <= longest; ++length) {
        QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(bytes.first(length));
        if (decoder.hasError())
            continue;
        const bool oneCodePoint =
            decoded.size() == 1 || (decoded.size() == 2 && decoded[0].isHighSurrogate());
        if (oneCodePoint)
            return length;
    }
    return bytes.isEmpty() ? 0 : 1;
}

QByteArray lineForUpdate(QByteArrayView line, bool checked)
{
    const bool owned = isOwnedLine(line);
    if (checked == owned)
        return line.toByteArray();
    if (checked)
        return QByteArrayLiteral("* ") + line.toByteArray();
    // Unticking removes the mark and the character after it, which is the
    // blank of a "* " mark but any other character as well.
    const QByteArrayView rest = line.sliced(1);
    return rest.sliced(leadingCharacterSize(rest)).toByteArray();
}

QByteArray composeGamesList(const QList<CollectionItem>& items)
{
    QByteArray out;
    for (const CollectionItem& item : items) {
        out += lineForUpdate(item.line, item.checked);
        out += "\r\n";
    }
    return out;
}

bool itemLess(const CollectionItem& a, const CollectionItem& b)
{
    if (const int folded = a.text.compare(b.text, Qt::CaseInsensitive); folded != 0)
        return folded < 0;
    if (const int exact = a.text.compare(b.text, Qt::CaseSensitive); exact != 0)
        return exact < 0;
    return a.line < b.line;
}

QList<CollectionItem> sortedItems(QList<CollectionItem> items)
{
    std::stable_sort(items.begin(), items.end(), itemLess);
    return items;
}

QString gamesListNotFoundMessage(const QString& appFolder)
{
    return joinPath(appFolder, QStringLiteral("GAMES.LST file not found"));
}

QString gamesListUpdatedMessage(const QString& appFolder)
{
    return joinPath(appFolder, QStringLiteral("GAMES.LST updated"));
}

} // namespace qel::collection
