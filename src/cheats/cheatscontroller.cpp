/*
 * Connects the cheat tab's controls to three handlers when constructed. The handlers change only
 * the enabled states, texts and ticks of the tab it holds by reference, which must outlive the
 * controller.
 */
#include "cheats/cheatscontroller.h"

#include "cheats/cheatstab.h"
#include "settings/settingschema.h"

namespace qel {

namespace {

// Emptied slots get back the same initial texts that the tab's text boxes are created with.
const QString CodePlaceholder = QLatin1String(schema::initial::CheatCode);
const QString DescriptionPlaceholder = QLatin1String(schema::initial::CodeDescription);

} // namespace

CheatsController::CheatsController(CheatsTab& tab, QObject* parent) : QObject(parent), m_tab(tab)
{
    connect(m_tab.DoCheat(), &CheckBox::valueChanged, this, &CheatsController::useCheatCodes);
    // Connects COption(1) to COption(CodeSlots + 1); the last of these is the code-list option.
    for (int i = 1; i <= CheatsTab::CodeSlots + 1; ++i)
        connect(m_tab.COption(i), &CheckBox::valueChanged, this, &CheatsController::codeOptionClicked);
    connect(m_tab.ResetCheat(), &QPushButton::clicked, this, &CheatsController::removeSelectedCodes);
}

void CheatsController::useCheatCodes(int value)
{
    // Only a value of 1 enables the frame; any other value disables it.
    m_tab.CheatFrame()->setEnabled(value == 1);
}

void CheatsController::codeOptionClicked()
{
    // While the last option (the code list) is ticked, the five slot ticks are disabled.
    const bool fromList = m_tab.COption(CheatsTab::CodeSlots + 1)->value() == 1;
    for (int i = 1; i <= CheatsTab::CodeSlots; ++i)
        m_tab.COption(i)->setEnabled(!fromList);
}

void CheatsController::removeSelectedCodes()
{
    for (int i = 1; i <= CheatsTab::CodeSlots; ++i) {
        // Only ticked slots are emptied, and their tick is cleared as well.
        if (m_tab.COption(i)->value() != 1)
            continue;
        m_tab.CheatCode(i)->setText(CodePlaceholder);
        m_tab.GGDesc(i)->setText(DescriptionPlaceholder);
        m_tab.COption(i)->setValue(0);
    }
}

} // namespace qel
