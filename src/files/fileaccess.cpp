/*
 * Wraps POSIX calls so that each path reaches the system as encodeName's exact bytes, and names
 * read back pass through decodeName. The read and write loops retry on EINTR and leave errno set
 * for the caller when they fail. copyFile builds on copyContents and writeAll, while removeTree
 * and regularFilesBelow walk folders through namesIn and use lstat, so a link is never entered.
 */
#include "files/fileaccess.h"

#include "files/filenames.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qel::fs {

namespace {

// Reads from `fd` until the end; false with errno set when a read fails.
bool readAll(int fd, QByteArray& bytes)
{
    struct stat info {};
    // Only a regular file's size is used to reserve the buffer up front; a pipe, a device or an
    // empty file just grows it as reads arrive.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(qsizetype(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried; any other failure returns with errno still holding
        // read's cause.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // A read of 0 bytes is the end of the file.
        if (got == 0)
            return true;
        bytes.append(buffer, qsizetype(got));
    }
}

bool makeFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0777) == 0)
        return true;
    // Already there, as a folder or a link to one.
    const int cause = errno;
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    // The stat may overwrite errno, so mkdir's cause is restored: a plain file in the way leaves
    // EEXIST for the caller.
    errno = cause;
    return false;
}

} // namespace

FileStatus status(const QString& path)
{
    FileStatus result;
    struct stat info {};
    // An empty path or a failed stat returns the default status, with exists false and size 0.
    if (path.isEmpty() || ::stat(encodeName(path).constData(), &info) != 0)
        return result;
    result.exists = true;
    result.isFile = S_ISREG(info.st_mode);
    result.isFolder = S_ISDIR(info.st_mode);
    result.size = qint64(info.st_size);
    // Seconds and nanoseconds both become milliseconds: 12 s and 345678901 ns give 12345 ms.
    result.modified =
        QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
    return result;
}

bool isFolder(const QString& path)
{
    // Links are followed, so a link to a folder counts here, unlike with isRealFolder.
    return status(path).isFolder;
}

bool isSymLink(const QString& path)
{
    struct stat info {};
    // lstat looks at the entry itself, so a dangling link still counts.
    return !path.isEmpty() && ::lstat(encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<QByteArray> readFile(const QString& path, QString* error)
{
    // An empty path is never passed to open; it is reported as ENOENT below.
    const int fd = path.isEmpty() ? -1 : ::open(encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = qt_error_string(path.isEmpty() ? ENOENT : errno);
        return std::nullopt;
    }
    QByteArray bytes;
    const bool read = readAll(fd, bytes);
    // errno is captured before close, which may change it.
    const int cause = errno;
    ::close(fd);
    if (!read) {
        if (error)
            *error = qt_error_string(cause);
        return std::nullopt;
    }
    return bytes;
}

QString systemError(int error)
{
    // strerror's text is decoded in the locale's 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return false;
        // A write that takes nothing while bytes remain would loop forever, so it stops and
        // reports ENOSPC.
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        data += done;
        left -= done;
    }
    return true;
}

bool makeFolders(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = encodeName(path);
    // Each folder from the top down; the root and empty steps ("//") need no making.
    for (qsizetype slash = bytes.indexOf('/', 1); slash > 0; slash = bytes.indexOf('/', slash + 1)) {
        // The search starts at index 1 to skip an absolute path's leading slash, and a slash right
        // after another marks an empty step. For "/a//b", "/a" is made, the empty step is skipped,
        // and the final call makes "/a//b".
        if (bytes[slash - 1] != '/' && !makeFolder(bytes.left(slash)))
            return false;
    }
    return makeFolder(bytes);
}

bool removeFile(const QString& path)
{
    return !path.isEmpty() && ::unlink(encodeName(path).constData()) == 0;
}

bool copyContents(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes ends the input with success; a negative one returns false with read's
        // errno.
        if (got <= 0)
            return got == 0;
        if (!writeAll(out, QByteArrayView(buffer, qsizetype(got))))
            return false;
    }
}

