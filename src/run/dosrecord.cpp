/*
 * Turns a DOS run's record, and the record of files kept from a run, into lines of text and back,
 * and holds the lock on the record file. Each text is a heading line followed by tab-separated
 * lines whose paths are written as hex and whose ids and stamps are blank-separated numbers.
 * recordFrom and keptFrom refuse any text whose paths could lead outside the drive or the game's
 * folder. A RecordLock is opened once, by create or by take, and holds a write lock over the whole
 * file on that open file; read and write then go through the same descriptor.
 */
#include "run/dosrecord.h"

#include "files/fileaccess.h"
#include "files/filenames.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::dos {

namespace {

// The first form's heading: recordFrom still reads it and sets form 1, but recordText writes only
// the second.
const QByteArray kFirstHeading = "QEL DOS run 1";
const QByteArray kHeading = "QEL DOS run 2";
const QByteArray kKeptHeading = "QEL DOS kept 1";

// A record is a few lines a placed file: anything larger is not one of ours.
constexpr qint64 kLargestRecord = 1024 * 1024;

// Four blank-separated numbers: Stamp{12, 3, 5, 7} becomes "12 3 5 7".
QByteArray stampText(const Stamp& stamp)
{
    return QByteArray::number(stamp.inode) + ' ' + QByteArray::number(stamp.size) + ' ' +
           QByteArray::number(stamp.modifiedNs) + ' ' + QByteArray::number(stamp.changedNs);
}

// Anything but four fields gives the default Stamp, whose size of -1 matches no stamp that stampOf
// returns for a real file.
Stamp stampFrom(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 4)
        return {};
    return {parts[0].toULongLong(), parts[1].toLongLong(), parts[2].toLongLong(), parts[3].toLongLong()};
}

QByteArray idText(const ObjectId& id)
{
    return QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode);
}

// Anything but two fields gives a default ObjectId.
ObjectId idFrom(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 2)
        return {};
    return {parts[0].toULongLong(), parts[1].toULongLong()};
}

QByteArray besideText(const BesideEntry& entry)
{
    return idText(entry.entry) + (entry.isLink ? " link " + idText(entry.target) : QByteArray(" file"));
}

// A plain file is three fields ("5 9 file") and a link is five ("5 9 link 5 11"); any other text
// gives nothing, and recordFrom then leaves that file without a beside entry.
std::optional<BesideEntry> besideFrom(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() == 3 && parts[2] == "file")
        return BesideEntry{idFrom(parts[0] + ' ' + parts[1]), false, {}};
    if (parts.size() == 5 && parts[2] == "link")
        return BesideEntry{idFrom(parts[0] + ' ' + parts[1]), true, idFrom(parts[3] + ' ' + parts[4])};
    return std::nullopt;
}

// Paths go into the record as the hex of their bytes: any name, line breaks included, reads back.
QByteArray hexOf(const QString& path)
{
    return fs::encodeName(path).toHex();
}

QString pathFromHex(const QByteArray& hex)
{
    return fs::decodeName(QByteArray::fromHex(hex));
}

// When this process started, as the system counts it: with the process number it names a
// process, never a later one that got the same number.
QByteArray startTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = stat.readAll();
    // The name in brackets may hold blanks; the fields after it are plain. The start time is
    // the 22nd field, the 20th after the name.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Index 19 is the 20th field after the name; it is empty when the file is short, and
    // ownerStillRuns refuses an empty recorded time, so the two never match that way.
    return fields.size() > 19 ? fields[19] : QByteArray();
}

bool lockWhole(int fd)
{
    // A zeroed flock has l_start 0 and l_len 0, which covers the whole file however far it grows;
    // F_OFD_SETLK fails at once instead of waiting when another open file holds the lock.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

} // namespace

