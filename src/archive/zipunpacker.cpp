#include "archive/zipunpacker.h"

#include "archive/libzipcalls.h"
#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "files/folderscan.h"
#include "files/replacementfile.h"
#include "services/messagebox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace qel {

namespace {

using libzip::lz;

constexpr zip_uint64_t kChunkSize = 256 * 1024;

int resultOfOpenError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
        return UnzipResult::DamagedArchive;
    case ZIP_ER_MEMORY:
        return UnzipResult::NoMemory;
    default:
        return UnzipResult::ArchiveNotFound;
    }
}

int resultOfReadError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_EOF:
        return UnzipResult::UnexpectedEnd;
    case ZIP_ER_MEMORY:
        return UnzipResult::NoMemory;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return UnzipResult::UnsupportedMethod;
    default:
        return UnzipResult::DamagedMember;
    }
}

quint64 littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

struct FileTail {
    QByteArray bytes;
    qint64 start = 0; // where in the file they start
};

// The last `most` bytes of the file, or as many as it has; none when they cannot be read. Opened by
// the name's exact bytes: an archive's name need not be UTF-8.
FileTail fileTail(const QString& path, qint64 most)
{
    FileTail tail;
    const int fd = ::open(fs::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return tail;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        tail.bytes.resize(qsizetype(std::min<qint64>(info.st_size, most)));
        tail.start = qint64(info.st_size) - tail.bytes.size();
        qsizetype got = 0;
        while (got < tail.bytes.size()) {
            const ssize_t done = ::pread(fd, tail.bytes.data() + got, size_t(tail.bytes.size() - got),
                                         off_t(tail.start + got));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                break;
            got += done;
        }
        // Bytes that stop short of the end would be taken for the end.
        if (got < tail.bytes.size())
            tail.bytes.clear();
    }
    ::close(fd);
    return tail;
}

// The number of bytes before the ZIP data of an archive whose offsets do not
// count from the start of the file: a self-extracting archive is a program
// with the archive appended. Found as Info-ZIP's unzip finds it, from where
// the end records say the central directory starts and where it really ends;
// zero when there is no such prefix.
qint64 dataBeforeArchive(const QString& path)
{
    constexpr qint64 endRecordSize = 22;
    constexpr qint64 zip64LocatorSize = 20;
    constexpr qint64 zip64EndRecordSize = 56;
    const FileTail read = fileTail(path, endRecordSize + 0xffff + zip64LocatorSize + zip64EndRecordSize);
    const QByteArray& tail = read.bytes;
    const qint64 tailStart = read.start;
    // The last end record whose comment runs exactly to the end of the file.
    qsizetype end = tail.size() - endRecordSize;
    for (; end >= 0; --end) {
        if (tail.mid(end, 4) == "PK\x05\x06" &&
            end + endRecordSize + qint64(littleEndian(tail, end + 20, 2)) == tail.size())
            break;
    }
    if (end < 0)
        return 0;
    quint64 directoryEnd = littleEndian(tail, end + 12, 4) + littleEndian(tail, end + 16, 4);
    qint64 recordedEnd = tailStart + end;
    const qsizetype locator = end - zip64LocatorSize;
    if (littleEndian(tail, end + 16, 4) == 0xffffffff && locator >= 0 &&
        tail.mid(locator, 4) == "PK\x06\x07") {
        // Zip64: the locator gives where the Zip64 end record was written, which lies just before it.
        directoryEnd = littleEndian(tail, locator + 8, 8);
        recordedEnd = tailStart + locator - zip64EndRecordSize;
    }
    const qint64 prefix = recordedEnd - qint64(directoryEnd);
    return prefix > 0 && directoryEnd < quint64(recordedEnd) ? prefix : 0;
}

// Opens the archive read-only; an archive with data before it is opened from where its data starts.
zip_t* openArchive(const QString& path, int* error)
{
    const QByteArray name = fs::encodeName(path);
    zip_t* archive = lz().zip_open(name.constData(), ZIP_RDONLY, error);
    if (archive || (*error != ZIP_ER_NOZIP && *error != ZIP_ER_INCONS))
        return archive;
    const qint64 prefix = dataBeforeArchive(path);
    if (prefix == 0)
        return nullptr;
    zip_error_t sourceError;
    lz().zip_error_init(&sourceError);
    zip_source_t* source =
        lz().zip_source_file_create(name.constData(), zip_uint64_t(prefix), -1, &sourceError);
    if (source)
        archive = lz().zip_open_from_source(source, ZIP_RDONLY, &sourceError);
    // Refused all the same: the first reason stands.
    if (source && !archive)
        lz().zip_source_free(source);
    lz().zip_error_fini(&sourceError);
    return archive;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// The last component of a member's name, or empty when it names no file that
// may be written: "." and "..", and blanks only (what libzip makes of NULs).
QString bareName(const QString& memberName)
{
    qsizetype start = memberName.size();
    while (start > 0 && !isSeparator(memberName[start - 1]))
        --start;
    const QString name = memberName.mid(start);
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.trimmed().isEmpty())
        return QString();
    return name;
}

