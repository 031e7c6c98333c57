#include "archive/zippacker.h"

#include "archive/archivenames.h"
#include "archive/libzipcalls.h"
#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "files/replacementfile.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qel {

namespace {

using libzip::lz;

// Info-ZIP's zip deflates at level 6 unless told otherwise.
constexpr zip_uint32_t kDeflateLevel = 6;

struct Member {
    QString path;
    QByteArray name; // UTF-8, as stored in the archive
    mode_t mode = 0644;
};

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(fs::encodeName(a).constData(), &sa) != 0 || ::stat(fs::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int resultOfOpenError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
        return ZipResult::BadArchive;
    case ZIP_ER_EOF:
        return ZipResult::UnexpectedEnd;
    case ZIP_ER_MEMORY:
        return ZipResult::NoMemory;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return ZipResult::ReadError;
    default:
        return ZipResult::CreateError;
    }
}

int resultOfCloseError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_TMPOPEN:
        return ZipResult::TempFileError;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
        return ZipResult::WriteError;
    case ZIP_ER_RENAME:
        return ZipResult::CreateError;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return ZipResult::OpenError;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return ZipResult::ReadError;
    case ZIP_ER_EOF:
        return ZipResult::UnexpectedEnd;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return ZipResult::BadArchive;
    case ZIP_ER_MEMORY:
        return ZipResult::NoMemory;
    default:
        return ZipResult::InternalError;
    }
}

// libzip writes the new archive beside the old one as "<name>.XXXXXX". An
// archive whose name leaves no room for that is worked on under a shorter
// name in the same folder, which is then renamed into place.
QString workingArchivePath(const QString& archive)
{
    constexpr qsizetype libzipSuffix = 7;
    const QByteArray folder = fs::encodeName(fs::folderOf(archive));
    const QByteArray name = fs::encodeName(fs::nameOf(archive));
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    const qsizetype nameLimit = limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
    if (name.size() + libzipSuffix <= nameLimit)
        return archive;
    return fs::decodeName(
        folder + '/' +
        ReplacementFile::besideName(name, nameLimit - libzipSuffix, QByteArrayLiteral(".qel-new")));
}

// The working archive starts as the archive itself: a second link to it, which
// libzip replaces rather than changes, or else a copy.
bool startWorkingArchive(const QString& archive, const QString& working)
{
    const QByteArray from = fs::encodeName(archive);
    const QByteArray to = fs::encodeName(working);
    ::unlink(to.constData()); // left behind by a program killed while packing
    if (::access(from.constData(), F_OK) != 0)
        return true;
    return ::link(from.constData(), to.constData()) == 0 || fs::copyFile(archive, working);
}

void reportProgress(zip_t*, double, void* state)
{
    const auto* pendingEvents = static_cast<const PendingEvents*>(state);
    (*pendingEvents)();
}

// Adds or replaces one member; returns its index or -1.
zip_int64_t putMember(zip_t* archive, const Member& member)
{
    zip_source_t* source = lz().zip_source_file(archive, fs::encodeName(member.path).constData(), 0, 0);
    if (!source)
        return -1;
    zip_int64_t index = lz().zip_name_locate(archive, member.name.constData(), ZIP_FL_NOCASE);
    if (index >= 0) {
        if (lz().zip_file_replace(archive, zip_uint64_t(index), source, 0) != 0) {
            lz().zip_source_free(source);
            return -1;
        }
        // The member takes the spelling of the file that replaced it.
        const char* oldName = lz().zip_get_name(archive, zip_uint64_t(index), 0);
        if (oldName && member.name != oldName)
            lz().zip_file_rename(archive, zip_uint64_t(index), member.name.constData(), ZIP_FL_ENC_GUESS);
    } else {
        // Guessed: a UTF-8 name is marked as such, one that is not keeps its exact bytes.
        index = lz().zip_file_add(archive, member.name.constData(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            lz().zip_source_free(source);
            return -1;
        }
    }
    lz().zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel);
    // Unix permissions, as Info-ZIP records them, so that unpacking restores them.
    lz().zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                          zip_uint32_t(S_IFREG | (member.mode & 07777)) << 16);
    return index;
}

struct Gathered {
    std::vector<Member> members;
    int result = ZipResult::Ok;
};

