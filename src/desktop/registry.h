#pragma once

#include "platform/startentry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qel {

// Root key handles as the registry operations take them.
namespace RegistryRoot {
constexpr quint32 LocalMachine = 0x80000002u;
}

// The machine-wide key whose values the desktop runs when a session starts.
inline constexpr char RunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char RunValueName[] = "QEL";

// The registry as this desktop keeps it. The machine-wide Run key is the
// system-wide XDG autostart folder and each of its values one entry
// <name>.desktop whose Exec runs the value's text. A key below Run is a
// subfolder, which the desktop does not run, just as Windows does not run
// the values of a subkey; no other key has a place here. Like the registry
// calls, the operations report nothing: a failure (no rights to the folder,
// say) leaves things as they were.
class Registry {
public:
    // Uses the system-wide autostart folder of the environment.
    Registry();
    explicit Registry(const QString& autostartFolder);

    // The first absolute entry of XDG_CONFIG_DIRS, or /etc/xdg, + "/autostart".
    static QString systemAutostartFolder();

    QString autostartFolder() const { return m_autostartFolder; }

    // Creates or replaces the value; the folder is created when missing.
    void SetRegistryString(quint32 root, const QString& keyPath, const QString& valueName,
                           const QString& valueText) const;
    // The same for a value whose text is a command given as its words: the
    // entry runs the first word with the others as its arguments.
    void SetRegistryString(quint32 root, const QString& keyPath, const QString& valueName,
                           const QStringList& command) const;
    void DeleteRegistryValue(quint32 root, const QString& keyPath, const QString& valueName) const;
    // Deletes a key below Run with its values, unless it holds keys of its
    // own. The Run key itself is the shared autostart folder and stays.
    void DeleteRegistryKey(quint32 root, const QString& keyPath) const;

    // Brings the Run value "QEL" in line with "start with the desktop": when
    // set, it runs `command` (see startCommand); when clear, the value and a
    // subkey of that name are deleted. Both run every time. Without a command
    // there is nothing to start, and no entry is written.
    void UpdateRunEntry(bool startWithDesktop, const QStringList& command) const;

private:
    // The folder of a key, or an empty text for a key without one.
    QString keyFolder(quint32 root, const QString& keyPath) const;

    QString m_autostartFolder;
};

// The start-with-the-desktop entry kept as the Run value "QEL" of the
// registry, in the system-wide autostart folder of the environment at the
// time of each update.
class RegistryStartEntry : public StartEntry {
public:
    void update(bool startWithDesktop, const QStringList& command) override;
};

// The command that starts this same QEL again with the same data: the running
// program file, with the QEL_HOME in force (none when empty) set through
// env(1). Without QEL_HOME the program finds its folder by itself, and an
// installed copy then uses the data folder of whoever's session starts it.
// A program whose path holds a '=' is started from its own folder, since env
// would take the path for a setting.
QStringList startCommand(const QString& programFile, const QString& qelHome);

// The Exec value that runs `program` without arguments, quoted and escaped
// as desktop entries require.
QString desktopExecValue(const QString& program);
// The Exec value that runs a command given as its words, each quoted and
// escaped on its own.
QString desktopExecValue(const QStringList& command);

// A complete autostart entry that runs `command` as the application `name`.
QByteArray autostartEntry(const QString& name, const QStringList& command);

} // namespace qel
