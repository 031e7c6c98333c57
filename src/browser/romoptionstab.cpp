/*
 * Builds the "ROM Options" tab. makeControls creates every control, each passed through named with
 * its object name and, for most, a readable label, and layOut then places them, so the constructor
 * must call them in that order. The browse grid puts the drive and folder lists in the first
 * column, the format box and file list in the second, and the picture across both rows of the
 * third. Below it, the file-type buttons and the conversion buttons share a row. The details, a
 * line and the save-state row follow. selectionPath joins the folder list's path with the file
 * list's selected name.
 */
#include "browser/romoptionstab.h"

#include "browser/browserrules.h"
#include "browser/drivelist.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "files/appfolder.h"
#include "settings/choices.h"
#include "settings/settingschema.h"
#include "widgets/fullnametips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qel {

RomOptionsTab::RomOptionsTab(QWidget* parent) : QWidget(parent)
{
    makeControls();
    layOut();
}

void RomOptionsTab::makeControls()
{
    m_frame2 = named(new Frame(tr("ROMs")), "Frame2");
    m_frame4 = named(new Frame(tr("Files")), "Frame4");
    m_drive1 = named(new DriveList, "Drive1", "Drive");
    m_dir1 = named(new FolderList, "Dir1", "Folder");
    showFullNamesAsTips(*m_dir1);
    m_gbFormat = named(new ComboBox(schema::initial::GameFormat, choices::items(choices::GameFormats)),
                       "GBFormat", "Game format");
    // The file list gets the starting pattern here; as FileList keeps it, it reads its folder only
    // when first shown or asked.
    m_file1 = named(new FileList(initialFilePattern()), "File1", "Files");
    showFullNamesAsTips(*m_file1);
    m_image2 = named(new PictureView, "Image2", "Screenshot preview");
    QList<OptionButton*> group;
    // fileTypeRow counts from one, hence i + 1; the buttons are named "Ext(1)" to "Ext(ExtCount)"
    // and Ext(k) returns m_ext[k - 1].
    for (int i = 0; i < ExtCount; ++i) {
        const QString& caption = fileTypeRow(i + 1).caption;
        m_ext[i] = named(new OptionButton(caption), QStringLiteral("Ext(%1)").arg(i + 1),
                         QStringLiteral("Show %1 files").arg(caption));
        group << m_ext[i];
    }
    OptionButton::makeGroup(group);
    m_toZip = named(new QPushButton("Convert xx to ZIP"), "ToZip");
    m_fromZip = named(new QPushButton("Convert &ZIP to xx"), "FromZip");
    // FromZip starts disabled, and nothing here enables it.
    m_fromZip->setEnabled(false);
    m_renameRom = named(new QPushButton("Re&name (RomTally)"), "RenameRom");
    m_text1 = named(new TextBox("Game Name"), "Text1", "Game path");
    m_text2 = named(new TextBox("File Size"), "Text2", "File size");
    m_text3 = named(new TextBox("Date and Time"), "Text3", "Date and time");
    m_text4 = named(new TextBox("Game Name (Internal)"), "Text4", "Internal game name");
    // The four save-state boxes are named "RTS(1)" to "RTS(4)" and start disabled.
    for (int i = 0; i < 4; ++i) {
        m_rts[i] = named(new CheckBox(QString::number(i + 1)), QStringLiteral("RTS(%1)").arg(i + 1),
                         QStringLiteral("Save state %1").arg(i + 1));
        m_rts[i]->setEnabled(false);
    }
}

void RomOptionsTab::layOut()
{
    // Frame4 holds the type buttons three to a row: button i goes to row i / 3 and column i % 3,
    // so with nine types Ext(5) (i = 4) lands at row 1, column 1.
    auto* extLayout = new QGridLayout(m_frame4);
    extLayout->setContentsMargins(6, 2, 6, 2);
    extLayout->setSpacing(2);
    for (int i = 0; i < ExtCount; ++i)
        extLayout->addWidget(m_ext[i], i / 3, i % 3);

    auto* browse = new QGridLayout;
    browse->addWidget(m_drive1, 0, 0);
    browse->addWidget(m_dir1, 1, 0);
    browse->addWidget(m_gbFormat, 0, 1);
    browse->addWidget(m_file1, 1, 1);
    browse->addWidget(m_image2, 0, 2, 2, 1);
    // Spare width is shared 3:3:2 between the lists' columns and the picture; row 1, holding the
    // folder and file lists, takes all spare height.
    browse->setColumnStretch(0, 3);
    browse->setColumnStretch(1, 3);
    browse->setColumnStretch(2, 2);
    browse->setRowStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_toZip);
    buttons->addWidget(m_fromZip);
    buttons->addWidget(m_renameRom);
    buttons->addStretch(1);
    auto* lower = new QHBoxLayout;
    // The type frame takes three parts of the row's spare width and the button column two.
    lower->addWidget(m_frame4, 3);
    lower->addLayout(buttons, 2);

    auto* frameLayout = new QVBoxLayout(m_frame2);
    // The browse grid stretches inside Frame2; the lower row keeps its natural height.
    frameLayout->addLayout(browse, 1);
    frameLayout->addLayout(lower);

    auto* details = new QGridLayout;
    // Two rows of two boxes, each row split in the same place.
    details->addWidget(m_text1, 0, 0);
    details->addWidget(m_text2, 0, 1);
    details->addWidget(m_text3, 1, 0);
    details->addWidget(m_text4, 1, 1);
    // Equal stretch keeps both rows of detail boxes split at the same place.
    details->setColumnStretch(0, 1);
    details->setColumnStretch(1, 1);
    auto* saves = new QHBoxLayout;
    // The label's own font is copied and only made bold, so size and family stay as the style
    // gives them.
    QLabel* saveLabel = makeLabel("Save", "Label9");
    QFont bold = saveLabel->font();
    bold.setBold(true);
    saveLabel->setFont(bold);
    saves->addWidget(saveLabel);
    for (CheckBox* box : m_rts)
        saves->addWidget(box);
    saves->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    // Frame2 takes all spare height of the tab; the details, the line and the save row keep their
    // natural heights.
    layout->addWidget(m_frame2, 1);
    layout->addLayout(details);
    layout->addWidget(named(new Line, "Line1"));
    layout->addLayout(saves);
}

QString RomOptionsTab::selectionPath() const
{
    return joinPath(m_dir1->path(), m_file1->fileName());
}

} // namespace qel
