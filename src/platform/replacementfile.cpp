#include "platform/replacementfile.h"

#include "platform/fileaccess.h"
#include "platform/filenames.h"

#include <QCryptographicHash>

#include <algorithm>
#include <climits>
#include <optional>

#include <cerrno>
#include <fcntl.h>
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

// The folder part of a path in bytes; a relative link's target counts from the link's folder.
QByteArray folderBytesOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The longest file name the folder's file system takes.
qsizetype nameLimit(const QByteArray& folder)
{
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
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
        current = target->startsWith('/') ? *target : folderBytesOf(current) + '/' + *target;
    }
    return depth == 0 ? path : fs::decodeName(current);
}

QByteArray ReplacementFile::workingName(const QByteArray& name, qsizetype limit)
{
    const QByteArray suffix = QByteArrayLiteral(".qel-new");
    const QByteArray plain = '.' + name + suffix;
    if (plain.size() <= limit)
        return plain;
    // Too long for the file system: the beginning of the name and a digest of
    // all of it, so that two long names alike in their first bytes never share
    // one working file, and the same name always gets the same one.
    const QByteArray digest =
        '~' + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16);
    const qsizetype kept = std::max<qsizetype>(0, limit - 1 - digest.size() - suffix.size());
    return '.' + name.left(kept) + digest + suffix;
}

ReplacementFile::ReplacementFile(const QString& path, Links links)
    : m_target(links == Links::Follow ? followLinks(path) : path)
{
    const QByteArray folder = fs::encodeName(fs::folderOf(m_target));
    m_working = folder + '/' + workingName(fs::encodeName(fs::nameOf(m_target)), nameLimit(folder));
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

QString ReplacementFile::workingPath() const
{
    return fs::decodeName(m_working);
}

bool ReplacementFile::fail()
{
    m_error = errno;
    return false;
}

void ReplacementFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_named)
        ::unlink(m_working.constData());
    m_named = false;
}

bool ReplacementFile::open()
{
    discard();
    m_error = 0;
    const QByteArray target = fs::encodeName(m_target);
    struct stat existing {};
    const bool keepMode = ::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);

    // Naming an unnamed file later goes through /proc.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const QByteArray folder = fs::encodeName(fs::folderOf(m_target));
        m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    }
    if (m_fd < 0) {
        // A working file left behind by a program killed while writing is taken over.
        ::unlink(m_working.constData());
        m_fd = ::open(m_working.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd < 0)
            return fail();
        m_named = true;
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
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(m_fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return fail();
        if (done == 0) {
            m_error = ENOSPC;
            return false;
        }
        data += done;
        left -= done;
    }
    return true;
}

bool ReplacementFile::sync()
{
    // Devices that cannot sync (EINVAL) have nothing to flush.
    return ::fdatasync(m_fd) == 0 || errno == EINVAL || fail();
}

bool ReplacementFile::commit()
{
    if (m_fd < 0) {
        m_error = EBADF;
        return false;
    }
    if (!m_named) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0;; ++attempt) {
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_working.constData(), AT_SYMLINK_FOLLOW) == 0)
                break;
            // A working file left behind by a kill at this very step is taken over.
            if (errno != EEXIST || attempt == 3 || (::unlink(m_working.constData()) != 0 && errno != ENOENT))
                return fail();
        }
        m_named = true;
    }
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0 && errno != EINTR)
        return fail();
    if (::rename(m_working.constData(), fs::encodeName(m_target).constData()) != 0)
        return fail();
    m_named = false;
    return true;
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
