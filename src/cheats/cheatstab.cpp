#include "cheats/cheatstab.h"

#include "settings/settingschema.h"

#include <QEvent>
#include <QGridLayout>
#include <QListView>
#include <QVBoxLayout>

namespace qel {

CheatsTab::CheatsTab(QWidget* parent) : QWidget(parent)
{
    m_doCheat = named(new CheckBox("Use &Cheat Codes"), "DoCheat", "Use Cheat Codes");
    m_cheatFrame = named(new Frame(tr("Cheat Codes")), "CheatFrame");
    m_cheatFrame->setEnabled(false);
    for (int i = 0; i < CodeSlots + 1; ++i)
        m_cOption[i] = named(new CheckBox, QStringLiteral("COption(%1)").arg(i + 1),
                             i < CodeSlots ? QStringLiteral("Use cheat code %1").arg(i + 1)
                                           : QStringLiteral("Use code from the list"));
    // COption(1) is a child of the tab; an empty cell of the same size keeps
    // the first row aligned and marks where it is drawn.
    m_cOption[0]->setParent(this);
    m_firstOptionSpot = new QWidget;
    m_firstOptionSpot->setFixedSize(m_cOption[0]->sizeHint());
    m_firstOptionSpot->installEventFilter(this);

    auto* grid = new QGridLayout(m_cheatFrame);
    for (int i = 0; i < CodeSlots; ++i) {
        m_cheatCode[i] =
            named(new TextBox(schema::initial::CheatCode), QStringLiteral("CheatCode(%1)").arg(i + 1),
                  QStringLiteral("Cheat code %1").arg(i + 1));
        m_ggDesc[i] =
            named(new TextBox(schema::initial::CodeDescription), QStringLiteral("GGDesc(%1)").arg(i + 1),
                  QStringLiteral("Cheat code %1 description").arg(i + 1));
        grid->addWidget(i == 0 ? m_firstOptionSpot : m_cOption[i], i, 0);
        grid->addWidget(m_cheatCode[i], i, 1);
        grid->addWidget(m_ggDesc[i], i, 2);
    }
    m_ggCombo = named(new ComboBox(schema::initial::CodeListPrompt), "GGCombo", "Game Genie code list");
    // The code list can hold many thousands of entries: they are shown through a model that
    // holds the file's lines once, and rows of one height keep filling and opening the list
    // from measuring every entry.
    m_codeList = new CodeListModel(this);
    m_ggCombo->setModel(m_codeList);
    m_ggCombo->setText(QLatin1String(schema::initial::CodeListPrompt));
    if (auto* list = qobject_cast<QListView*>(m_ggCombo->view()))
        list->setUniformItemSizes(true);
    grid->addWidget(m_cOption[CodeSlots], CodeSlots, 0);
    grid->addWidget(m_ggCombo, CodeSlots, 1, 1, 2);
    m_resetCheat =
        named(new QPushButton("&Remove Selected Cheat Code"), "ResetCheat", "Remove Selected Cheat Code");
    grid->addWidget(m_resetCheat, CodeSlots + 1, 1, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(CodeSlots + 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_doCheat);
    layout->addWidget(m_cheatFrame, 1);
    m_cheatFrame->installEventFilter(this);
    m_cOption[0]->raise();
    // The first code's check box is not in the frame; Tab still reaches it in its row.
    setTabOrder(m_doCheat, m_cOption[0]);
    setTabOrder(m_cOption[0], m_cheatCode[0]);
}

void CheatsTab::showCodeList(TextLineTable lines)
{
    if (lines.isEmpty())
        return;
    // A new list would select its first entry and replace the text.
    const QString shown = m_ggCombo->text();
    const QSignalBlocker block(m_ggCombo);
    m_codeList->setLines(std::move(lines));
    m_ggCombo->setText(shown);
}

void CheatsTab::placeFirstOption()
{
    const QPoint spot = m_firstOptionSpot->mapTo(this, QPoint(0, 0));
    m_cOption[0]->setGeometry(QRect(spot, m_firstOptionSpot->size()));
    m_cOption[0]->raise();
}

bool CheatsTab::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_firstOptionSpot || watched == m_cheatFrame) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeFirstOption();
    return QWidget::eventFilter(watched, event);
}

} // namespace qel
