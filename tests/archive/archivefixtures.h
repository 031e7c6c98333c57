#pragma once

#include "support/printers.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <ostream>
#include <utility>

namespace qel::test {

// One member of an archive written byte by byte, so that a test can give it
// any name, attributes, flags, checksum or declared size. Data is stored
// uncompressed.
struct RawEntry {
    RawEntry(QByteArray entryName, QByteArray entryData = QByteArray())
        : name(std::move(entryName)), data(std::move(entryData))
    {
    }

    QByteArray name;
    QByteArray data;
    quint32 externalAttributes = quint32(0100644) << 16;
    quint8 madeBy = 3;          // Unix
    quint16 flags = 0;          // bit 0: encrypted
    std::optional<quint32> crc; // a wrong checksum
    std::optional<quint32> declaredSize;
};

QByteArray rawZip(const QList<RawEntry>& entries);
quint32 crc32Of(const QByteArray& data);

// Bytes that compress about as well as a ROM image: code, tiles, padding and
// already packed data, from a fixed seed.
QByteArray romLikeBytes(qsizetype size, quint32 seed = 1);
QByteArray randomBytes(qsizetype size, quint32 seed = 1);

// Runs one of Info-ZIP's programs in `folder`.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};
ToolRun runTool(const QString& program, const QStringList& arguments, const QString& folder);

// Names in a folder, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);

// Caps the size of any file this process writes until destroyed, as a full
// disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace qel::test
