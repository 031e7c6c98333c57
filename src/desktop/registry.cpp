#include "desktop/registry.h"

#include "platform/appfolder.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace qel {

namespace {

// Characters that force an argument of Exec into double quotes.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// The escapes of a desktop entry string value, applied after the Exec quoting.
QString escapeString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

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

} // namespace

QStringList startCommand(const QString& programFile, const QString& qelHome)
{
    if (qelHome.isEmpty())
        return {programFile};
    const QString setting = QStringLiteral("QEL_HOME=") + qelHome;
    // env takes every word with a '=' before the program for a setting, so a
    // program whose path holds one is started from its own folder instead.
    if (programFile.contains(QLatin1Char('='))) {
        const QFileInfo program(programFile);
        return {QStringLiteral("env"), QStringLiteral("--chdir=") + program.path(), setting,
                QStringLiteral("./") + program.fileName()};
    }
    return {QStringLiteral("env"), setting, programFile};
}

QString desktopExecValue(const QStringList& command)
{
    QStringList arguments;
    for (const QString& word : command)
        arguments << desktopExecValue(word);
    return arguments.join(QLatin1Char(' '));
}

QString desktopExecValue(const QString& program)
{
    const bool quote = program.isEmpty() || std::any_of(program.begin(), program.end(), isReserved);
    QString argument;
    if (quote)
        argument += QLatin1Char('"');
    for (const QChar c : program) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                      c == QLatin1Char('\\')))
            argument += QLatin1Char('\\');
        // A lone % would start a field code.
        if (c == QLatin1Char('%'))
            argument += QLatin1Char('%');
        argument += c;
    }
    if (quote)
        argument += QLatin1Char('"');
    return escapeString(argument);
}

QByteArray autostartEntry(const QString& name, const QStringList& command)
{
    QString entry;
    entry += QLatin1String("[Desktop Entry]\n");
    entry += QLatin1String("Type=Application\n");
    entry += QLatin1String("Name=") + escapeString(name) + QLatin1Char('\n');
    entry += QLatin1String("Exec=") + desktopExecValue(command) + QLatin1Char('\n');
    return entry.toUtf8();
}

Registry::Registry() : m_autostartFolder(systemAutostartFolder()) {}

Registry::Registry(const QString& autostartFolder) : m_autostartFolder(autostartFolder) {}

QString Registry::systemAutostartFolder()
{
    const QStringList dirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        // Relative entries are invalid and ignored.
        if (dir.startsWith(QLatin1Char('/')))
            return joinPath(QDir::cleanPath(dir), QStringLiteral("autostart"));
    }
    return QStringLiteral("/etc/xdg/autostart");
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

void Registry::SetRegistryString(quint32 root, const QString& keyPath, const QString& valueName,
                                 const QString& valueText) const
{
    SetRegistryString(root, keyPath, valueName, QStringList{valueText});
}

void Registry::SetRegistryString(quint32 root, const QString& keyPath, const QString& valueName,
                                 const QStringList& command) const
{
    const QString folder = keyFolder(root, keyPath);
    if (folder.isEmpty() || !isUsableName(valueName))
        return;
    // Like creating a key, a missing folder is made.
    QString realFolder = fs::resolve(folder);
    if (realFolder.isEmpty()) {
        if (!QDir().mkpath(folder))
            return;
        realFolder = folder;
    }
    // Written aside and renamed into place: a session that starts meanwhile
    // sees the old entry or the new one, never half of one.
    QSaveFile file(fs::resolveForWrite(joinPath(realFolder, entryName(valueName))));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(autostartEntry(valueName, command));
    // Every user's session reads the entry.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    file.commit();
}

void Registry::DeleteRegistryValue(quint32 root, const QString& keyPath, const QString& valueName) const
{
    const QString folder = keyFolder(root, keyPath);
    if (folder.isEmpty() || !isUsableName(valueName))
        return;
    const QFileInfo entry = fs::firstMatch(joinPath(folder, entryName(valueName)));
    if (entry.exists())
        QFile::remove(entry.filePath());
}

void Registry::DeleteRegistryKey(quint32 root, const QString& keyPath) const
{
    const QString folder = keyFolder(root, keyPath);
    if (folder.isEmpty() || folder == m_autostartFolder)
        return;
    const QString realFolder = fs::resolve(folder);
    if (realFolder.isEmpty() || !QFileInfo(realFolder).isDir())
        return;
    QDir dir(realFolder);
    if (!dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        return;
    for (const QString& name : fs::matchingFiles(realFolder, QStringLiteral("*.desktop")))
        dir.remove(name);
    // Anything but entries left inside keeps the folder, as a failed delete.
    QDir().rmdir(realFolder);
}

void RegistryStartEntry::update(bool startWithDesktop, const QStringList& command)
{
    Registry().UpdateRunEntry(startWithDesktop, command);
}

void Registry::UpdateRunEntry(bool startWithDesktop, const QStringList& command) const
{
    const QString runKey = QLatin1String(RunKeyPath);
    const QString name = QLatin1String(RunValueName);
    if (startWithDesktop) {
        if (!command.isEmpty())
            SetRegistryString(RegistryRoot::LocalMachine, runKey, name, command);
    } else {
        DeleteRegistryValue(RegistryRoot::LocalMachine, runKey, name);
        DeleteRegistryKey(RegistryRoot::LocalMachine, runKey + QLatin1Char('\\') + name);
    }
}

} // namespace qel
