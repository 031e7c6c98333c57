#pragma once

#include "files/textlines.h"

#include <QAbstractListModel>

namespace qel {

// The code list as GGCombo shows it: the lines are held once, as the file's bytes, and each
// entry is decoded only when the list shows or looks at it.
class CodeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setLines(TextLineTable lines);

private:
    TextLineTable m_lines;
};

} // namespace qel
