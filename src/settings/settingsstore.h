#pragma once

#include "settings/inidocument.h"

#include <QString>

namespace qel {

class ReplacementFile;

// The per-user store of texts under the application name "Kivu": an INI file
// with one section per store section and Key=value lines. Section and key
// names compare without regard to case; a missing key reads as empty.
//
// The parsed file stays in memory and is read again only when the file on
// disk changed, so the exit save's long run of writes stays cheap. A file that
// cannot be read or parsed never stops the program: it reads as empty, or as
// much of it as makes sense, and a write keeps every line it did not change.
class SettingsStore {
public:
    explicit SettingsStore(const QString& filePath);

    // $XDG_CONFIG_HOME/QEL/Kivu.ini (default ~/.config/QEL/Kivu.ini, the home
    // folder taken from the account database when HOME is unset). Empty when
    // no home folder can be found: the store then reads empty and saves nothing.
    static QString defaultFilePath();

    // Why this run saves no settings, in words for the user: no home folder,
    // or a settings file that exists but could not be read. Empty otherwise.
    QString problem() const;

    // Why the last write did not reach the file, in words for the user that name the file;
    // empty when it did, or when nothing is saved this run for the reason problem() gives.
    QString writeProblem() const { return m_writeProblem; }

    QString filePath() const { return m_filePath; }

    // ReadSetting: the stored value, or the empty text when the key is missing.
    QString read(const QString& section, const QString& key) const;
    // WriteSetting: replaces the value; on disk, atomically, when this returns.
    // Returns false when the file could not be written (writeProblem() says
    // why); the old file is then left as it was, and the value still reads
    // back until the program ends (the next successful write saves it too).
    // A file that exists but cannot be read is never replaced; when it could
    // not be read at the first look, the store writes nothing for the rest of
    // the run. Only QEL's own folder is made when missing: a Kivu.ini that is
    // a link into a folder that is gone is not saved.
    bool write(const QString& section, const QString& key, const QString& value);

    // Many writes that belong together (the exit save, a favourite slot): while a batch is open,
    // writes change the values held in memory only, and the batch puts them on the disk in one
    // durable replacement of the file when it is committed, or when it goes. The file holds the
    // old values or all the new ones, never a mix. Batches nest; the outermost one writes. The
    // file is looked at once, when the outermost batch opens, not again for every key.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Writes what the batch changed; false when the file could not be written (see write()).
        bool commit();

    private:
        SettingsStore& m_store;
        bool m_open = true;
    };

private:
    // What identifies one version of the file on disk.
    struct Stamp {
        bool present = false;
        bool regular = false;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;  // nanoseconds, status change
        quint64 inode = 0;
        quint64 device = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp stampOf(const QString& path);
    QString diskPath() const;
    void refresh() const;
    bool save();
    QString describeFailure(const ReplacementFile& file) const;
    // Saves what the document holds that the file does not yet.
    bool flush();

    QString m_filePath;
    mutable QString m_diskPath;
    mutable IniDocument m_document;
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
    // The file exists but could not be read: writing would destroy it.
    mutable bool m_unreadable = false;
    // The file has been read, or found missing, at least once.
    mutable bool m_everRead = false;
    // The file could not be read when first wanted: nothing is saved this run.
    mutable bool m_writesStopped = false;
    mutable QString m_readError;
    // The document holds values that a failed write did not get to disk.
    mutable bool m_unsaved = false;
    QString m_writeProblem;
    int m_batches = 0;
};

} // namespace qel
