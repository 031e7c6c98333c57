#include "run/programkind.h"

#include "files/filenames.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

// The offset of the new header sits at 0x3C of the DOS header.
constexpr off_t kNewHeaderOffset = 0x3C;
// A PE header: "PE\0\0", 20 bytes of file header, then the optional header's magic.
constexpr qsizetype kPeMagicOffset = 24;
constexpr quint16 kPe32Magic = 0x10B;
constexpr quint16 kPe32PlusMagic = 0x20B;

class OpenFile {
public:
    explicit OpenFile(const QString& path)
        : m_fd(::open(fs::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Open, and an ordinary file (a folder opens too, but holds no program).
    bool isFile() const
    {
        struct stat st {};
        return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    }

    // The bytes at `offset`; fewer (or none) where the file ends before.
    QByteArray read(off_t offset, qsizetype size) const
    {
        QByteArray bytes(size, '\0');
        qsizetype got = 0;
        while (got < size) {
            const ssize_t n = ::pread(m_fd, bytes.data() + got, size_t(size - got), offset + got);
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        return bytes;
    }

private:
    int m_fd;
};

quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

bool hasComExtension(const QString& path)
{
    return path.endsWith(QLatin1String(".com"), Qt::CaseInsensitive);
}

// An MZ file: the new header, if any, tells Windows programs from DOS ones. A DOS program's
// DOS header holds code or relocations at 0x3C, which rarely points at a valid signature;
// both the signature and, for PE, the optional header's magic must match.
ProgramKind kindOfMzFile(const OpenFile& file)
{
    const QByteArray offsetField = file.read(kNewHeaderOffset, 4);
    if (offsetField.size() < 4)
        return ProgramKind::Dos;
    const off_t newHeader = off_t(littleEndian(offsetField, 0, 4));
    if (newHeader < 0x40)
        return ProgramKind::Dos;
    const QByteArray header = file.read(newHeader, kPeMagicOffset + 2);
    if (header.startsWith(QByteArrayLiteral("PE\0\0")) && header.size() == kPeMagicOffset + 2) {
        const quint32 magic = littleEndian(header, kPeMagicOffset, 2);
        if (magic == kPe32PlusMagic)
            return ProgramKind::Windows64;
        if (magic == kPe32Magic)
            return ProgramKind::Windows32;
        return ProgramKind::Dos;
    }
    if (header.startsWith("NE"))
        return ProgramKind::Windows16;
    // LE and LX headers belong to DOS extenders (and OS/2), which DOSBox runs.
    return ProgramKind::Dos;
}

} // namespace

ProgramKind programKind(const QString& path)
{
    const OpenFile file(path);
    if (!file.isFile())
        return ProgramKind::Native;
    const QByteArray magic = file.read(0, 2);
    if (magic == "MZ" || magic == "ZM")
        return kindOfMzFile(file);
    if (hasComExtension(path) &&
        !file.read(0, 4).startsWith("\x7F"
                                    "ELF") &&
        !magic.startsWith("#!"))
        return ProgramKind::Dos;
    return ProgramKind::Native;
}

} // namespace qel
