/*
 * A flat list model over the code list's byte lines, decoding one line only when a view asks for
 * its text.
 */
#include "cheats/codelistmodel.h"

#include "cheats/codelist.h"

namespace qel {

int CodeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant CodeListModel::data(const QModelIndex& index, int role) const
{
    // Rows past the table's end yield no data.
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return codeListEntry(m_lines.line(index.row()));
    return {};
}

void CodeListModel::setLines(TextLineTable lines)
{
    // A reset tells attached views that everything changed, since the row count may differ.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

} // namespace qel