bool isWriteFailure(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO || error == EROFS;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

enum class Kind { File, Folder, Skipped };

struct MemberInfo {
    Kind kind = Kind::File;
    mode_t permissions = 0666;
};

MemberInfo classify(zip_t* archive, zip_uint64_t index, const QString& name)
{
    MemberInfo info;
    if (!name.isEmpty() && isSeparator(name.back())) {
        info.kind = Kind::Folder;
        return info;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (lz().zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
        const mode_t mode = mode_t(attributes >> 16);
        switch (mode & S_IFMT) {
        case 0:
            break;
        case S_IFREG:
            if (mode & 0777)
                info.permissions = mode & 0777;
            break;
        case S_IFDIR:
            info.kind = Kind::Folder;
            return info;
        default:
            // Links and special files are never created.
            info.kind = Kind::Skipped;
            return info;
        }
    }
    return info;
}

// Copies an open member into the file `fd`. The declared size bounds what is written, so a
// member that inflates beyond it is treated as damaged rather than allowed to fill the disk.
// Ok, DiskFull when a write fails, or the read's failure.
int copyMember(zip_file_t* member, const zip_stat_t& stat, int fd)
{
    const bool sizeKnown = stat.valid & ZIP_STAT_SIZE;
    std::vector<char> buffer(kChunkSize);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = lz().zip_fread(member, buffer.data(), buffer.size());
        if (got < 0)
            return resultOfReadError(lz().zip_error_code_zip(lz().zip_file_get_error(member)));
        if (got == 0)
            break;
        total += zip_uint64_t(got);
        if (sizeKnown && total > stat.size)
            return UnzipResult::DamagedMember;
        if (!fs::writeAll(fd, QByteArrayView(buffer.data(), qsizetype(got))))
            return UnzipResult::DiskFull;
    }
    return sizeKnown && total != stat.size ? UnzipResult::DamagedMember : UnzipResult::Ok;
}

class Extraction {
public:
    Extraction(zip_t* archive, const QString& folder, const OverwriteQuestion& ask)
        : m_archive(archive), m_names(folder), m_ask(ask), m_umask(currentUmask())
    {
    }

    int run();

private:
    // Returns false when extraction has to stop.
    bool extractMember(zip_uint64_t index);
    bool decideOverwrite(const QString& target);
    bool writeMember(zip_uint64_t index, const zip_stat_t& stat, const QString& target, mode_t permissions);
    void raise(int result) { m_result = std::max(m_result, result); }

    zip_t* m_archive;
    // Read once: looking each member's name up in the folder anew would read a folder of
    // 100,000 unpacked files 100,000 times.
    folderscan::FolderNames m_names;
    const OverwriteQuestion& m_ask;
    mode_t m_umask;
    bool m_keepExisting = false;
    int m_result = UnzipResult::Ok;
    int m_written = 0;
    int m_encrypted = 0;
};

int Extraction::run()
{
    const zip_int64_t count = lz().zip_get_num_entries(m_archive, 0);
    if (count <= 0)
        return UnzipResult::Warning; // an empty archive, as unzip reports it
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        if (!extractMember(index))
            break;
    }
    if (m_encrypted > 0)
        raise(m_written == 0 && m_result == UnzipResult::Ok ? UnzipResult::NoPassword : UnzipResult::Warning);
    return m_result;
}

bool Extraction::extractMember(zip_uint64_t index)
{
    zip_stat_t stat;
    lz().zip_stat_init(&stat);
    // The stored bytes of the name: a name that is not UTF-8 is unpacked under those bytes.
    if (lz().zip_stat_index(m_archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
        raise(UnzipResult::DamagedArchive);
        return true;
    }
    const QString memberName = fs::decodeName(QByteArray(stat.name));
    const MemberInfo info = classify(m_archive, index, memberName);
    if (info.kind == Kind::Folder)
        return true;
    const QString name = bareName(memberName);
    if (info.kind == Kind::Skipped || name.isEmpty()) {
        raise(UnzipResult::Warning);
        return true;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        ++m_encrypted;
        return true;
    }
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && !lz().zip_compression_method_supported(stat.comp_method, 0)) {
        raise(UnzipResult::UnsupportedMethod);
        return true;
    }

    const QString target = m_names.pathForWrite(name);
    if (!decideOverwrite(target))
        return true;
    const bool goOn = writeMember(index, stat, target, info.permissions);
    m_names.add(fs::nameOf(target));
    return goOn;
}

