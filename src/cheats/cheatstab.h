#pragma once

#include "cheats/codelistmodel.h"
#include "widgets/controls.h"

#include <QPushButton>
#include <QWidget>

#include <array>

namespace qel {

// Tab "Cheat Codes": five Game Genie code slots and a code from the code list.
// COption(1) belongs to the tab itself, not to CheatFrame, although it stands
// at the start of the first code row.
class CheatsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int CodeSlots = 5;

    explicit CheatsTab(QWidget* parent = nullptr);

    CheckBox* DoCheat() const { return m_doCheat; }
    Frame* CheatFrame() const { return m_cheatFrame; }
    CheckBox* COption(int index) const { return m_cOption.at(index - 1); }
    TextBox* CheatCode(int index) const { return m_cheatCode.at(index - 1); }
    TextBox* GGDesc(int index) const { return m_ggDesc.at(index - 1); }
    ComboBox* GGCombo() const { return m_ggCombo; }

    // Fills GGCombo with the code list's entries, keeping the text it shows.
    void showCodeList(TextLineTable lines);
    QPushButton* ResetCheat() const { return m_resetCheat; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFirstOption();

    CheckBox* m_doCheat;
    Frame* m_cheatFrame;
    std::array<CheckBox*, CodeSlots + 1> m_cOption{};
    std::array<TextBox*, CodeSlots> m_cheatCode{};
    std::array<TextBox*, CodeSlots> m_ggDesc{};
    ComboBox* m_ggCombo;
    CodeListModel* m_codeList;
    QPushButton* m_resetCheat;
    QWidget* m_firstOptionSpot;
};

} // namespace qel
