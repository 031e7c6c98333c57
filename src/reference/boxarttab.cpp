/*
 * Lays out the Box Art tab: in a frame, a list of picture files with a JPG and GIF filter stands
 * beside a picture view.
 */
#include "reference/boxarttab.h"

#include "browser/filelist.h"
#include "widgets/fullnametips.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qel {

BoxArtTab::BoxArtTab(QWidget* parent) : QWidget(parent)
{
    m_frame9 = named(new Frame(tr("Box Art Images")), "Frame9");
    m_file3 = named(new FileList("*.JPG;*.GIF"), "File3", "Box art pictures");
    showFullNamesAsTips(*m_file3);
    m_image3 = named(new PictureView, "Image3", "Box art");
    auto* frameLayout = new QHBoxLayout(m_frame9);
    // Stretches of 2 and 3 give the list two fifths of the width and the view three fifths.
    frameLayout->addWidget(m_file3, 2);
    frameLayout->addWidget(m_image3, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame9);
}

} // namespace qel
