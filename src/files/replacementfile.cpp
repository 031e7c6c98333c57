#include "files/replacementfile.h"

#include "files/fileaccess.h"
#include "files/filenames.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

// As many links as the system itself follows in one path (its ELOOP limit).
constexpr int kMostLinks = 40;

// What the symbolic link at `path` holds; none when `path` is no link.
std::optional<QByteArray> linkTarget(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return std::nullopt;
    QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return std::nullopt;
        // A link changed since the lstat may have grown: read it again with more room.
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The longest file name the folder's file system takes.
qsizetype nameLimit(const QByteArray& folder)
{
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

// A working name ends in "." + its unique part + ".qel-new".
constexpr char kWorkingEnd[] = ".qel-new";
constexpr qsizetype kWorkingEndLength = sizeof kWorkingEnd - 1;
constexpr qsizetype kUniqueLength = 8;
constexpr qsizetype kTailLength = 1 + kUniqueLength + kWorkingEndLength;
// Names drawn before a save gives up: each one taken already is another live save's, or chance.
constexpr int kMostDraws = 100;

bool isUniqueLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The unique part of a working name, from the system's random source: 62^8 names, so that one
// drawn again while an earlier one of them still stands is not to be expected.
QByteArray uniquePart()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(kUniqueLength, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : part)
        c = letters[random->bounded(int(sizeof letters - 1))];
    return part;
}

// Whether the open file `fd` is the one the path names (no link followed).
bool namesFile(int folder, const char* name, int fd)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Removes the working file `name` in the open folder when its saver has ended: the lock that
// every saver holds while its working file has a name can then be taken. One that cannot be
// opened or locked here is left as it is.
void removeIfLeft(int folder, const char* name)
{
    // For writing first: a network file system locks only files open for writing.
    int fd = ::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    // Still the file opened once locked: another program's clean-up may have taken it meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        namesFile(folder, name, fd))
        ::unlinkat(folder, name, 0);
    ::close(fd);
}

// Takes away the working files that programs killed while saving left in the folder. At most
// once a second a folder: a kill leaves one only at the moment of a rename, and looking through
// a folder of many files at every replacement (each member of an archive unpacked there) would
// cost more than the saves.
void removeLeftovers(const QByteArray& folder)
{
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static QHash<QByteArray, Clock::time_point> lookedAt;
    const Clock::time_point now = Clock::now();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto last = lookedAt.constFind(folder);
        if (last != lookedAt.cend() && now - *last < std::chrono::seconds(1))
            return;
    }
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        lookedAt.insert(folder, now);
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        if (ReplacementFile::isWorkingName(entry->d_name))
            removeIfLeft(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
}

} // namespace

QString ReplacementFile::followLinks(const QString& path)
{
    // Asked of the links themselves by their exact bytes: a name that is not UTF-8 must never be
    // looked at, or written through, under another name.
    QByteArray current = fs::encodeName(path);
    int depth = 0;
    for (; depth < kMostLinks; ++depth) {
        const std::optional<QByteArray> target = linkTarget(current);
        if (!target)
            break;
        current = target->startsWith('/') ? *target : fs::folderOf(current) + '/' + *target;
    }
    return depth == 0 ? path : fs::decodeName(current);
}

QByteArray ReplacementFile::besideName(const QByteArray& name, qsizetype limit, const QByteArray& suffix)
{
    const QByteArray plain = '.' + name + suffix;
    if (plain.size() <= limit)
        return plain;
    const QByteArray digest =
        '~' + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16);
    const qsizetype kept = std::max<qsizetype>(0, limit - 1 - digest.size() - suffix.size());
    return '.' + name.left(kept) + digest + suffix;
}

bool ReplacementFile::isWorkingName(QByteArrayView name)
{
    if (name.size() <= 1 + kTailLength || !name.startsWith('.') || !name.endsWith(kWorkingEnd))
        return false;
    const QByteArrayView tail = name.last(kTailLength);
    return tail.front() == '.' &&
           std::all_of(tail.begin() + 1, tail.begin() + 1 + kUniqueLength, isUniqueLetter);
}

