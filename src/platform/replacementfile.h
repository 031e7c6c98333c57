#pragma once

#include <QByteArray>
#include <QString>

namespace qel {

// Writes a new version of a file and puts it in place with one rename, so that
// the file is at every moment the old version or the new one, whole, also when
// the program is killed halfway.
//
// The new version is written to an unnamed file in the target's folder
// (O_TMPFILE) that only takes a name, the fixed working name
// ".<name>.qel-new", just before the rename. A name too long for that to fit
// the file system's limit is shortened in its working name and tagged with a
// digest of the whole name. Where the file system offers no
// unnamed files the working name is used from the start. Either way a kill can
// leave at most that one working file beside the target, and the next
// replacement of the same file takes it over; it never piles up.
class ReplacementFile {
public:
    enum class Links {
        Follow,  // a symbolic link at the path stays, and the file it names is replaced
        Replace, // a symbolic link at the path is itself replaced; nothing is written through it
    };

    ReplacementFile(const QString& path, Links links);
    ~ReplacementFile(); // an uncommitted new version is thrown away
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The file that commit() replaces.
    QString targetPath() const { return m_target; }
    QString workingPath() const;

    // Starts the new version, empty. It gets the permissions of the file it
    // replaces, or those of a new file (0666 less the umask).
    bool open();
    int handle() const { return m_fd; }
    bool write(const QByteArray& bytes);
    // Puts the data on the disk before the rename, so that not even a crash of
    // the machine can leave an empty file in place.
    bool sync();
    // Renames the new version over the target. On failure the target is as it was.
    bool commit();

    // The file a chain of symbolic links at `path` ends in; `path` itself when
    // it is no link.
    static QString followLinks(const QString& path);

    // The working name for a file called `name` in a folder whose file system
    // takes names of at most `limit` bytes.
    static QByteArray workingName(const QByteArray& name, qsizetype limit);

    // The errno of the step that failed.
    int error() const { return m_error; }

private:
    bool fail();
    void discard();

    QString m_target;
    QByteArray m_working;
    bool m_named = false; // the new version is linked under the working name
    int m_fd = -1;
    int m_error = 0;
};

// Copies the whole file at `source` over `target` (a link at `target` stays, and the file it
// names is replaced), replacing it only once the copy is complete. Both names go to the
// system as their exact bytes. False, with nothing replaced, when the copy failed.
bool copyReplacing(const QString& source, const QString& target);

} // namespace qel