// The files to pack, by their names as found: a path that names no file is left out, and so is
// the archive itself (packing it into itself would destroy it); one that cannot be read stops it.
Gathered gatherMembers(const QStringList& memberPaths, const QString& realArchive)
{
    Gathered gathered;
    for (const QString& path : memberPaths) {
        // Asked of the system with the name's exact bytes: the name need not be UTF-8.
        const QString realPath = fs::resolve(path);
        if (!fs::isFile(realPath) || sameFile(realPath, realArchive))
            continue;
        if (::access(fs::encodeName(realPath).constData(), R_OK) != 0)
            return {{}, ZipResult::OpenError};
        struct stat st {};
        Member member{realPath, fs::encodeName(realPath.mid(realPath.lastIndexOf(QLatin1Char('/')) + 1))};
        if (::stat(fs::encodeName(realPath).constData(), &st) == 0)
            member.mode = st.st_mode;
        gathered.members.push_back(member);
    }
    if (gathered.members.empty())
        gathered.result = ZipResult::NothingToDo;
    return gathered;
}

// The file the archive is written to, and the one guard that removes it unless it took the
// archive's place.
class WorkingArchive {
public:
    explicit WorkingArchive(const QString& archive)
        : m_archive(archive), m_working(workingArchivePath(archive)), m_aside(m_working != archive)
    {
    }
    ~WorkingArchive()
    {
        if (m_aside && !m_committed)
            ::unlink(fs::encodeName(m_working).constData());
    }
    WorkingArchive(const WorkingArchive&) = delete;
    WorkingArchive& operator=(const WorkingArchive&) = delete;

    bool start() const { return !m_aside || startWorkingArchive(m_archive, m_working); }
    QString path() const { return m_working; }
    // Puts the written archive in place.
    bool commit()
    {
        m_committed = !m_aside || ::rename(fs::encodeName(m_working).constData(),
                                           fs::encodeName(m_archive).constData()) == 0;
        return m_committed;
    }

private:
    QString m_archive;
    QString m_working;
    bool m_aside;
    bool m_committed = false;
};

// Writes the members into the archive at `path`: libzip writes a temporary file beside it and
// renames it over the old one only when everything has been written.
int writeArchive(const QString& path, const std::vector<Member>& members, const PendingEvents& pendingEvents)
{
    int openError = ZIP_ER_OK;
    zip_t* archive = lz().zip_open(fs::encodeName(path).constData(), ZIP_CREATE, &openError);
    if (!archive)
        return resultOfOpenError(openError);
    const auto failed = [archive] {
        const int result = resultOfCloseError(lz().zip_error_code_zip(lz().zip_get_error(archive)));
        lz().zip_discard(archive);
        return result;
    };
    for (const Member& member : members) {
        if (putMember(archive, member) < 0)
            return failed();
    }
    if (pendingEvents)
        lz().zip_register_progress_callback_with_state(archive, 0.01, reportProgress, nullptr,
                                                       const_cast<PendingEvents*>(&pendingEvents));
    if (lz().zip_close(archive) != 0)
        return failed();
    return ZipResult::Ok;
}

} // namespace

int packArchive(const QString& archivePath, const QStringList& memberPaths,
                const PendingEvents& pendingEvents)
{
    if (archivePath.isEmpty())
        return ZipResult::BadParameters;
    if (!libzip::calls())
        return ZipResult::InternalError;
    // libzip writes beside the archive and renames over it: an archive that is
    // a link to one kept elsewhere has the file it names replaced, and stays a link.
    const QString realArchive = ReplacementFile::followLinks(fs::resolveForWrite(archivePath));
    const Gathered gathered = gatherMembers(memberPaths, realArchive);
    if (gathered.result != ZipResult::Ok)
        return gathered.result;
    WorkingArchive working(realArchive);
    if (!working.start())
        return ZipResult::TempFileError;
    if (const int result = writeArchive(working.path(), gathered.members, pendingEvents);
        result != ZipResult::Ok)
        return result;
    return working.commit() ? ZipResult::Ok : ZipResult::CreateError;
}

int packSelectedFile(const QString& folder, const QString& fileName, const PendingEvents& pendingEvents)
{
    if (fileName.isEmpty())
        return ZipResult::NothingToDo;
    return packArchive(zipArchivePath(folder, fileName), {joinPath(folder, fileName)}, pendingEvents);
}

} // namespace qel
