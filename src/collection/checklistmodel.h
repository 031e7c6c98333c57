#pragma once

#include "collection/collectionrules.h"
#include "collection/gameslist.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <vector>

namespace qel {

// The item role that holds a checklist item's line as read from GAMES.LST, so that Update
// writes an unchanged line back byte for byte.
inline constexpr int CollectionLineRole = Qt::UserRole;

// The checklist as List1 shows it: the games list's lines held once, as the file's bytes, in
// the checklist's order, with a tick each. A text is decoded only when it is shown.
class ChecklistModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows the lines, ticking the owned games.
    void setLines(GamesList::Lines lines);
    void clear();

    // What GAMES.LST held when the list was loaded, or when Update last wrote it.
    const GamesList::Fingerprint& diskFingerprint() const { return m_lines.read; }
    void setDiskFingerprint(const GamesList::Fingerprint& written) { m_lines.read = written; }

    // The ticks the user made since the load: each line whose tick differs from its owned mark,
    // with its tick.
    QHash<QByteArray, bool> ticksMade() const;
    // Gives the rows of those lines those ticks again (after a new load); returns the lines that
    // no row holds any more, in byte order.
    QList<QByteArray> applyTicks(const QHash<QByteArray, bool>& ticks);

    QByteArrayView line(int row) const { return m_lines.table.line(m_lines.order[size_t(row)]); }
    bool isChecked(int row) const { return m_checked[size_t(row)] != 0; }
    // The items from the first row to the last, with their ticks.
    QList<CollectionItem> items() const;
    // The new games list Update writes (collection::composeGamesList of items()), composed
    // straight from the lines: a line whose tick did not change is copied as it is.
    QByteArray composedList() const;

private:
    GamesList::Lines m_lines;
    std::vector<char> m_checked;
};

} // namespace qel
