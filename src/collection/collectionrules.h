#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace qel {

// One line of the games list as the checklist shows it. The line's bytes are
// kept as read, so a line written back unchanged stays byte-identical whatever
// its encoding; the text is only for display.
struct CollectionItem {
    QByteArray line; // without its line end
    QString text;    // the line as shown (decodeUserText)
    bool checked = false;

    friend bool operator==(const CollectionItem&, const CollectionItem&) = default;
};

namespace collection {

// Splits file contents into lines. A line ends at CR LF, a lone CR or a lone
// LF; the end of the data ends the last line, and a final line end adds no
// empty line after it.
QList<QByteArray> splitLines(QByteArrayView content);

// A line that begins with "*" marks a game the user owns.
inline bool isOwnedLine(QByteArrayView line)
{
    return !line.isEmpty() && line.front() == '*';
}

// The item for one line: decoded for display (UTF-8, else Windows-1252), ticked when owned.
CollectionItem makeItem(const QByteArray& line);

// The line Update writes for an item:
//   unticked, not owned -> unchanged
//   ticked,   not owned -> "* " + line
//   unticked, owned     -> line without its "*" and the one blank after it, if any
//                          ("* Zelda" and "*Zelda" give "Zelda", "*" alone an empty line)
//   ticked,   owned     -> unchanged
QByteArray lineForUpdate(QByteArrayView line, bool checked);

// The whole new games list: one line per item, in the given order, each ending in CR LF.
QByteArray composeGamesList(const QList<CollectionItem>& items);

// The checklist's alphabetical order: letters compare without regard to case,
// ties are broken by case and then by the raw bytes so the order is total.
bool itemLess(const CollectionItem& a, const CollectionItem& b);

// Items in the checklist's order; equal items keep their relative order.
QList<CollectionItem> sortedItems(QList<CollectionItem> items);

// The texts shown after Edit finds no list and after a successful Update.
QString gamesListNotFoundMessage(const QString& appFolder);
QString gamesListUpdatedMessage(const QString& appFolder);

} // namespace collection
} // namespace qel
