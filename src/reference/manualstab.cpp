/*
 * Builds the Manuals tab. A manual chooser with View and Print beside it sits above a read-only
 * text view. The code here only creates and lays out the widgets; nothing in it connects the
 * buttons.
 */
#include "reference/manualstab.h"

#include "settings/settingschema.h"
#include "widgets/fullnametips.h"

#include <QVBoxLayout>

namespace qel {

ManualsTab::ManualsTab(QWidget* parent) : QWidget(parent)
{
    m_frame7 = named(new Frame(tr("Manuals")), "Frame7");
    m_printMan = named(new QPushButton("P&rint"), "PrintMan", "Print");
    m_viewMan = named(new QPushButton("&View"), "ViewMan", "View");
    m_manBox = named(new ComboBox(schema::initial::Manuals, {"None"}), "ManBox", "Manual");
    showFullNamesAsTips(*m_manBox);
    m_richTextBox1 = named(new QTextEdit, "RichTextBox1", "Manual text");
    m_richTextBox1->setReadOnly(true);
    m_richTextBox1->setAcceptRichText(false);
    // Lines wrap at the view's width, so a long manual line needs no sideways scrolling.
    m_richTextBox1->setLineWrapMode(QTextEdit::WidgetWidth);

    auto* row = new QHBoxLayout;
    row->addWidget(m_manBox, 1);
    row->addWidget(m_viewMan);
    row->addWidget(m_printMan);
    auto* frameLayout = new QVBoxLayout(m_frame7);
    frameLayout->addLayout(row);
    frameLayout->addWidget(m_richTextBox1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame7);
}

} // namespace qel