bool copyFile(const QString& source, const QString& target)
{
    const int in = ::open(encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    const QByteArray to = encodeName(target);
    int out = -1;
    // Only a regular source is copied. O_EXCL makes the open fail when anything is already at
    // target, so an existing file is never overwritten or removed.
    if (::fstat(in, &info) == 0 && S_ISREG(info.st_mode))
        out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777);
    // The umask narrowed the permissions given at creation.
    bool copied = out >= 0 && ::fchmod(out, info.st_mode & 0777) == 0 && copyContents(in, out);
    ::close(in);
    // The result of close counts too, since close can report a deferred write error. Only a target
    // this call created is unlinked when the copy failed.
    if (out >= 0) {
        copied = ::close(out) == 0 && copied;
        if (!copied)
            ::unlink(to.constData());
    }
    return copied;
}

QStringList namesIn(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(encodeName(folder).constData());
    if (!dir)
        return names;
    // readdir returns null at the end or on an error; either way the names gathered so far are
    // returned.
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << decodeName(entry->d_name, qsizetype(std::strlen(entry->d_name)));
    }
    ::closedir(dir);
    return names;
}

QString currentFolder()
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer))
        return decodeName(QByteArray(buffer));
    // Deeper than PATH_MAX, or removed: Qt's text, the best there is.
    return QDir::currentPath();
}

QString absolutePath(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    const QString current = currentFolder();
    // A current folder of "/" gets no second slash: "x" gives "/x".
    return current.endsWith(QLatin1Char('/')) ? current + path : current + QLatin1Char('/') + path;
}

QString absoluteFrom(const QString& path, const QString& folder)
{
    QStringList names;
    // An absolute path starts at the root and ignores folder.
    if (!path.startsWith(QLatin1Char('/')))
        names = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The names of `folder` hold no link: a ".." right after them is its parent on the disk too.
    qsizetype linkFree = names.size();
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (name == QLatin1String("."))
            continue;
        // A ".." is folded only while no name of the path itself has been added. From folder
        // "/home/u", "../x" gives "/home/x", but "a/../b" gives "/home/u/a/../b". At the root it
        // is dropped, since the root is its own parent.
        if (name == QLatin1String("..") && names.size() == linkFree) {
            if (!names.isEmpty())
                names.removeLast();
            linkFree = names.size();
            continue;
        }
        names << name;
    }
    // An empty list gives "/".
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}

QString canonicalPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // With a null buffer realpath allocates the result, which is freed after decoding; a path that
    // names nothing gives null.
    char* real = ::realpath(encodeName(path).constData(), nullptr);
    if (!real)
        return QString();
    const QString canonical = decodeName(QByteArray(real));
    std::free(real);
    return canonical;
}

QString pathVariable(const char* name)
{
    return decodeName(qgetenv(name));
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path)
{
    // With no slash, lastIndexOf gives -1, and mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isRealFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeLink(const QString& target, const QString& link)
{
    // The target is stored as given; a relative target is read from the link's own folder.
    return ::symlink(encodeName(target).constData(), encodeName(link).constData()) == 0;
}

qint64 freeRoom(const QString& folder)
{
    struct statvfs info {};
    if (::statvfs(encodeName(folder).constData(), &info) != 0)
        return -1;
    // f_bavail counts the blocks free to an unprivileged user, in units of f_frsize: 1000 blocks
    // of 4096 bytes give 4096000.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

void removeTree(const QString& path)
{
    // lstat decides here, so a link to a folder is unlinked itself and never followed. Failures
    // are ignored: an entry that cannot be removed stays, and rmdir then leaves its folder in
    // place.
    if (isRealFolder(path)) {
        for (const QString& name : namesIn(path))
            removeTree(path + QLatin1Char('/') + name);
        ::rmdir(encodeName(path).constData());
        return;
    }
    ::unlink(encodeName(path).constData());
}

namespace {

void listRegularFiles(const QString& folder, const QString& below, QStringList& files)
{
    for (const QString& name : namesIn(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        const QString relative = below.isEmpty() ? name : below + QLatin1Char('/') + name;
        struct stat info {};
        // Entries that vanish or cannot be read are skipped. lstat keeps links from being entered
        // or listed, and sockets, devices and pipes are left out.
        if (::lstat(encodeName(path).constData(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            listRegularFiles(path, relative, files);
        else if (S_ISREG(info.st_mode))
            files << relative;
    }
}

} // namespace

QStringList regularFilesBelow(const QString& folder)
{
    QStringList files;
    // The prefix starts empty, so names in the top folder carry no leading slash: a file c in a/b
    // is listed as "a/b/c".
    listRegularFiles(folder, QString(), files);
    return files;
}

} // namespace qel::fs
