/*
 * Shows the names of one folder's files that match a pattern, as a list view over a shared table
 * of names. FileNameModel shows either every entry of a table or only the rows named by index.
 * FileList fills it in one of two ways: it filters a table already read by its caller, or it reads
 * the folder itself while long work runs. Listing is lazy: a hidden list forgets its names, and
 * the first query or show reads them again. Mouse and key events become signals for the
 * controller.
 */
#include "browser/filelist.h"

#include "files/fileaccess.h"
#include "files/filesystem.h"
#include "work/longwork.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qel {

int FileNameModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: any valid parent has no child rows.
    return parent.isValid() ? 0 : int(count());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return nameAt(index.row());
    return {};
}

// Only the table entries named by these indexes are shown, in their order.
void FileNameModel::setNames(std::shared_ptr<const folderscan::NameTable> table, QList<quint32> rows)
{
    beginResetModel();
    m_table = std::move(table);
    m_rows = std::move(rows);
    m_all = false;
    endResetModel();
}

// Every entry of the table is shown, and the row list is left empty.
void FileNameModel::setNames(std::shared_ptr<const folderscan::NameTable> table)
{
    beginResetModel();
    m_table = std::move(table);
    m_rows.clear();
    m_all = true;
    endResetModel();
}

// A linear scan with exact, case-sensitive comparison; the first match is returned.
qsizetype FileNameModel::indexOf(const QString& name) const
{
    for (qsizetype row = 0; row < count(); ++row)
        if (nameAt(row) == name)
            return row;
    return -1;
}

QStringList FileNameModel::names() const
{
    QStringList names;
    names.reserve(count());
    for (qsizetype row = 0; row < count(); ++row)
        names.append(nameAt(row));
    return names;
}

FileList::FileList(const QString& pattern, QWidget* parent)
    : QListView(parent), m_model(new FileNameModel(this)), m_path(fs::currentFolder()), m_pattern(pattern)
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::clicked, this, [this] { emit fileClicked(); });
    connect(this, &QListView::doubleClicked, this, [this] { emit fileDoubleClicked(); });
}

bool FileList::setPath(const QString& path, std::shared_ptr<const folderscan::NameTable> files)
{
    // A table handed in spares a second read of the folder. A hidden list instead drops it and is
    // marked unlisted, so its next show reads the folder under the pattern current then.
    if (files) {
        m_path = path;
        if (isVisible())
            showFiles(std::move(files));
        else
            forget();
        return true;
    }
    // If the read fails, the old path is restored so that the path still names the folder whose
    // names are shown.
    const QString previous = m_path;
    m_path = path;
    if (!reread()) {
        m_path = previous;
        return false;
    }
    return true;
}

void FileList::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    // An unlisted list takes the new pattern when it is next listed.
    if (m_listed)
        reread();
}

void FileList::refresh()
{
    reread();
}

bool FileList::reread()
{
    const QString real = fs::resolve(m_path);
    // A folder that is not there or cannot be read gives no list; asked by the exact bytes
    // of its name, which QFileInfo cannot take for a name that is not UTF-8.
    if (real.isEmpty())
        return false;
    const QStringList patterns = fs::splitPatterns(m_pattern);
    // A folder of tens of thousands of ROMs is read and sorted while the window keeps painting.
    std::optional<folderscan::NameTable> names =
        LongWork::result([&real, &patterns] { return folderscan::matchingFileTable(real, patterns); });
    // No result counts as a failure and leaves the model as it was.
    if (!names)
        return false;
    m_model->setNames(std::make_shared<const folderscan::NameTable>(std::move(*names)));
    m_listed = true;
    return true;
}

void FileList::showFiles(std::shared_ptr<const folderscan::NameTable> files)
{
    // The shared table is filtered by the current pattern without reading the folder again.
    QList<quint32> rows = folderscan::matchingIndexes(*files, fs::splitPatterns(m_pattern));
    m_model->setNames(std::move(files), std::move(rows));
    m_listed = true;
}

void FileList::forget()
{
    // Leaves an empty list and marks it unlisted, so the next query or show reads the folder.
    m_model->setNames(std::make_shared<const folderscan::NameTable>());
    m_listed = false;
}

void FileList::ensureListed() const
{
    if (m_listed)
        return;
    // Once, even when the folder cannot be read: it then simply shows nothing.
    auto* self = const_cast<FileList*>(this);
    // Queries are const, so a cast is needed to list on demand; the flag is set first so a failed
    // read is not repeated on every call.
    self->m_listed = true;
    self->reread();
}

QStringList FileList::names() const
{
    ensureListed();
    return m_model->names();
}

int FileList::count() const
{
    ensureListed();
    return int(m_model->count());
}

bool FileList::contains(const QString& name) const
{
    ensureListed();
    return m_model->indexOf(name) >= 0;
}

QString FileList::fileName() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return QString();
    // Single selection allows at most one selected index.
    return m_model->nameAt(selected.first().row());
}

void FileList::setFileName(const QString& name)
{
    ensureListed();
    const qsizetype row = m_model->indexOf(name);
    if (row < 0) {
        // A name that is not listed leaves nothing selected.
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(int(row));
    setCurrentIndex(index);
}

void FileList::showEvent(QShowEvent* event)
{
    ensureListed();
    QListView::showEvent(event);
}

void FileList::mousePressEvent(QMouseEvent* event)
{
    // Emitted for every button before the press is handled, so the controller sees right presses
    // that the view then swallows.
    emit mousePressed(event->button(), event->globalPosition().toPoint());
    // The right button opens a menu for the entry already selected; it does not
    // move the selection first.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void FileList::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button has opened the menu at its press already.
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    // At the current row, or at the top of the list when there is none.
    QRect row = visualRect(currentIndex()).intersected(viewport()->rect());
    if (row.isEmpty())
        row = QRect(viewport()->rect().topLeft(), QSize(viewport()->width(), fontMetrics().height()));
    // The menu opens two average character widths in from the row's left edge, at its bottom, in
    // screen coordinates.
    emit menuKeyPressed(
        viewport()->mapToGlobal(QPoint(row.left() + fontMetrics().averageCharWidth() * 2, row.bottom())));
    event->accept();
}

void FileList::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    // A key that moves to a new row acts as a click; Return or Enter on an unmoved row acts as a
    // double click.
    if (currentIndex() != before && currentIndex().isValid())
        emit fileClicked();
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid())
        emit fileDoubleClicked();
}

} // namespace qel
