#pragma once

#include <QByteArray>
#include <QString>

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
    void DeleteRegistryValue(quint32 root, const QString& keyPath, const QString& valueName) const;
    // Deletes a key below Run with its values, unless it holds keys of its
    // own. The Run key itself is the shared autostart folder and stays.
    void DeleteRegistryKey(quint32 root, const QString& keyPath) const;

    // Brings the Run value "QEL" in line with "start with the desktop": when
    // set, it runs application folder + "/QEL"; when clear, the value and a
    // subkey of that name are deleted. Both run every time.
    void UpdateRunEntry(bool startWithDesktop, const QString& appFolder) const;

private:
    // The folder of a key, or an empty text for a key without one.
    QString keyFolder(quint32 root, const QString& keyPath) const;

    QString m_autostartFolder;
};

// The Exec value that runs `program` without arguments, quoted and escaped
// as desktop entries require.
QString desktopExecValue(const QString& program);

// A complete autostart entry that runs `command` as the application `name`.
QByteArray autostartEntry(const QString& name, const QString& command);

} // namespace qel