std::optional<Stamp> stampOf(const QString& path)
{
    struct stat info {};
    // lstat, so a link counts as nothing rather than as the file it leads to.
    if (::lstat(fs::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Times are folded into nanoseconds: 2 s and 5 ns give 2000000005.
    return Stamp{quint64(info.st_ino), qint64(info.st_size),
                 qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

QByteArray recordText(const RunRecord& record)
{
    // No owner line is written, so the text reads back as the second form.
    QByteArray text = kHeading + '\n';
    text += "folder\t" + hexOf(record.gameFolder) + '\t' + idText(record.folder) + '\n';
    text += "stem\t" + hexOf(record.game.stem) + '\n';
    text += "short\t" + hexOf(record.game.shortStem) + '\n';
    for (auto placed = record.game.placed.cbegin(); placed != record.game.placed.cend(); ++placed) {
        // A placed file with no stamp is written as "0 -1 0 0"; one with no beside entry is
        // written as "none", which besideFrom refuses, so it reads back without one.
        text += "placed\t" + hexOf(placed.key()) + '\t' + hexOf(placed.value()) + '\t' +
                stampText(record.stamps.value(placed.key())) + '\t' +
                (record.beside.contains(placed.key()) ? besideText(record.beside.value(placed.key()))
                                                      : QByteArray("none")) +
                '\n';
    }
    return text;
}

std::optional<RunRecord> recordFrom(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    // The first line must match one of the two headings exactly; a trailing blank or carriage
    // return fails the match.
    if (lines.isEmpty() || (lines.first() != kHeading && lines.first() != kFirstHeading))
        return std::nullopt;
    RunRecord record;
    record.form = lines.first() == kHeading ? 2 : 1;
    // The heading line and any unknown or malformed line are passed over, and a repeated key
    // overwrites the earlier value; fields[0] always exists because split returns at least one
    // piece.
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields[0] == "owner" && fields.size() == 2) {
            record.owner = fields[1];
        } else if (fields[0] == "folder" && (fields.size() == 2 || fields.size() == 3)) {
            record.gameFolder = pathFromHex(fields[1]);
            // A two-field folder line, from the first form, leaves the folder id null.
            if (fields.size() == 3)
                record.folder = idFrom(fields[2]);
        } else if (fields[0] == "stem" && fields.size() == 2) {
            record.game.stem = pathFromHex(fields[1]);
        } else if (fields[0] == "short" && fields.size() == 2) {
            record.game.shortStem = pathFromHex(fields[1]);
        } else if (fields[0] == "placed" && (fields.size() == 4 || fields.size() == 5)) {
            const QString onDrive = pathFromHex(fields[1]);
            const QString besideGame = pathFromHex(fields[2]);
            // A record names places below the drive and the game's folder, nothing else.
            if (!isPathBelow(onDrive) || !isPathBelow(besideGame))
                return std::nullopt;
            record.game.placed.insert(onDrive, besideGame);
            record.stamps.insert(onDrive, stampFrom(fields[3]));
            // Four-field placed lines come from the first form and have no beside entry.
            if (fields.size() == 5) {
                if (const std::optional<BesideEntry> entry = besideFrom(fields[4]))
                    record.beside.insert(onDrive, *entry);
            }
        }
    }
    // These checks run after every line is read, so a text with no folder line (an empty
    // gameFolder) or with a bad stem is refused here.
    if (!record.gameFolder.startsWith(QLatin1Char('/')) || !isPathBelow(record.game.stem) ||
        !isPathBelow(record.game.shortStem))
        return std::nullopt;
    return record;
}

// Reasons are written as hex too, so a reason holding a tab or a line break still reads back as
// one field.
QByteArray keptText(const KeptRecord& record)
{
    QByteArray text = kKeptHeading + '\n';
    text += "folder\t" + hexOf(record.gameFolder) + '\t' + idText(record.folder) + '\n';
    text += "stem\t" + hexOf(record.stem) + '\n';
    for (auto kept = record.reasons.cbegin(); kept != record.reasons.cend(); ++kept)
        text += "kept\t" + hexOf(kept.key()) + '\t' + hexOf(kept.value()) + '\n';
    return text;
}

std::optional<KeptRecord> keptFrom(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first() != kKeptHeading)
        return std::nullopt;
    KeptRecord record;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        // Unlike in a run record, the folder line must carry its id here.
        if (fields[0] == "folder" && fields.size() == 3) {
            record.gameFolder = pathFromHex(fields[1]);
            record.folder = idFrom(fields[2]);
        } else if (fields[0] == "stem" && fields.size() == 2) {
            record.stem = pathFromHex(fields[1]);
        } else if (fields[0] == "kept" && fields.size() == 3) {
            const QString path = pathFromHex(fields[1]);
            if (!isPathBelow(path))
                return std::nullopt;
            record.reasons.insert(path, fs::decodeName(QByteArray::fromHex(fields[2])));
        }
    }
    if (!record.gameFolder.startsWith(QLatin1Char('/')) || !isPathBelow(record.stem))
        return std::nullopt;
    return record;
}

