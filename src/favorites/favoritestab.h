/*
 * Declares the Favorites tab widget, whose accessors hand out the child controls that the
 * constructor creates and lays out.
 */
#pragma once

#include "settings/settingschema.h"
#include "widgets/controls.h"

#include <QPushButton>
#include <QWidget>

#include <array>

namespace qel {

// Tab "Favorites": five slots, each a game path with an option button.
class FavoritesTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int SlotCount = schema::SlotCount;

    explicit FavoritesTab(QWidget* parent = nullptr);

    CheckBox* UseFav() const { return m_useFav; }
    Frame* FavFrame() const { return m_favFrame; }
    // slot runs from 1 to SlotCount; std::array::at throws std::out_of_range for any other value,
    // 0 included, as does Fav.
    OptionButton* FOption(int slot) const { return m_fOption.at(slot - 1); }
    TextBox* Fav(int slot) const { return m_fav.at(slot - 1); }
    QPushButton* UpdateFav() const { return m_updateFav; }
    QPushButton* LoadFav() const { return m_loadFav; }
    QPushButton* NoFav() const { return m_noFav; }

private:
    CheckBox* m_useFav;
    Frame* m_favFrame;
    // Value-initialised, so each pointer is null until the constructor fills it.
    std::array<OptionButton*, SlotCount> m_fOption{};
    std::array<TextBox*, SlotCount> m_fav{};
    QPushButton* m_updateFav;
    QPushButton* m_loadFav;
    QPushButton* m_noFav;
};

} // namespace qel
