/*
 * Maps between GAMES.LST bytes and checklist items. A line is owned when it starts with "*".
 * lineForUpdate changes a line only when its tick differs from that mark, and composeGamesList
 * joins the lines with CR LF. itemLess gives the display order.
 */
#include "collection/collectionrules.h"

#include "files/appfolder.h"
#include "files/textlines.h"

#include <algorithm>

namespace qel::collection {

QList<QByteArray> splitLines(QByteArrayView content)
{
    return splitTextLines(content);
}

CollectionItem makeItem(const QByteArray& line)
{
    return CollectionItem{line, decodeUserText(line), isOwnedLine(line)};
}

QByteArray lineForUpdate(QByteArrayView line, bool checked)
{
    const bool owned = isOwnedLine(line);
    // Example: "* Zelda" still ticked, or "Zelda" still unticked, is copied byte for byte.
    if (checked == owned)
        return line.toByteArray();
    if (checked)
        return QByteArrayLiteral("* ") + line.toByteArray();
    // Unticking removes the mark: the "*" and the blank that follows it when
    // it was written as "* ". Any other character is the user's own text.
    QByteArrayView rest = line.sliced(1);
    if (rest.startsWith(' '))
        rest = rest.sliced(1);
    return rest.toByteArray();
}

QByteArray composeGamesList(const QList<CollectionItem>& items)
{
    QByteArray out;
    for (const CollectionItem& item : items) {
        out += lineForUpdate(item.line, item.checked);
        // The last line also gets CR LF, so n items give n lines and no items give empty data.
        out += "\r\n";
    }
    return out;
}

bool itemLess(const CollectionItem& a, const CollectionItem& b)
{
    // Example: "apple" sorts before "Banana"; "Zelda" and "zelda" tie here and are split by case
    // below, so "Zelda" comes first.
    if (const int folded = a.text.compare(b.text, Qt::CaseInsensitive); folded != 0)
        return folded < 0;
    if (const int exact = a.text.compare(b.text, Qt::CaseSensitive); exact != 0)
        return exact < 0;
    // Equal texts decoded from different bytes are ordered by their bytes.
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
