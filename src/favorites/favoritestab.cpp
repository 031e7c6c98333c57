/*
 * Builds the Favorites tab: a Use Favorites check box above a frame that starts disabled. The
 * frame holds a grid with one row per slot, the option button in column 0 and the path box in
 * column 1, and the Update, Load and Remove buttons down column 2 of the first three rows.
 */
#include "favorites/favoritestab.h"

#include "favorites/slotsection.h"
#include "widgets/fullnametips.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace qel {

FavoritesTab::FavoritesTab(QWidget* parent) : QWidget(parent)
{
    m_useFav = named(new CheckBox("Use &Favorites"), "UseFav", "Use Favorites");
    m_favFrame = named(new Frame(tr("Favorites")), "FavFrame");
    m_favFrame->setEnabled(false);
    QList<OptionButton*> group;
    auto* grid = new QGridLayout(m_favFrame);
    for (int i = 0; i < SlotCount; ++i) {
        // Slots are numbered from 1 in the object and accessible names, as FOption(slot) and
        // Fav(slot) take them, while the arrays count from 0.
        const int slot = i + 1;
        m_fOption[i] = named(new OptionButton, QStringLiteral("FOption(%1)").arg(slot),
                             QStringLiteral("Favorite slot %1").arg(slot));
        m_fav[i] = named(new TextBox(favorites::emptySlotText()), QStringLiteral("Fav(%1)").arg(slot),
                         QStringLiteral("Favorite game %1").arg(slot));
        m_fav[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        showFullNamesAsTips(*m_fav[i]);
        group << m_fOption[i];
        grid->addWidget(m_fOption[i], i, 0);
        grid->addWidget(m_fav[i], i, 1);
    }
    // The group is formed after the loop so that all SlotCount option buttons join the same one
    // group.
    OptionButton::makeGroup(group);
    m_updateFav = named(new QPushButton("&Update"), "UpdateFav", "Update");
    m_loadFav = named(new QPushButton("Loa&d"), "LoadFav", "Load");
    m_noFav = named(new QPushButton("&Remove"), "NoFav", "Remove");
    grid->addWidget(m_updateFav, 0, 2);
    grid->addWidget(m_loadFav, 1, 2);
    grid->addWidget(m_noFav, 2, 2);
    // Column 1 takes the spare width so the paths stretch, and the empty row after the last slot
    // takes the spare height so the slots stay packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(SlotCount, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_useFav);
    layout->addWidget(m_favFrame, 1);
}

} // namespace qel
