#include "settings/settingsstore.h"

#include "platform/filesystem.h"
#include "platform/replacementfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace qel {

SettingsStore::SettingsStore(const QString& filePath) : m_filePath(filePath) {}

QString SettingsStore::defaultFilePath()
{
    // The base directory rules of XDG: an unset, empty or relative value is ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/QEL/Kivu.ini");
}

SettingsStore::Stamp SettingsStore::stampOf(const QString& path)
{
    Stamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // Anything but "not there" means a file we cannot get at.
        stamp.present = errno != ENOENT && errno != ENOTDIR;
        return stamp;
    }
    stamp.present = true;
    stamp.regular = S_ISREG(info.st_mode);
    stamp.size = info.st_size;
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.inode = info.st_ino;
    stamp.device = info.st_dev;
    return stamp;
}

void SettingsStore::refresh() const
{
    QString path = m_filePath;
    Stamp stamp = stampOf(path);
    if (!stamp.present) {
        // Names compare without regard to case: a kivu.ini made by hand is this file.
        path = fs::resolveForWrite(m_filePath);
        if (path != m_filePath)
            stamp = stampOf(path);
    }
    if (m_loaded && stamp == m_stamp && path == m_diskPath)
        return;

    m_diskPath = path;
    m_stamp = stamp;
    m_loaded = true;
    m_unsaved = false;
    m_unreadable = false;
    m_document = IniDocument();
    if (!stamp.present)
        return;
    QFile file(path);
    if (!stamp.regular || !file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        return;
    }
    m_document = IniDocument::parse(bytes);
}

QString SettingsStore::read(const QString& section, const QString& key) const
{
    refresh();
    return m_document.value(section, key);
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value)
{
    refresh();
    const bool changed = m_document.setValue(section, key, value);
    if (!changed && !m_unsaved)
        return true; // the file already holds it
    m_unsaved = true;
    if (m_unreadable || !save())
        return false;
    m_unsaved = false;
    return true;
}

bool SettingsStore::save()
{
    QDir().mkpath(QFileInfo(m_diskPath).absolutePath());
    // The new file is written beside the old one and renamed over it, so a
    // failure, or the program being killed, at any point leaves the old file
    // whole. A Kivu.ini that is a link to a file elsewhere stays a link.
    ReplacementFile file(m_diskPath, ReplacementFile::Links::Follow);
    if (!file.open() || !file.write(m_document.toBytes()) || !file.sync() || !file.commit())
        return false;
    m_stamp = stampOf(m_diskPath);
    return true;
}

} // namespace qel
