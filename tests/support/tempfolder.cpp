/*
 * Makes, reads and removes test files by the exact bytes of their names with POSIX calls.
 * TempFolder turns a relative name into bytes with fs::encodeName, puts its folder's path in front
 * and passes it to the local helpers; the free functions do the same with full paths.
 */
#include "support/tempfolder.h"

#include "files/filenames.h"

#include <QFile>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::test {

TempFolder::TempFolder() = default;

TempFolder::~TempFolder()
{
    // QTemporaryDir lists entries through texts, which name no file for a name that is
    // not UTF-8; nftw works on the bytes themselves.
    if (!m_dir.isValid())
        return;
    const QByteArray root = QFile::encodeName(m_dir.path());
    // Folders a test made read-only are opened up first, then everything goes, deepest first.
    nftw(
        root.constData(),
        [](const char* path, const struct stat*, int type, struct FTW*) {
            // The walk is pre-order, so a folder gets owner read, write and search before anything
            // below it; FTW_DNR catches one that could not be read, so the removal pass can list
            // and empty it.
            if (type == FTW_D || type == FTW_DNR)
                ::chmod(path, 0700);
            return 0;
        },
        32, FTW_PHYS);
    // FTW_DEPTH reports a folder after its contents, so remove meets each folder empty; FTW_PHYS
    // removes a link itself, not its target; returning 0 goes on past a failed remove.
    nftw(
        root.constData(),
        [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path), 0; }, 32,
        FTW_DEPTH | FTW_PHYS);
}

QString TempFolder::filePath(const QString& relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

namespace {

// Makes the folder and the folders above it, by their exact bytes.
void makeFolders(const QByteArray& path)
{
    // Starting the search at 1 skips a leading slash: for "/t/a/b" it makes "/t", "/t/a", then
    // "/t/a/b", ignoring folders that already exist.
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0777);
    ::mkdir(path.constData(), 0777);
}

void writeFile(const QByteArray& path, const QByteArray& bytes, int mode = O_TRUNC)
{
    makeFolders(path.left(path.lastIndexOf('/')));
    // mode is O_TRUNC to replace the contents or O_APPEND to add to them; the umask narrows 0666.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | mode | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    // write may take fewer bytes than asked, so the loop goes on from done; a failing call ends
    // it.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote <= 0)
            break;
        done += wrote;
    }
    ::close(fd);
}

QByteArray readFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(got));
    ::close(fd);
    return bytes;
}

} // namespace

QString TempFolder::write(const QString& relative, const QByteArray& bytes)
{
    return writeRaw(fs::encodeName(relative), bytes);
}

QString TempFolder::mkdir(const QString& relative)
{
    return mkdirRaw(fs::encodeName(relative));
}

QByteArray TempFolder::read(const QString& relative) const
{
    return readRaw(fs::encodeName(relative));
}

QString TempFolder::writeRaw(const QByteArray& relative, const QByteArray& bytes)
{
    const QByteArray full = fs::encodeName(m_dir.path()) + '/' + relative;
    writeFile(full, bytes);
    return fs::decodeName(full);
}

QString TempFolder::mkdirRaw(const QByteArray& relative)
{
    const QByteArray full = fs::encodeName(m_dir.path()) + '/' + relative;
    makeFolders(full);
    return fs::decodeName(full);
}

QByteArray TempFolder::readRaw(const QByteArray& relative) const
{
    return readFile(fs::encodeName(m_dir.path()) + '/' + relative);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    writeFile(fs::encodeName(path), bytes);
}

void appendBytes(const QString& path, const QByteArray& bytes)
{
    writeFile(fs::encodeName(path), bytes, O_APPEND);
}

QByteArray readBytes(const QString& path)
{
    // access sets an absent or unreadable file, given as "<missing>", apart from an empty one,
    // which readFile would also return empty.
    if (::access(fs::encodeName(path).constData(), R_OK) != 0)
        return QByteArrayLiteral("<missing>");
    return readFile(fs::encodeName(path));
}

bool isLink(const QString& path)
{
    struct stat info {};
    // lstat looks at the entry itself, not at what it points to, so a link whose target is gone
    // still counts.
    return ::lstat(fs::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace qel::test
