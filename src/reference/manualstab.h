#pragma once

#include "widgets/controls.h"

#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace qel {

// Tab "Manuals": a manual chooser, a text view and printing.
class ManualsTab : public QWidget {
    Q_OBJECT
public:
    explicit ManualsTab(QWidget* parent = nullptr);

    Frame* Frame7() const { return m_frame7; }
    QPushButton* PrintMan() const { return m_printMan; }
    QPushButton* ViewMan() const { return m_viewMan; }
    ComboBox* ManBox() const { return m_manBox; }
    QTextEdit* RichTextBox1() const { return m_richTextBox1; }

private:
    Frame* m_frame7;
    QPushButton* m_printMan;
    QPushButton* m_viewMan;
    ComboBox* m_manBox;
    QTextEdit* m_richTextBox1;
};

// Tab "Box Art": the box-art pictures and a view of the chosen one.
class FileList;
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
