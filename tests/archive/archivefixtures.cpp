/*
 * Builds test inputs for the archive code and runs external tools on them. rawZip writes a stored,
 * uncompressed zip byte by byte from RawEntry values, so tests can plant wrong checksums, sizes,
 * flags or attributes. randomBytes and romLikeBytes derive repeatable data from a seed through a
 * small xorshift generator. romLikeBytes mixes incompressible, low-variety, patterned and padding
 * runs, the way ROM images do. runTool, folderEntries and FileSizeLimit support tests that compare
 * against outside tools or provoke write failures.
 */
#include "archivefixtures.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>

#include <array>

namespace qel::test {

namespace {

// Appends the value as two little-endian bytes, the byte order the zip format uses.
void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A small generator so that the data is the same on every run.
class Random {
public:
    // The seed is scrambled by a multiply and offset so nearby seeds start far apart.
    explicit Random(quint32 seed) : m_state(seed * 2654435761u + 1) {}
    quint32 next()
    {
        // One xorshift step with shifts 13, 17 and 5; the state itself is the output.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

private:
    quint32 m_state;
};

} // namespace

// Standard table-driven reflected CRC-32, the checksum zip entries carry. The table is built once,
// on first call.
quint32 crc32Of(const QByteArray& data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts at all ones and is inverted at the end; for empty data the result is 0.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray rawZip(const QList<RawEntry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const RawEntry& entry : entries) {
        // Each local header's position is recorded before it is written, so the directory can
        // point back to it.
        const quint32 offset = quint32(out.size());
        // A planted crc or declaredSize overrides the value computed from the data, which lets
        // tests make mismatched entries.
        const quint32 crc = entry.crc.value_or(crc32Of(entry.data));
        const quint32 size = entry.declaredSize.value_or(quint32(entry.data.size()));
        // 1 January 2000, 12:00, in MS-DOS form.
        const quint16 time = 12 << 11;
        // Year offset 20 in bits 9 and up, month 1 in bits 5 to 8, day 1 in the low bits: 10240 +
        // 32 + 1 = 10273.
        const quint16 date = ((2000 - 1980) << 9) | (1 << 5) | 1;

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, entry.flags);
        // Compression method 0: the data is written stored, as is.
        put16(out, 0);
        put16(out, time);
        put16(out, date);
        put32(out, crc);
        // The compressed size is always the real length of the written bytes, so a wrong
        // declaredSize affects only the uncompressed-size field and the archive stays walkable.
        put32(out, quint32(entry.data.size()));
        put32(out, size);
        put16(out, quint16(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += entry.data;

        put32(directory, 0x02014b50);
        // The made-by system goes in the high byte and version 20 in the low byte.
        put16(directory, quint16(entry.madeBy << 8 | 20));
        put16(directory, 20);
        put16(directory, entry.flags);
        put16(directory, 0);
        put16(directory, time);
        put16(directory, date);
        put32(directory, crc);
        put32(directory, quint32(entry.data.size()));
        put32(directory, size);
        put16(directory, quint16(entry.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, entry.externalAttributes);
        put32(directory, offset);
        directory += entry.name;
    }
    // The central directory follows the last entry's data, and the end record states its offset
    // and length.
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Entry count on this disk and in total, equal because the archive is one disk.
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    Random random(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(random.next() >> 24);
    return out;
}

QByteArray romLikeBytes(qsizetype size, quint32 seed)
{
    Random random(seed);
    QByteArray out;
    out.reserve(size);
    while (out.size() < size) {
        const quint32 kind = random.next() % 10;
        // Runs are 256 to 4351 bytes, clipped to what is left, so the result is exactly size bytes
        // long; for size 100 the first run is the whole 100 bytes.
        const qsizetype length = std::min<qsizetype>(size - out.size(), 256 + random.next() % 4096);
        if (kind < 3) {
            // packed graphics or sound: no redundancy left
            for (qsizetype i = 0; i < length; ++i)
                out.append(char(random.next() >> 24));
        } else if (kind < 7) {
            // code and tables: few distinct bytes
            for (qsizetype i = 0; i < length; ++i)
                out.append(char((random.next() >> 24) & 0x1F));
        } else if (kind < 9) {
            // tiles: short patterns repeated with small changes
            const quint32 pattern = random.next();
            // Cycles through the four bytes of pattern, flipping the low bit of about one byte in
            // 16.
            for (qsizetype i = 0; i < length; ++i)
                out.append(char((pattern >> (8 * (i % 4))) ^ ((random.next() % 16) == 0 ? 1 : 0)));
        } else {
            out.append(QByteArray(length, char(0xFF))); // padding
        }
    }
    return out;
}

ToolRun runTool(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed locale keeps the tool's messages in one language and encoding, so tests can match
    // them.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    // output collects standard error together with standard output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    // A tool that fails to start or runs past 60 seconds returns the ToolRun as
    // default-constructed.
    if (!process.waitForFinished(60000))
        return run;
    run.output = process.readAll();
    // A crash is reported as -1 instead of whatever exit code Qt reports.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

QStringList folderEntries(const QString& folder)
{
    // Lists hidden and system entries too, without "." and "..", sorted by name regardless of
    // case.
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return names;
}

// Only the soft limit is lowered; the hard limit is kept so the destructor can raise it again.
FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Without this the process would be killed instead of the write failing.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    // Restores the limit and the SIGXFSZ handler that the constructor saved.
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace qel::test
