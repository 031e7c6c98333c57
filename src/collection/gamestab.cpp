/*
 * Builds the Games tab: a frame holding a checklist view of the games beside a column of buttons.
 * The list shows a ChecklistModel owned by the tab, and the header's accessors hand the widgets
 * and the model to other code that connects them.
 */
#include "collection/gamestab.h"

#include "collection/checklistmodel.h"
#include "widgets/fullnametips.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace qel {

GamesTab::GamesTab(QWidget* parent) : QWidget(parent)
{
    m_frame8 =
        named(new Frame(tr("Place a checkmark next to each game in your collection. Select Update to save.")),
              "Frame8");
    m_list1 = named(new QListView, "List1", "Games in the collection");
    showFullNamesAsTips(*m_list1);
    // A list of many thousand games: its lines are held once by the model, and rows of one
    // height spare measuring each of them.
    m_checklist = new ChecklistModel(this);
    m_list1->setModel(m_checklist);
    m_list1->setUniformItemSizes(true);
    // One game is selected at a time, and no edit trigger opens a line's text for editing.
    m_list1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_loadInv = named(new QPushButton("Loa&d"), "LoadInv", "Load");
    m_saveInv = named(new QPushButton("&Update"), "SaveInv", "Update");
    m_editInv = named(new QPushButton("&Edit"), "EditInv", "Edit");
    m_printInv = named(new QPushButton("P&rint"), "PrintInv", "Print");
    // Print starts disabled, and nothing in this file enables it.
    m_printInv->setEnabled(false);
    m_sortInv = named(new QPushButton("&Sort"), "SortInv", "Sort");
    m_refInv = named(new QPushButton("Re&fresh"), "RefInv", "Refresh");

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_loadInv, m_saveInv, m_editInv, m_printInv, m_sortInv})
        buttons->addWidget(b);
    // The gap of 16 pixels sets Refresh apart from the five buttons above it.
    buttons->addSpacing(16);
    buttons->addWidget(m_refInv);
    // The stretch keeps the buttons at the top when the frame is taller than they are.
    buttons->addStretch(1);
    auto* frameLayout = new QHBoxLayout(m_frame8);
    // Stretch factor 1 gives the list all the width the buttons do not need.
    frameLayout->addWidget(m_list1, 1);
    frameLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame8);
}

} // namespace qel
