#include "reference/manualstab.h"

#include "browser/filelist.h"
#include "settings/settingschema.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qel {

ManualsTab::ManualsTab(QWidget* parent) : QWidget(parent)
{
    m_frame7 = named(new Frame(tr("Manuals")), "Frame7");
    m_printMan = named(new QPushButton("P&rint"), "PrintMan", "Print");
    m_viewMan = named(new QPushButton("&View"), "ViewMan", "View");
    m_manBox = named(new ComboBox(schema::initial::Manuals, {"None"}), "ManBox", "Manual");
    m_richTextBox1 = named(new QTextEdit, "RichTextBox1", "Manual text");
    m_richTextBox1->setReadOnly(true);
    m_richTextBox1->setAcceptRichText(false);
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

BoxArtTab::BoxArtTab(QWidget* parent) : QWidget(parent)
{
    m_frame9 = named(new Frame(tr("Box Art Images")), "Frame9");
    m_file3 = named(new FileList("*.JPG;*.GIF"), "File3", "Box art pictures");
    m_image3 = named(new PictureView, "Image3", "Box art");
    auto* frameLayout = new QHBoxLayout(m_frame9);
    frameLayout->addWidget(m_file3, 2);
    frameLayout->addWidget(m_image3, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame9);
}

} // namespace qel
