#pragma once

#include "widgets/controls.h"

#include <QWidget>

namespace qel {

class FileList;

// Tab "Box Art": the box-art pictures and a view of the chosen one.
class BoxArtTab : public QWidget {
    Q_OBJECT
public:
    explicit BoxArtTab(QWidget* parent = nullptr);

    Frame* Frame9() const { return m_frame9; }
    FileList* File3() const { return m_file3; }
    PictureView* Image3() const { return m_image3; }

private:
    Frame* m_frame9;
    FileList* m_file3;
    PictureView* m_image3;
};

} // namespace qel
