/*
 * Presents a games list's lines as checkable rows. Rows follow m_lines.order, and m_checked holds
 * one byte per row, rebuilt on every setLines from collection::isOwnedLine. setData changes only
 * ticks. ticksMade reports the ticks that differ from their lines, and applyTicks puts such ticks
 * back. composedList writes the list out, rewriting only lines whose tick differs from what the
 * line records.
 */
#include "collection/checklistmodel.h"

#include "files/textlines.h"

#include <algorithm>
#include <cstring>

namespace qel {

int ChecklistModel::rowCount(const QModelIndex& parent) const
{
    // Child indexes have no rows, as the list is flat.
    return parent.isValid() ? 0 : int(m_lines.order.size());
}

QVariant ChecklistModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return decodeUserText(line(index.row()));
    case Qt::CheckStateRole:
        return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case CollectionLineRole:
        // This role gives the line's raw bytes, undecoded.
        return line(index.row()).toByteArray();
    default:
        return {};
    }
}

bool ChecklistModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole)
        return false;
    // Any state other than Checked, partial included, clears the tick.
    m_checked[size_t(index.row())] = value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ChecklistModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void ChecklistModel::setLines(GamesList::Lines lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    // assign sizes m_checked to the row count before the loop indexes into it.
    m_checked.assign(m_lines.order.size(), 0);
    for (size_t row = 0; row < m_lines.order.size(); ++row)
        m_checked[row] = collection::isOwnedLine(line(int(row))) ? 1 : 0;
    endResetModel();
}

void ChecklistModel::clear()
{
    setLines(GamesList::Lines());
}

QHash<QByteArray, bool> ChecklistModel::ticksMade() const
{
    QHash<QByteArray, bool> ticks;
    for (int row = 0; row < rowCount(); ++row) {
        const QByteArrayView bytes = line(row);
        // Only rows whose tick differs from their line are kept, keyed by the line's bytes; for
        // duplicate lines, insert keeps the later row's tick.
        if (collection::isOwnedLine(bytes) != isChecked(row))
            ticks.insert(bytes.toByteArray(), isChecked(row));
    }
    return ticks;
}

QList<QByteArray> ChecklistModel::applyTicks(const QHash<QByteArray, bool>& ticks)
{
    // Keys found in the list are removed from this copy, so what remains are lines no longer
    // present: ticks {A: true, B: false} with only A listed returns [B].
    QHash<QByteArray, bool> missing = ticks;
    // With no ticks given, the loop does not run at all.
    for (int row = 0; row < rowCount() && !ticks.isEmpty(); ++row) {
        const auto found = ticks.constFind(line(row).toByteArray());
        if (found == ticks.constEnd())
            continue;
        missing.remove(found.key());
        if (isChecked(row) != found.value())
            setData(index(row), found.value() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    QList<QByteArray> gone = missing.keys();
    std::sort(gone.begin(), gone.end());
    return gone;
}

QList<CollectionItem> ChecklistModel::items() const
{
    QList<CollectionItem> items;
    items.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const QByteArrayView bytes = line(row);
        items << CollectionItem{bytes.toByteArray(), decodeUserText(bytes), isChecked(row)};
    }
    return items;
}

QByteArray ChecklistModel::composedList() const
{
    // Each line goes out as it was read unless its tick changed; the size is known before the
    // first byte is written, so the list is put together with one allocation.
    const auto outLine = [this](int row, QByteArray& changed) -> QByteArrayView {
        const QByteArrayView bytes = line(row);
        if (collection::isOwnedLine(bytes) == isChecked(row))
            return bytes;
        changed = collection::lineForUpdate(bytes, isChecked(row));
        return changed;
    };
    QByteArray changed;
    qsizetype size = 0;
    for (int row = 0; row < rowCount(); ++row)
        size += outLine(row, changed).size() + 2;
    // The buffer is left uninitialised because the second pass writes every byte, with both passes
    // giving the same sizes.
    QByteArray out(size, Qt::Uninitialized);
    char* at = out.data();
    for (int row = 0; row < rowCount(); ++row) {
        const QByteArrayView bytes = outLine(row, changed);
        std::memcpy(at, bytes.data(), size_t(bytes.size()));
        at += bytes.size();
        *at++ = '\r';
        *at++ = '\n';
    }
    return out;
}

} // namespace qel
