#include "browser/drivelist.h"

#include "files/fileaccess.h"
#include "files/filenames.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace qel {

namespace {

constexpr int RootRole = Qt::UserRole + 1;

QString driveText(const QStorageInfo& volume)
{
    const QString label = volume.name();
    return label.isEmpty() ? volume.rootPath()
                           : volume.rootPath() + QStringLiteral(" [") + label + QLatin1Char(']');
}

QString rootPart(const QString& text)
{
    const qsizetype bracket = text.indexOf(QStringLiteral(" ["));
    return bracket < 0 ? text.trimmed() : text.left(bracket);
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    fill(rootOf(fs::currentFolder()));
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString chosen = itemData(index, RootRole).toString();
        if (chosen != m_root) {
            m_root = chosen;
            emit driveChanged(m_root);
        }
    });
}

QString DriveList::rootOf(const QString& path)
{
    // QStorageInfo looks a path up through QFile::encodeName, which names no file for a name that
    // is not UTF-8; the closest folder above such names lies on the same drive, as Qt names no
    // drive whose root has such a name.
    QString folder = fs::canonicalPath(path);
    if (folder.isEmpty())
        folder = path;
    while (fs::holdsRawBytes(folder))
        folder = fs::folderOf(folder);
    const QStorageInfo volume(folder);
    return volume.isValid() ? volume.rootPath() : QStringLiteral("/");
}

QString DriveList::root() const
{
    return m_root;
}

void DriveList::fill(const QString& keepRoot)
{
    const QSignalBlocker block(this);
    clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Files mounted on their own (as containers do) are no drives.
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        addItem(driveText(volume));
        setItemData(count() - 1, volume.rootPath(), RootRole);
    }
    if (findData(QStringLiteral("/"), RootRole) < 0) {
        addItem(QStringLiteral("/"));
        setItemData(count() - 1, QStringLiteral("/"), RootRole);
    }
    int index = findData(keepRoot, RootRole);
    if (index < 0)
        index = findData(QStringLiteral("/"), RootRole);
    setCurrentIndex(index);
    m_root = itemData(index, RootRole).toString();
}

void DriveList::refresh()
{
    fill(m_root);
}

bool DriveList::setDrive(const QString& text)
{
    const QString wanted = rootPart(text);
    int index = findData(wanted, RootRole);
    if (index < 0) {
        refresh();
        index = findData(wanted, RootRole);
    }
    if (index < 0 || !QDir(wanted).exists())
        return false;
    setCurrentIndex(index);
    if (wanted != m_root) {
        m_root = wanted;
        emit driveChanged(m_root);
    }
    return true;
}

} // namespace qel
