#include "run/gamefolder.h"

#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/namerules.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::dos {

namespace {

ObjectId idOf(const struct stat& info)
{
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

bool isOwn(const struct stat& info)
{
    return info.st_uid == ::getuid();
}

int openFolderAt(int folder, const QByteArray& name)
{
    return ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in the open folder, in the folder's own order.
QStringList namesAt(int folder)
{
    QStringList names;
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << fs::decodeName(entry->d_name, qsizetype(std::strlen(entry->d_name)));
    }
    ::closedir(dir);
    return names;
}

// The entry of the open folder whose name matches `name` without regard to case, by the one rule
// of spellings (namerules.h).
QString entryNamedAt(int folder, const QString& name)
{
    return fs::spellingsOf(name, namesAt(folder)).value(0);
}

// A new working file in the open folder, under a name of its own; its name in `name`.
int createWorkingFile(int folder, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".qel-home-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd =
            ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Copies `source` into a new working file of the open folder, with `mode`, durably; its name in
// `name`. False with errno set, and no working file left.
bool writeWorkingCopy(int folder, const QString& source, mode_t mode, QByteArray& name)
{
    const int in = ::open(fs::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = createWorkingFile(folder, name);
    bool written =
        out >= 0 && ::fchmod(out, mode & 07777) == 0 && fs::copyContents(in, out) && ::fsync(out) == 0;
    const int cause = errno;
    ::close(in);
    if (out >= 0) {
        written = ::close(out) == 0 && written;
        if (!written)
            ::unlinkat(folder, name.constData(), 0);
    }
    errno = written ? 0 : (cause ? cause : EIO);
    return written;
}

// Puts the working file in place of `name` (never over anything with `noReplace`), and makes
// the folder's new entry durable.
bool putInPlace(int folder, const QByteArray& working, const QByteArray& name, bool noReplace)
{
    int result = 0;
    if (noReplace) {
        result = ::renameat2(folder, working.constData(), folder, name.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot refuse in the rename itself (a FAT stick): looked at first.
            struct stat info {};
            if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                errno = EEXIST;
            else
                result = ::renameat(folder, working.constData(), folder, name.constData());
        }
    } else {
        result = ::renameat(folder, working.constData(), folder, name.constData());
    }
    if (result != 0) {
        const int cause = errno;
        ::unlinkat(folder, working.constData(), 0);
        errno = cause;
        return false;
    }
    ::fsync(folder);
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

ObjectId objectIdOf(const QString& path, bool followLink)
{
    struct stat info {};
    const QByteArray name = fs::encodeName(path);
    if ((followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return {};
    return idOf(info);
}

std::optional<BesideEntry> ownEntryAt(const QString& path)
{
    struct stat info {};
    const QByteArray name = fs::encodeName(path);
    if (::lstat(name.constData(), &info) != 0 || !isOwn(info))
        return std::nullopt;
    if (S_ISREG(info.st_mode))
        return BesideEntry{idOf(info), false, {}};
    struct stat target {};
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &target) == 0 && S_ISREG(target.st_mode) &&
        isOwn(target))
        return BesideEntry{idOf(info), true, idOf(target)};
    return std::nullopt;
}

GameFolder::GameFolder(const QString& path, ObjectId expected) : m_path(path)
{
    m_fd = ::open(fs::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_state = errno == ENOENT ? State::Away : State::Changed;
        return;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        m_state = State::Changed;
        return;
    }
    const ObjectId found = idOf(info);
    // The same folder, also of a file system mounted again, which may number its device anew.
    if (expected.isNull() || found.inode == expected.inode) {
        m_state = State::Open;
    } else {
        // Another file system's folder stands there: the one the game was on is not mounted
        // (an empty mount point shows); the same file system's other folder is another folder.
        m_state = found.device != expected.device ? State::Away : State::Changed;
    }
    if (m_state != State::Open) {
        ::close(m_fd);
        m_fd = -1;
    }
}

GameFolder::~GameFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QString> GameFolder::freePlace(const QString& relative) const
{
    if (m_fd < 0 || !isPathBelow(relative))
        return std::nullopt;
    const QStringList names = relative.split(QLatin1Char('/'));
    int current = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    QStringList placed;
    std::optional<QString> place;
    for (qsizetype i = 0; i < names.size() && current >= 0; ++i) {
        const QString found = entryNamedAt(current, names[i]);
        if (found.isEmpty()) {
            placed << names.mid(i);
            place = placed.join(QLatin1Char('/'));
            break;
        }
        if (i == names.size() - 1)
            break;
        const int next = openFolderAt(current, fs::encodeName(found));
        ::close(current);
        current = next;
        placed << found;
    }
    if (current >= 0)
        ::close(current);
    return place;
}

int GameFolder::openParent(const QString& relative, bool make) const
{
    if (m_fd < 0 || !isPathBelow(relative)) {
        errno = EINVAL;
        return -1;
    }
    const QStringList names = relative.split(QLatin1Char('/'));
    int current = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; i + 1 < names.size() && current >= 0; ++i) {
        const QByteArray name = fs::encodeName(names[i]);
        int next = openFolderAt(current, name);
        if (next < 0 && errno == ENOENT && make && ::mkdirat(current, name.constData(), 0777) == 0)
            next = openFolderAt(current, name);
        const int cause = errno;
        ::close(current);
        errno = cause;
        current = next;
    }
    return current;
}

bool GameFolder::writeNew(const QString& source, const QString& relative) const
{
    const Descriptor parent(openParent(relative, true));
    struct stat info {};
    if (parent.get() < 0 || ::stat(fs::encodeName(source).constData(), &info) != 0)
        return false;
    QByteArray working;
    return writeWorkingCopy(parent.get(), source, info.st_mode, working) &&
           putInPlace(parent.get(), working, fs::encodeName(fs::nameOf(relative)), true);
}

bool GameFolder::replace(const QString& source, const QString& relative,
                         const std::optional<BesideEntry>& expected) const
{
    const Descriptor parent(openParent(relative, false));
    if (parent.get() < 0)
        return false;
    const QByteArray name = fs::encodeName(fs::nameOf(relative));
    struct stat info {};
    if (::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !isOwn(info)) {
        errno = ESTALE;
        return false;
    }
    // Inode numbers alone: a file system mounted again may number its device anew, and the
    // folder they are in was checked.
    const auto sameEntry = [](const ObjectId& a, const ObjectId& b) { return a.inode == b.inode; };
    if (S_ISREG(info.st_mode)) {
        if (expected && (expected->isLink || !sameEntry(expected->entry, idOf(info)))) {
            errno = ESTALE;
            return false;
        }
        QByteArray working;
        return writeWorkingCopy(parent.get(), source, info.st_mode, working) &&
               putInPlace(parent.get(), working, name, false);
    }
    if (!S_ISLNK(info.st_mode) ||
        (expected && (!expected->isLink || !sameEntry(expected->entry, idOf(info))))) {
        errno = ESTALE;
        return false;
    }
    // The user's own link stays: the file it leads to is replaced, when it is still that file.
    const QString target = fs::canonicalPath(m_path + QLatin1Char('/') + relative);
    if (target.isEmpty()) {
        errno = ESTALE;
        return false;
    }
    const Descriptor targetFolder(
        ::open(fs::encodeName(fs::folderOf(target)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray targetName = fs::encodeName(fs::nameOf(target));
    struct stat led {};
    if (targetFolder.get() < 0 ||
        ::fstatat(targetFolder.get(), targetName.constData(), &led, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(led.st_mode) || !isOwn(led) || (expected && !sameEntry(expected->target, idOf(led)))) {
        errno = ESTALE;
        return false;
    }
    QByteArray working;
    return writeWorkingCopy(targetFolder.get(), source, led.st_mode, working) &&
           putInPlace(targetFolder.get(), working, targetName, false);
}

} // namespace qel::dos
