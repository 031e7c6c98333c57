#pragma once

#include <QString>

namespace qel {

// The per-user store of texts under the application name "Kivu": an INI file
// with one section per store section and Key=value lines. Section and key
// names compare without regard to case; a missing key reads as empty.
class SettingsStore {
public:
    explicit SettingsStore(const QString& filePath);

    // $XDG_CONFIG_HOME/QEL/Kivu.ini (default ~/.config/QEL/Kivu.ini).
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    // ReadSetting: the stored value, or the empty text when the key is missing.
    QString read(const QString& section, const QString& key) const;
    // WriteSetting: replaces the value; on disk, atomically, when this returns.
    void write(const QString& section, const QString& key, const QString& value);

private:
    QString m_filePath;
};

}  // namespace qel
