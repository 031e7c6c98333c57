#pragma once

#include "widgets/controls.h"

#include <QListView>
#include <QPushButton>
#include <QWidget>

namespace qel {

class ChecklistModel;

// Tab "Games": the checklist of owned games and its buttons.
class GamesTab : public QWidget {
    Q_OBJECT
public:
    explicit GamesTab(QWidget* parent = nullptr);

    Frame* Frame8() const { return m_frame8; }
    // Sorted, with a check box per item, shown through `checklist()`.
    QListView* List1() const { return m_list1; }
    ChecklistModel* checklist() const { return m_checklist; }
    QPushButton* LoadInv() const { return m_loadInv; }
    QPushButton* SaveInv() const { return m_saveInv; }
    QPushButton* EditInv() const { return m_editInv; }
    QPushButton* PrintInv() const { return m_printInv; }
    QPushButton* SortInv() const { return m_sortInv; }
    QPushButton* RefInv() const { return m_refInv; }

private:
    Frame* m_frame8;
    QListView* m_list1;
    ChecklistModel* m_checklist;
    QPushButton* m_loadInv;
    QPushButton* m_saveInv;
    QPushButton* m_editInv;
    QPushButton* m_printInv;
    QPushButton* m_sortInv;
    QPushButton* m_refInv;
};

} // namespace qel
