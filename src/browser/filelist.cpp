#include "browser/filelist.h"

#include "platform/filesystem.h"
#include "platform/folderscan.h"
#include "platform/longwork.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qel {

int FileNameModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_names.at(index.row());
    return {};
}

void FileNameModel::setNames(QStringList names)
{
    beginResetModel();
    m_names = std::move(names);
    endResetModel();
}

FileList::FileList(const QString& pattern, QWidget* parent)
    : QListView(parent), m_model(new FileNameModel(this)), m_path(QDir::currentPath()), m_pattern(pattern)
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::clicked, this, [this] { emit fileClicked(); });
    connect(this, &QListView::doubleClicked, this, [this] { emit fileDoubleClicked(); });
    reread();
}

bool FileList::setPath(const QString& path)
{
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
    std::optional<QStringList> names =
        LongWork::result([&real, &patterns] { return folderscan::matchingFiles(real, patterns); });
    if (!names)
        return false;
    m_model->setNames(std::move(*names));
    return true;
}

QString FileList::fileName() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return QString();
    return m_model->names().value(selected.first().row());
}

void FileList::setFileName(const QString& name)
{
    const qsizetype row = m_model->names().indexOf(name);
    if (row < 0) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(int(row));
    setCurrentIndex(index);
}

void FileList::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->button(), event->globalPosition().toPoint());
    // The right button opens a menu for the entry already selected; it does not
    // move the selection first.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void FileList::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        emit fileClicked();
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid())
        emit fileDoubleClicked();
}

} // namespace qel