bool ownerStillRuns(const QByteArray& owner)
{
    // The owner is "<pid> <start time>", for example "4242 987654"; the result is true only when
    // process 4242 reports that same start time now, so a reused process number reads false.
    const QList<QByteArray> parts = owner.split(' ');
    if (parts.size() != 2 || parts[1].isEmpty())
        return false;
    return startTimeOf(parts[0].toLongLong()) == parts[1];
}

RecordLock::~RecordLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The moved-from lock is set to -1, so only one object ever closes the descriptor.
RecordLock::RecordLock(RecordLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

RecordLock& RecordLock::operator=(RecordLock&& other) noexcept
{
    if (this != &other) {
        // The self-move guard keeps the descriptor from being closed and then kept.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

RecordLock RecordLock::create(int folderFd, const QByteArray& name)
{
    // With O_EXCL the call fails when anything already stands under the name, so create never
    // takes over an existing record.
    const int fd =
        ::openat(folderFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    if (!lockWhole(fd)) {
        // errno is saved across close so that the caller sees why the lock failed.
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return {};
    }
    return RecordLock(fd);
}

RecordLock RecordLock::take(int folderFd, const QByteArray& name)
{
    // Not blocking on a pipe that stands under the name.
    const int fd =
        ::openat(folderFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    // Only a regular file of at most kLargestRecord bytes, owned by this user, is taken; anything
    // else reads as EINVAL.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestRecord ||
        info.st_uid != ::getuid()) {
        ::close(fd);
        errno = EINVAL;
        return {};
    }
    if (!lockWhole(fd)) {
        // A lock held elsewhere fails with EAGAIN or EACCES; both are reported as EAGAIN so that
        // the caller tests for one value.
        const int cause = errno == EACCES ? EAGAIN : errno;
        ::close(fd);
        errno = cause;
        return {};
    }
    return RecordLock(fd);
}

std::optional<QByteArray> RecordLock::read() const
{
    if (m_fd < 0)
        return std::nullopt;
    QByteArray text;
    char buffer[16 * 1024];
    // pread with an explicit offset leaves the file position alone, which is why this method can
    // be const; EINTR retries the same offset.
    for (qint64 at = 0;;) {
        const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        // Past 1 MiB in all, the read gives nothing instead of a cut-off text.
        if (got == 0 || text.size() + got > kLargestRecord)
            return got == 0 ? std::optional<QByteArray>(text) : std::nullopt;
        text.append(buffer, qsizetype(got));
        at += got;
    }
}

bool RecordLock::write(const QByteArray& text)
{
    // The file is truncated and seeked to 0 first, so that a longer old text leaves no tail; fsync
    // runs before true is returned. A failure after the truncation leaves the file holding less
    // than the new text.
    return m_fd >= 0 && ::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0 &&
           fs::writeAll(m_fd, text) && ::fsync(m_fd) == 0;
}

} // namespace qel::dos