// True when the member is to be written to `target`.
bool Extraction::decideOverwrite(const QString& target)
{
    struct stat existing {};
    // lstat: a link at the target is itself the existing file, never followed.
    if (::lstat(fs::encodeName(target).constData(), &existing) != 0)
        return true;
    if (S_ISDIR(existing.st_mode)) {
        raise(UnzipResult::Warning);
        return false;
    }
    if (m_keepExisting || !m_ask)
        return false;
    const int answer = m_ask(target);
    if (answer == AnswerNo)
        return false;
    if (answer == AnswerCancel) {
        m_keepExisting = true;
        return false;
    }
    return true;
}

bool Extraction::writeMember(zip_uint64_t index, const zip_stat_t& stat, const QString& target,
                             mode_t permissions)
{
    zip_file_t* member = lz().zip_fopen_index(m_archive, index, 0);
    if (!member) {
        const int error = lz().zip_error_code_zip(lz().zip_get_error(m_archive));
        if (error == ZIP_ER_NOPASSWD || error == ZIP_ER_WRONGPASSWD)
            ++m_encrypted;
        else
            raise(resultOfReadError(error));
        return true;
    }

    // Written beside the target and renamed over it, never through a link.
    ReplacementFile file(target, ReplacementFile::Links::Replace);
    if (!file.open()) {
        lz().zip_fclose(member);
        raise(UnzipResult::DiskFull);
        return false;
    }
    const int fd = file.handle();

    int failure = copyMember(member, stat, fd);
    lz().zip_fclose(member);
    // Only a disk that takes nothing more ends the extraction; a damaged member skips itself.
    bool stop = failure == UnzipResult::DiskFull;

    if (failure == UnzipResult::Ok) {
        ::fchmod(fd, permissions & ~m_umask);
        if (stat.valid & ZIP_STAT_MTIME) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {stat.mtime, 0}};
            ::futimens(fd, times);
        }
    }
    if (failure == UnzipResult::Ok && !file.commit()) {
        // A full disk, a name the file system refuses, or a folder created meanwhile.
        failure = isWriteFailure(file.error()) ? UnzipResult::DiskFull : UnzipResult::Warning;
        stop = failure == UnzipResult::DiskFull;
    }
    if (failure != UnzipResult::Ok) {
        raise(failure);
        return !stop;
    }
    ++m_written;
    return true;
}

} // namespace

int unpackArchive(const QString& archivePath, const QString& folder, const OverwriteQuestion& ask)
{
    const QString realArchive = fs::resolve(archivePath);
    if (!fs::isFile(realArchive))
        return UnzipResult::ArchiveNotFound;
    QString realFolder = fs::resolve(folder);
    struct stat folderInfo {};
    if (::stat(fs::encodeName(realFolder).constData(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
        // Like unzip, a missing extraction folder is created, under its name's exact bytes.
        if (!fs::makeFolders(folder))
            return UnzipResult::DiskFull;
        realFolder = folder;
    }

    // Info-ZIP's number for a severe error: nothing could be read.
    if (!libzip::calls())
        return UnzipResult::DamagedArchive;
    int openError = ZIP_ER_OK;
    zip_t* archive = openArchive(realArchive, &openError);
    if (!archive)
        return resultOfOpenError(openError);
    const int result = Extraction(archive, realFolder, ask).run();
    lz().zip_discard(archive);
    return result;
}

int askOverwrite(MessageBox& box, const QString& path)
{
    return box.show(QStringLiteral("Overwrite ") + path + QStringLiteral("?"), MessageStyle::YesNoCancel,
                    QLatin1String(kOverwriteTitle));
}

int unpackArchive(const QString& archivePath, const QString& folder, MessageBox& box)
{
    const int result =
        unpackArchive(archivePath, folder, [&box](const QString& path) { return askOverwrite(box, path); });
    if (result != UnzipResult::Ok)
        box.show(QString::number(result), MessageStyle::Ok);
    return result;
}

} // namespace qel
