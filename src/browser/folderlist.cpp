/*
 * Keeps a list widget showing the folder tree down to one current path. setPath checks and
 * resolves a folder, rebuild reads it and refills the rows, and a double-click or Enter on a row
 * calls setPath with the path stored in that row. Each rebuild reads the folder once, taking a
 * waiting read-ahead for that folder when there is one. It keeps the ordinary files of that read
 * for takeFiles until the next rebuild. The first read is put off until the list is shown or
 * moved, which m_listed tracks.
 */
#include "browser/folderlist.h"

#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "files/folderscan.h"
#include "work/longwork.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QStyle>

#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

// Each row holds its full folder path under this role, so openEntry never has to rebuild a path
// from the indented text.
constexpr int PathRole = Qt::UserRole + 1;

// QDir::cleanPath turns "/a//b/" into "/a/b" and gives an empty string for an empty path; the root
// is used then, so m_path is never empty.
QString normalisedFolder(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

} // namespace

// The list starts at the process's current folder as fs reports it; nothing is read until the list
// is shown or moved.
FolderList::FolderList(QWidget* parent) : QListWidget(parent), m_path(normalisedFolder(fs::currentFolder()))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::openEntry);
}

bool FolderList::setPath(const QString& path)
{
    // An empty result means the name could not be resolved to an existing entry, and the list
    // stays as it was.
    const QString real = fs::resolve(normalisedFolder(path));
    if (real.isEmpty())
        return false;
    // Asked of the system with the exact bytes: a folder's name need not be UTF-8.
    const QByteArray bytes = fs::encodeName(real);
    // The folder is refused unless it is a folder that the process may both list (R_OK) and enter
    // (X_OK).
    struct stat info {};
    if (::stat(bytes.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        ::access(bytes.constData(), R_OK | X_OK) != 0)
        return false;
    const QString target = normalisedFolder(fs::absolutePath(real));
    // Moving to the same folder still rereads it, but pathChanged is not fired.
    if (target == m_path) {
        rebuild();
        return true;
    }
    // m_path must be set before rebuild, since rebuild reads the folder named by m_path.
    m_path = target;
    rebuild();
    emit pathChanged(m_path);
    return true;
}

void FolderList::refresh()
{
    rebuild();
}

std::shared_ptr<const folderscan::NameTable> FolderList::takeFiles()
{
    // Moving out leaves m_files empty, so a second call before the next rebuild returns null.
    return std::move(m_files);
}

void FolderList::setReadAhead(std::unique_ptr<folderscan::ReadAhead> ahead)
{
    // Any earlier read-ahead is dropped here, and a null argument just drops the one waiting.
    m_readAhead = std::move(ahead);
}

void FolderList::showEvent(QShowEvent* event)
{
    // rebuild sets m_listed, so only the first show reads the folder.
    if (!m_listed)
        rebuild();
    QListWidget::showEvent(event);
}

void FolderList::rebuild()
{
    // The folder is read before the list empties, so that the window keeps showing the old
    // list while a big folder is read. One read gives the files as well, for the file list.
    m_listed = true;
    const QString folder = m_path;
    // The read-ahead is moved out whether or not it matches this folder, so it is asked at most
    // once.
    const std::unique_ptr<folderscan::ReadAhead> readAhead = std::move(m_readAhead);
    // The read-ahead gives its listing only for this folder; otherwise the folder is read here,
    // and LongWork::result hands back whichever listing the lambda returns.
    std::optional<folderscan::FolderListing> listing = LongWork::result([&folder, &readAhead] {
        std::optional<folderscan::FolderListing> ahead = readAhead ? readAhead->take(folder) : std::nullopt;
        return ahead ? std::move(ahead) : folderscan::readFolder(folder);
    });
    // A folder that cannot be read (gone, or its rights taken since) lists no subfolders and
    // hands no files on, so the file list tries for itself.
    m_files.reset();
    if (listing)
        m_files = std::make_shared<const folderscan::NameTable>(std::move(listing->files));
    // A folder that could not be read gives no children, so only the ancestor rows are shown.
    const folderscan::NameTable children = listing ? std::move(listing->folders) : folderscan::NameTable();
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // Ancestor rows come first, indented two spaces per level: "/home/roms" gives "/", "  home"
    // (path /home) and "    roms" (path /home/roms), then its subfolders at depth 3 with six
    // spaces.
    QStringList parts = m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked = QStringLiteral("/");
    auto* root = new QListWidgetItem(open, QStringLiteral("/"));
    root->setData(PathRole, walked);
    addItem(root);
    int depth = 1;
    for (const QString& part : parts) {
        // Joining on "/" only after the root avoids a double separator such as "//home".
        walked = walked == QLatin1String("/") ? walked + part : walked + QLatin1Char('/') + part;
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + part);
        item->setData(PathRole, walked);
        addItem(item);
        ++depth;
    }
    // The last ancestor row is the current folder; the root row always exists, so count() - 1 is
    // never negative.
    QListWidgetItem* current = item(count() - 1);

    for (qsizetype i = 0; i < children.size(); ++i) {
        const QString child = children.at(i);
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + child);
        // Same joining rule as the ancestors, so a child of the root is "/name" and not "//name".
        item->setData(PathRole,
                      m_path == QLatin1String("/") ? m_path + child : m_path + QLatin1Char('/') + child);
        addItem(item);
    }
    // Signals are blocked so that moving the current row here does not report a selection change.
    const QSignalBlocker block(this);
    setCurrentItem(current);
}

void FolderList::openEntry(QListWidgetItem* item)
{
    // A null item, such as Enter with no current row, does nothing.
    if (item)
        setPath(item->data(PathRole).toString());
}

void FolderList::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter open the current row as a double-click would; every other key keeps the
    // base behaviour.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace qel
