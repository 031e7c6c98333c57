#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// File operations on a path as the program holds it: each one hands the system the name's exact
// bytes (fs::encodeName). QFile, QFileInfo and QDir hand it QFile::encodeName of the text, which
// turns a byte that is not UTF-8 into U+FFFD, the bytes of another name, so none of them is used
// on a path that came from the user's folders.
namespace qel::fs {

struct FileStatus {
    bool exists = false;
    bool isFile = false; // an ordinary file
    bool isFolder = false;
    qint64 size = 0;
    QDateTime modified; // in local time
};

// What the entry at `path` is, links followed; `exists` is false when there is none.
FileStatus status(const QString& path);

bool isFolder(const QString& path);
// True when the entry at `path` is itself a symbolic link, whatever it names.
bool isSymLink(const QString& path);

// The whole file, or none with the system's reason in `error` (when given).
std::optional<QByteArray> readFile(const QString& path, QString* error = nullptr);

// The system's words for an error number, as the user's locale gives them.
QString systemError(int error);

// Writes all of `bytes` to the open file `fd`; false with errno set when a write fails (ENOSPC
// when the system takes nothing more).
bool writeAll(int fd, QByteArrayView bytes);

// Copies what is left to read of `in` to `out`; false with errno set when a read or write fails.
bool copyContents(int in, int out);

// Makes the folder and each missing folder above it (0777 less the umask). True when the
// folder exists at the end.
bool makeFolders(const QString& path);

bool removeFile(const QString& path);

// True when the entry at `path` is a folder itself, never a link to one.
bool isRealFolder(const QString& path);

// Makes `link` a symbolic link to `target`; false with errno set.
bool makeLink(const QString& target, const QString& link);

// The room left for this user on the disk that holds `folder`, in bytes; -1 when unknown.
qint64 freeRoom(const QString& folder);

// Removes the entry and, for a folder (never a link to one), all it holds.
void removeTree(const QString& path);

// The regular files below `folder`, '/' between the names of the folders on the way; a link is
// never entered or listed.
QStringList regularFilesBelow(const QString& folder);

// A new file at `target` (none may be there) with the bytes and permissions of `source`; no
// file at `target` when the copy failed.
bool copyFile(const QString& source, const QString& target);

// The current folder, its bytes kept as they are (QDir::currentPath() changes a name that is not
// UTF-8).
// The names in `folder` (not "." and ".."), as the file system holds them; none when it cannot be read.
QStringList namesIn(const QString& folder);

QString currentFolder();

// The path as it stands when absolute, else taken from the current folder (joined as it is,
// bytes kept; nothing resolved).
QString absolutePath(const QString& path);

// The path as the system reads it, taken from `folder` when relative: `folder` is one that holds
// no link (the current folder as the system gives it). Only what cannot change the file named is
// cleaned: "." and empty names go, and so does each ".." that follows the root or `folder`'s own
// names, taking one name off. A ".." after one of the path's own names stays, since that name may
// be a link whose parent is another folder than the text's. No separator at the end but the root.
QString absoluteFrom(const QString& path, const QString& folder);

// The path with every link and "." or ".." resolved, or an empty text when it names nothing.
QString canonicalPath(const QString& path);

// A path named by the environment variable, its bytes kept as they are; empty when unset.
QString pathVariable(const char* name);

// The folder part of a path and its last name, as the program joins them: "/a/b" gives "/a" and
// "b", "/b" gives "/" and "b", a bare "b" gives "." and "b".
QString folderOf(const QString& path);
QString nameOf(const QString& path);
// The folder part of a path given as its bytes, by the same rule.
QByteArray folderOf(const QByteArray& path);

} // namespace qel::fs
