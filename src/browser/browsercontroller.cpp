#include "browser/browsercontroller.h"

#include "browser/browserrules.h"
#include "browser/drivelist.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filesystem.h"
#include "files/folderscan.h"

#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>

namespace qel {

BrowserController::BrowserController(RomOptionsTab& tab, QMenu& fileMenu, QObject* parent)
    : QObject(parent), m_tab(tab), m_fileMenu(fileMenu),
      m_popup([](QMenu& menu, const QPoint& globalPos) { menu.popup(globalPos); })
{
    connect(m_tab.Drive1(), &DriveList::driveChanged, this, &BrowserController::driveChanged);
    connect(m_tab.Dir1(), &FolderList::pathChanged, this, &BrowserController::folderChanged);
    for (int i = 1; i <= FileTypeCount; ++i)
        connect(m_tab.Ext(i), &OptionButton::selected, this, &BrowserController::checkExt);
    connect(m_tab.File1(), &FileList::fileClicked, this, &BrowserController::fileClicked);
    connect(m_tab.File1(), &FileList::mousePressed, this, &BrowserController::mousePressed);
    connect(m_tab.File1(), &FileList::menuKeyPressed, this, [this](const QPoint& globalPos) {
        if (m_popup)
            m_popup(m_fileMenu, globalPos);
    });
}

void BrowserController::setMenuPopup(MenuPopup popup)
{
    m_popup = std::move(popup);
}

void BrowserController::driveChanged(const QString& root)
{
    if (m_tab.Dir1()->setPath(root))
        return;
    // The drive cannot be read (no medium, gone): show the drive of the folder
    // still listed, without running this handler again.
    const QSignalBlocker block(m_tab.Drive1());
    m_tab.Drive1()->setDrive(DriveList::rootOf(m_tab.Dir1()->path()));
}

void BrowserController::folderChanged(const QString& path)
{
    // The folder was read just now for its subfolders: the file list takes its files from that
    // read. A folder that cannot be read leaves the file list as it was.
    m_tab.File1()->setPath(path, m_tab.Dir1()->takeFiles());
}

void BrowserController::checkExt()
{
    std::array<bool, FileTypeCount> selected{};
    for (int i = 1; i <= FileTypeCount; ++i)
        selected[std::size_t(i - 1)] = m_tab.Ext(i)->value();
    const std::optional<FileTypeRow> row = selectedFileType(selected);
    if (!row)
        return;
    m_tab.GBFormat()->setText(row->format);
    m_tab.File1()->setPattern(row->pattern);
    m_tab.ToZip()->setText(row->toZipCaption);
    m_tab.ToZip()->setEnabled(row->toZipEnabled);
    m_tab.FromZip()->setEnabled(row->fromZipEnabled);
}

void BrowserController::fileClicked()
{
    for (int n = 1; n <= 4; ++n) {
        m_tab.RTS(n)->setEnabled(false);
        m_tab.RTS(n)->setValue(0);
    }
    const QString folder = m_tab.File1()->path();
    const QString name = m_tab.File1()->fileName();
    showDetails(joinPath(folder, name));

    // The picture and the five save states, looked up in one read of the folder.
    const QString picture = previewsItself(name) ? name : previewName(name);
    const std::array<QString, 5> states = saveStateNames(name);
    const QStringList found = folderscan::findFiles(
        fs::resolve(folder), {picture, states[0], states[1], states[2], states[3], states[4]});
    showPreview(found[0].isEmpty() ? QString() : joinPath(folder, found[0]));
    lightSaveStates({!found[1].isEmpty(), !found[2].isEmpty(), !found[3].isEmpty(), !found[4].isEmpty(),
                     !found[5].isEmpty()});
}

void BrowserController::showDetails(const QString& fullPath)
{
    // A file gone since the listing leaves the previous details in place. On this system `*` and
    // `?` are ordinary letters of a file name, not wildcards.
    const fs::FileStatus file = fs::status(fs::existingFile(fullPath));
    if (!file.isFile)
        return;
    m_tab.Text1()->setText(fullPath);
    m_tab.Text2()->setText(QString::number(file.size));
    m_tab.Text3()->setText(QLocale().toString(file.modified, QLocale::ShortFormat));
}

void BrowserController::showPreview(const QString& picture)
{
    // A picture that cannot be read shows as no picture rather than the last one.
    PictureView* view = m_tab.Image2();
    if (picture.isEmpty() || !view->loadPicture(picture))
        view->clearPicture();
}

void BrowserController::lightSaveStates(const std::array<bool, 5>& found)
{
    const auto light = [this](int n) {
        m_tab.RTS(n)->setEnabled(true);
        m_tab.RTS(n)->setValue(1);
    };
    if (found[0])
        light(1);
    for (int n = 1; n <= 4; ++n)
        if (found[std::size_t(n)])
            light(n);
}

void BrowserController::mousePressed(Qt::MouseButton button, const QPoint& globalPos)
{
    if (button == Qt::RightButton && m_popup)
        m_popup(m_fileMenu, globalPos);
}

} // namespace qel
