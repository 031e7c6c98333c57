#include "desktop/registry.h"

#include "desktop/desktopentry.h"

#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/replacementfile.h"

#include <QDir>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

// Key and value names become file names: they must stay inside the folder.
bool isUsableName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString entryName(const QString& valueName)
{
    return valueName + QLatin1String(".desktop");
}

// Makes the folder and those above it; 0 or the errno of the step that failed.
int makeFolders(const QString& folder)
{
    const QByteArray path = fs::encodeName(folder);
    for (qsizetype slash = 0;;) {
        slash = path.indexOf('/', slash + 1);
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (!part.isEmpty() && ::mkdir(part.constData(), 0755) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            break;
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// "The entry that starts QEL with the desktop could not be written in <folder>: <reason>."
QString failure(const char* what, const QString& folder, int error)
{
    return QStringLiteral("The entry that starts QEL with the desktop could not be %1 %2: %3.")
        .arg(QLatin1String(what), folder, fs::systemError(error));
}

} // namespace

Registry::Registry() : m_autostartFolder(userAutostartFolder()), m_systemFolders(systemAutostartFolders()) {}

Registry::Registry(const QString& autostartFolder, const QStringList& systemAutostartFolders)
    : m_autostartFolder(autostartFolder), m_systemFolders(systemAutostartFolders)
{
}

QString Registry::userAutostartFolder()
{
    // The base directory rules of XDG: an empty or relative value is ignored.
    QString base = fs::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (!base.startsWith(QLatin1Char('/')))
        base = joinPath(fs::decodeName(qgetenv("HOME")), QStringLiteral(".config"));
    // As the system reads it: a ".." after a link climbs out of what the link names.
    return joinPath(fs::absoluteFrom(base, fs::currentFolder()), QStringLiteral("autostart"));
}

QStringList Registry::systemAutostartFolders()
{
    QStringList folders;
    for (const QString& dir :
         qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries are invalid and ignored.
        if (dir.startsWith(QLatin1Char('/')))
            folders << joinPath(fs::absoluteFrom(dir, QStringLiteral("/")), QStringLiteral("autostart"));
    }
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg/autostart");
    return folders;
}

QString Registry::keyFolder(quint32 root, const QString& keyPath) const
{
    const QString runKey = QLatin1String(RunKeyPath);
    if (root != RegistryRoot::LocalMachine || m_autostartFolder.isEmpty() ||
        !keyPath.startsWith(runKey, Qt::CaseInsensitive))
        return QString();
    if (keyPath.size() == runKey.size())
        return m_autostartFolder;
    if (keyPath[runKey.size()] != QLatin1Char('\\'))
        return QString();
    QString folder = m_autostartFolder;
    for (const QString& name : keyPath.mid(runKey.size() + 1).split(QLatin1Char('\\'))) {
        if (!isUsableName(name))
            return QString();
        folder = joinPath(folder, name);
    }
    return folder;
}

QString Registry::SetRegistryString(quint32 root, const QString& keyPath, const QString& valueName,
                                    const QString& valueText) const
{
    return SetRegistryString(root, keyPath, valueName, QStringList{valueText});
}

QString Registry::SetRegistryString(quint32 root, const QString& keyPath, const QString& valueName,
                                    const QStringList& command) const
{
    const QString folder = keyFolder(root, keyPath);
    if (folder.isEmpty() || !isUsableName(valueName))
        return QString();
    if (const QString problem = startProblem(command); !problem.isEmpty())
        return problem;
    return writeEntry(folder, valueName, autostartEntry(valueName, command));
}

QString Registry::writeEntry(const QString& folder, const QString& valueName, const QByteArray& entry) const
{
    // Like creating a key, a missing folder is made; a key folder that is a link is not a key.
    if (folder != m_autostartFolder && fs::isSymLink(folder))
        return failure("written in", folder, ELOOP);
    if (const int error = makeFolders(folder))
        return failure("written in", folder, error);
    // Written aside and renamed into place, over a link at the name rather than through it: a
    // session that starts meanwhile sees the old entry or the new one, never half of one.
    ReplacementFile file(joinPath(folder, entryName(valueName)), ReplacementFile::Links::Replace);
    const bool written = file.open() && ::fchmod(file.handle(), 0644) == 0 && file.write(entry) &&
                         file.sync() && file.commit();
    return written ? QString() : failure("written in", folder, file.error() ? file.error() : errno);
}

QString Registry::DeleteRegistryValue(quint32 root, const QString& keyPath, const QString& valueName) const
{
    const QString folder = keyFolder(root, keyPath);
    if (folder.isEmpty() || !isUsableName(valueName))
        return QString();
    if (folder != m_autostartFolder && fs::isSymLink(folder))
        return QString();
    // The exact name only; a link there goes, not what it names.
    const QByteArray entry = fs::encodeName(joinPath(folder, entryName(valueName)));
    if (::unlink(entry.constData()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return failure("removed from", folder, errno);
    return QString();
}

QString Registry::DeleteRegistryKey(quint32 root, const QString& keyPath) const
{
    const QString folder = keyFolder(root, keyPath);
    if (folder.isEmpty() || folder == m_autostartFolder)
        return QString();
    // Only a real folder is a key: a link to a folder elsewhere is never entered.
    struct stat st {};
    if (::lstat(fs::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QString();
    const QStringList names = fs::namesIn(folder);
    for (const QString& name : names) {
        struct stat inner {};
        if (::lstat(fs::encodeName(joinPath(folder, name)).constData(), &inner) == 0 &&
            S_ISDIR(inner.st_mode))
            return QString(); // a key of its own keeps the key
    }
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".desktop")))
            continue;
        if (::unlink(fs::encodeName(joinPath(folder, name)).constData()) != 0 && errno != ENOENT)
            return failure("removed from", folder, errno);
    }
    // Anything but entries left inside keeps the folder, as a failed delete.
    ::rmdir(fs::encodeName(folder).constData());
    return QString();
}

QString RegistryStartEntry::update(bool startWithDesktop, const QStringList& command)
{
    return Registry().UpdateRunEntry(startWithDesktop, command);
}

bool Registry::systemEntryExists(const QString& valueName) const
{
    for (const QString& folder : m_systemFolders) {
        struct stat st {};
        if (::stat(fs::encodeName(joinPath(folder, entryName(valueName))).constData(), &st) == 0 &&
            S_ISREG(st.st_mode))
            return true;
    }
    return false;
}

QString Registry::UpdateRunEntry(bool startWithDesktop, const QStringList& command) const
{
    const QString runKey = QLatin1String(RunKeyPath);
    const QString name = QLatin1String(RunValueName);
    if (startWithDesktop) {
        const QString problem = startProblem(command);
        if (problem.isEmpty())
            return SetRegistryString(RegistryRoot::LocalMachine, runKey, name, command);
        // An entry that would start another program or folder is never written, and an earlier
        // one goes as when unticked: the box then shows what is true.
        const QString removal = UpdateRunEntry(false, command);
        return removal.isEmpty() ? problem : problem + QLatin1Char(' ') + removal;
    }
    // A system-wide entry stays as it is; the user's own entry of that name hides it.
    if (systemEntryExists(name))
        return writeEntry(m_autostartFolder, name, hidingEntry(name));
    QString problem = DeleteRegistryValue(RegistryRoot::LocalMachine, runKey, name);
    const QString keyProblem =
        DeleteRegistryKey(RegistryRoot::LocalMachine, runKey + QLatin1Char('\\') + name);
    return problem.isEmpty() ? keyProblem : problem;
}

} // namespace qel
