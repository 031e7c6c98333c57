#pragma once

#include "browser/browserrules.h"
#include "widgets/controls.h"

#include <QPushButton>
#include <QWidget>

#include <array>

namespace qel {

class DriveList;
class FolderList;
class FileList;

// Tab "ROM Options": the ROM browser (drive, folder and file lists with the
// file-type filter), the file details and the save-state indicators.
class RomOptionsTab : public QWidget {
    Q_OBJECT
public:
    explicit RomOptionsTab(QWidget* parent = nullptr);

    Frame* Frame2() const { return m_frame2; }
    Frame* Frame4() const { return m_frame4; }
    DriveList* Drive1() const { return m_drive1; }
    FolderList* Dir1() const { return m_dir1; }
    ComboBox* GBFormat() const { return m_gbFormat; }
    FileList* File1() const { return m_file1; }
    PictureView* Image2() const { return m_image2; }
    // Ext(1)..Ext(9): ".GB", ".SGB", ".CGB", ".GBC", ".ZIP", "All", ".RT*", ".JPG", ".GBZ".
    OptionButton* Ext(int index) const { return m_ext.at(index - 1); }
    QPushButton* ToZip() const { return m_toZip; }
    QPushButton* FromZip() const { return m_fromZip; }
    QPushButton* RenameRom() const { return m_renameRom; }
    TextBox* Text1() const { return m_text1; }
    TextBox* Text2() const { return m_text2; }
    TextBox* Text3() const { return m_text3; }
    TextBox* Text4() const { return m_text4; }
    // RTS(1)..RTS(4): the save-state indicators.
    CheckBox* RTS(int index) const { return m_rts.at(index - 1); }

    static constexpr int ExtCount = FileTypeCount;

    // The selection as the rest of the program names it: the folder list's path, a separator
    // and the file list's selected name, joined as they are (two separators at the root).
    // The file list always shows the folder list's folder.
    QString selectionPath() const;

private:
    void makeControls();
    void layOut();

    Frame* m_frame2;
    Frame* m_frame4;
    DriveList* m_drive1;
    FolderList* m_dir1;
    ComboBox* m_gbFormat;
    FileList* m_file1;
    PictureView* m_image2;
    std::array<OptionButton*, ExtCount> m_ext{};
    QPushButton* m_toZip;
    QPushButton* m_fromZip;
    QPushButton* m_renameRom;
    TextBox* m_text1;
    TextBox* m_text2;
    TextBox* m_text3;
    TextBox* m_text4;
    std::array<CheckBox*, 4> m_rts{};
};

} // namespace qel
