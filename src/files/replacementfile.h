#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qel {

// Writes a new version of a file and puts it in place with one rename, so that
// the file is at every moment the old version or the new one, whole, also when
// the program is killed halfway.
//
// The new version is written to an unnamed file in the target's folder
// (O_TMPFILE) that only takes a name just before the rename: a working name of
// its own, ".<name>.<8 random letters and digits>.qel-new", made unique by the
// system (a name taken already is refused, and another is drawn), so that two
// programs saving the same file at once never touch each other's working file.
// A name too long for that to fit the file system's limit is shortened in its
// working name and tagged with a digest of the whole name. Where the file
// system offers no unnamed files the working name is made from the start.
//
// A working file is locked (flock) by its saver for as long as it has a name.
// A kill leaves at most one working file a save, which a later replacement in
// that folder takes away (a folder is looked through at most once a second),
// with any other of that form: only one whose lock can be taken, since its
// saver has ended. The working file of a saver that still runs is never removed.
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
    // The new version's working name, once it has one (from open() where the file system offers
    // no unnamed files, else from commit()); empty before.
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

    // A name of at most `limit` bytes for a file of QEL's own beside the file called `name`:
    // "." + name + suffix, or where that is too long, the beginning of the name tagged with a
    // digest of all of it, so that two long names alike in their first bytes never share one,
    // and the same name always gets the same one.
    static QByteArray besideName(const QByteArray& name, qsizetype limit, const QByteArray& suffix);

    // Whether `name` has the form of a working name (of any file).
    static bool isWorkingName(QByteArrayView name);

    // The errno of the step that failed.
    int error() const { return m_error; }

private:
    bool fail();
    void discard();
    QByteArray newWorkingName() const;
    bool createNamed();
    bool linkUnnamed();

    QString m_target;
    QByteArray m_folder;  // the target's folder, as the system names it
    QByteArray m_stem;    // what every working name of the target starts with
    QByteArray m_working; // the working file's path once it has a name
    bool m_named = false; // the new version is linked under the working name
    int m_fd = -1;
    int m_error = 0;
};

// Copies the whole file at `source` over `target` (a link at `target` stays, and the file it
// names is replaced), replacing it only once the copy is complete. Both names go to the
// system as their exact bytes. False, with nothing replaced, when the copy failed.
bool copyReplacing(const QString& source, const QString& target);

} // namespace qel