ReplacementFile::ReplacementFile(const QString& path, Links links)
    : m_target(links == Links::Follow ? followLinks(path) : path),
      m_folder(fs::encodeName(fs::folderOf(m_target)))
{
    // Every working name has the same length, so the stem is made for a tail of that length.
    const QByteArray name = fs::encodeName(fs::nameOf(m_target));
    m_stem = besideName(name, nameLimit(m_folder), QByteArray(kTailLength, 'x')).chopped(kTailLength);
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

QString ReplacementFile::workingPath() const
{
    return m_working.isEmpty() ? QString() : fs::decodeName(m_working);
}

bool ReplacementFile::fail()
{
    m_error = errno;
    return false;
}

void ReplacementFile::discard()
{
    // The name goes first: it is ours only while the file, and with it the lock, is open.
    if (m_named)
        ::unlink(m_working.constData());
    m_named = false;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QByteArray ReplacementFile::newWorkingName() const
{
    return m_folder + '/' + m_stem + '.' + uniquePart() + kWorkingEnd;
}

bool ReplacementFile::createNamed()
{
    for (int draw = 0; draw < kMostDraws; ++draw) {
        const QByteArray working = newWorkingName();
        const int fd =
            ::open(working.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        // Another program's clean-up may have found the file before it was locked: it is ours
        // once locked and still under its name. A file system without locks locks it for
        // nobody, so no clean-up takes it either.
        const bool locked = ::flock(fd, LOCK_EX) == 0;
        if (!locked || namesFile(AT_FDCWD, working.constData(), fd)) {
            m_fd = fd;
            m_working = working;
            m_named = true;
            return true;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return false;
}

bool ReplacementFile::open()
{
    discard();
    m_error = 0;
    m_working.clear();
    removeLeftovers(m_folder);
    const QByteArray target = fs::encodeName(m_target);
    struct stat existing {};
    const bool keepMode = ::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);

    // Naming an unnamed file later goes through /proc.
    if (::access("/proc/self/fd", X_OK) == 0)
        m_fd = ::open(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
        // Locked before it has a name, so that it never has a name without the lock.
        ::flock(m_fd, LOCK_EX);
    } else if (!createNamed()) {
        return fail();
    }
    if (keepMode && ::fchmod(m_fd, existing.st_mode & 07777) != 0) {
        fail();
        discard();
        return false;
    }
    return true;
}

bool ReplacementFile::write(const QByteArray& bytes)
{
    return fs::writeAll(m_fd, bytes) || fail();
}

bool ReplacementFile::sync()
{
    // Devices that cannot sync (EINVAL) have nothing to flush.
    return ::fdatasync(m_fd) == 0 || errno == EINVAL || fail();
}

bool ReplacementFile::linkUnnamed()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int draw = 0; draw < kMostDraws; ++draw) {
        const QByteArray working = newWorkingName();
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, working.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_working = working;
            m_named = true;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ReplacementFile::commit()
{
    if (m_fd < 0) {
        m_error = EBADF;
        return false;
    }
    if (!m_named && !linkUnnamed())
        return fail();
    // The lock lasts until the rename: it belongs to the open file, which this second descriptor
    // keeps open while the first is closed for the errors its close reports.
    const int lock = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (lock < 0)
        return fail();
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0 && errno != EINTR) {
        fail();
        // Our name goes before our lock, as in discard().
        discard();
        ::close(lock);
        return false;
    }
    const bool renamed = ::rename(m_working.constData(), fs::encodeName(m_target).constData()) == 0;
    if (renamed) {
        m_named = false;
    } else {
        fail();
        discard();
    }
    ::close(lock);
    return renamed;
}

bool copyReplacing(const QString& source, const QString& target)
{
    const int in = ::open(fs::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    ReplacementFile out(target, ReplacementFile::Links::Follow);
    bool copied = out.open();
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (copied) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            copied = got == 0 && out.commit();
            break;
        }
        copied = out.write(QByteArray::fromRawData(buffer.constData(), qsizetype(got)));
    }
    ::close(in);
    return copied;
}

} // namespace qel
