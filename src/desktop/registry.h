#pragma once

#include "desktop/desktopentry.h"
#include "services/startentry.h"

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

// The registry as this desktop keeps it. The Run key is the user's own XDG
// autostart folder ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart):
// the one a user can write, and the one that starts programs in that user's
// sessions only. Each of its values is one entry <name>.desktop whose Exec runs
// the value's text; a key below Run is a subfolder, which the desktop does not
// run, just as Windows does not run the values of a subkey; no other key has a
// place here. Entries in the system-wide autostart folders are never written.
//
// Only the exact names are touched, and no symbolic link in the autostart folder
// is followed: an entry written over a link replaces the link, a linked key
// folder is never entered. Each operation returns why it failed, in words for
// the user that name the folder and the reason; empty when it did its work.
class Registry {
public:
    // Uses the autostart folders of the environment.
    Registry();
    Registry(const QString& autostartFolder, const QStringList& systemAutostartFolders);

    // $XDG_CONFIG_HOME (when absolute), else ~/.config, + "/autostart".
    static QString userAutostartFolder();
    // The system-wide autostart folders: each absolute entry of XDG_CONFIG_DIRS,
    // or /etc/xdg, + "/autostart".
    static QStringList systemAutostartFolders();

    QString autostartFolder() const { return m_autostartFolder; }

    // Creates or replaces the value; the folder is created when missing. A
    // value that the desktops could not all run unchanged (see startProblem)
    // is refused, and nothing is written.
    QString SetRegistryString(quint32 root, const QString& keyPath, const QString& valueName,
                              const QString& valueText) const;
    // The same for a value whose text is a command given as its words: the
    // entry runs the first word with the others as its arguments.
    QString SetRegistryString(quint32 root, const QString& keyPath, const QString& valueName,
                              const QStringList& command) const;
    // A value that does not exist is no failure.
    QString DeleteRegistryValue(quint32 root, const QString& keyPath, const QString& valueName) const;
    // Deletes a key below Run with its values, unless it holds keys of its
    // own. The Run key itself is the user's autostart folder and stays.
    QString DeleteRegistryKey(quint32 root, const QString& keyPath) const;

    // Brings the Run value "QEL" in line with "start with the desktop": when
    // set, it runs `command` (see startCommand); when clear, the value and a
    // subkey of that name are deleted, and where a system-wide entry of that
    // name exists (written by an earlier version) the user's folder gets an
    // entry that hides it, so that the user's choice wins. Both run every time.
    // A command that the desktops could not all start exactly (see
    // startProblem) is refused: it is said, and the entry is brought in line
    // with a clear box instead, so that nothing else starts in its name.
    QString UpdateRunEntry(bool startWithDesktop, const QStringList& command) const;

private:
    // The folder of a key, or an empty text for a key without one.
    QString keyFolder(quint32 root, const QString& keyPath) const;
    QString writeEntry(const QString& folder, const QString& valueName, const QByteArray& entry) const;
    bool systemEntryExists(const QString& valueName) const;

    QString m_autostartFolder;
    QStringList m_systemFolders;
};

// The start-with-the-desktop entry kept as the Run value "QEL" of the
// registry, in the user's autostart folder of the environment at the time of
// each update.
class RegistryStartEntry : public StartEntry {
public:
    QString update(bool startWithDesktop, const QStringList& command) override;
};

} // namespace qel
