#include "settings/settingsstore.h"

#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "files/replacementfile.h"

#include <QDir>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qel {

SettingsStore::SettingsStore(const QString& filePath) : m_filePath(filePath) {}

namespace {

bool isAbsolute(const QString& path)
{
    return path.startsWith(QLatin1Char('/'));
}

// The user's home folder: $HOME, or else the account's home from the account
// database; empty when neither names a folder (never the root of the file
// system by default). Its bytes are kept as they are: the name need not be UTF-8.
QString homeFolder()
{
    const QString home = fs::pathVariable("HOME");
    if (isAbsolute(home))
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return QString();
    const QString accountHome = fs::decodeName(QByteArray(found->pw_dir));
    if (!isAbsolute(accountHome) || !fs::isFolder(accountHome))
        return QString();
    return accountHome;
}

} // namespace

QString SettingsStore::defaultFilePath()
{
    // The base directory rules of XDG: an unset, empty or relative value is ignored.
    QString base = fs::pathVariable("XDG_CONFIG_HOME");
    if (!isAbsolute(base)) {
        const QString home = homeFolder();
        if (home.isEmpty())
            return QString();
        base = home + QStringLiteral("/.config");
    }
    // As the system reads it: a ".." after a link climbs out of what the link names.
    return fs::absoluteFrom(base, fs::currentFolder()) + QStringLiteral("/QEL/Kivu.ini");
}

QString SettingsStore::problem() const
{
    if (m_filePath.isEmpty())
        return QStringLiteral("QEL could not find your home folder: settings are not saved this time. "
                              "Set HOME or XDG_CONFIG_HOME to keep them.");
    refresh();
    if (!m_writesStopped)
        return QString();
    return QStringLiteral("The settings file %1 could not be read: %2. QEL leaves it as it is and saves no "
                          "settings this time.")
        .arg(m_diskPath, m_readError);
}

SettingsStore::Stamp SettingsStore::stampOf(const QString& path)
{
    Stamp stamp;
    struct stat info;
    if (::stat(fs::encodeName(path).constData(), &info) != 0) {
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
    if (m_filePath.isEmpty())
        return;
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
    if (!stamp.present) {
        m_everRead = true;
        return;
    }
    QString error = QStringLiteral("it is not a file QEL can open");
    const std::optional<QByteArray> bytes = stamp.regular ? fs::readFile(path, &error) : std::nullopt;
    if (!bytes) {
        m_unreadable = true;
        // Unreadable from the start: the values shown did not come from the
        // file, and saving them later, once it can be read again, would
        // replace the user's settings with them.
        if (!m_everRead) {
            m_writesStopped = true;
            m_readError = error;
        }
        return;
    }
    m_document = IniDocument::parse(*bytes);
    m_everRead = true;
}

QString SettingsStore::read(const QString& section, const QString& key) const
{
    refresh();
    return m_document.value(section, key);
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value)
{
    if (m_batches == 0)
        refresh();
    const bool changed = m_document.setValue(section, key, value);
    if (!changed && !m_unsaved)
        return true; // the file already holds it
    m_unsaved = true;
    if (m_batches > 0)
        return true; // the batch writes it
    return flush();
}

bool SettingsStore::flush()
{
    m_writeProblem.clear();
    if (!m_unsaved)
        return true;
    // problem() says why once, at the start: not again at every write.
    if (m_filePath.isEmpty() || m_writesStopped)
        return false;
    if (m_unreadable) {
        m_writeProblem =
            QStringLiteral("The settings could not be saved in %1: it could not be read, and QEL "
                           "never replaces a file it could not read.")
                .arg(m_diskPath);
        return false;
    }
    if (!save())
        return false;
    m_unsaved = false;
    return true;
}

SettingsStore::Batch::Batch(SettingsStore& store) : m_store(store)
{
    if (m_store.m_batches++ == 0)
        m_store.refresh();
}

SettingsStore::Batch::~Batch()
{
    commit();
}

bool SettingsStore::Batch::commit()
{
    if (!m_open)
        return true;
    m_open = false;
    if (--m_store.m_batches > 0)
        return true;
    return m_store.flush();
}

bool SettingsStore::save()
{
    // The new file is written beside the old one and renamed over it, so a
    // failure, or the program being killed, at any point leaves the old file
    // whole. A Kivu.ini that is a link to a file elsewhere stays a link.
    ReplacementFile file(m_diskPath, ReplacementFile::Links::Follow);
    bool opened = file.open();
    // QEL's own folder is made when it is missing, and no other: a link into a
    // folder that is gone (a drive not mounted, a folder moved) is not written
    // through, or the settings would go where the user will never look.
    if (!opened && file.error() == ENOENT && !fs::isSymLink(m_diskPath)) {
        fs::makeFolders(fs::folderOf(m_diskPath));
        opened = file.open();
    }
    if (!opened || !file.write(m_document.toBytes()) || !file.sync() || !file.commit()) {
        m_writeProblem = describeFailure(file);
        return false;
    }
    m_stamp = stampOf(m_diskPath);
    return true;
}

QString SettingsStore::describeFailure(const ReplacementFile& file) const
{
    const QString target = file.targetPath();
    QString where = m_diskPath;
    QString reason = qt_error_string(file.error());
    if (target != m_diskPath) {
        where += QStringLiteral(" (a link to %1)").arg(target);
        if (file.error() == ENOENT && !fs::isFolder(fs::folderOf(target)))
            reason = QStringLiteral("the folder %1 does not exist, and QEL makes no folder outside its own")
                         .arg(fs::folderOf(target));
    }
    return QStringLiteral("The settings could not be saved in %1: %2.").arg(where, reason);
}

} // namespace qel
