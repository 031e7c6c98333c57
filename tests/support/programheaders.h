#pragma once

#include <QByteArray>

// The first bytes of programs of each kind, as much as their kind is told by. None of them runs.
namespace qel::test {

// A DOS header whose new-header field points at `newHeader`.
inline QByteArray mzHeader(quint32 newHeader)
{
    QByteArray bytes(64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x18] = 0x40; // relocations after the header, as linkers of Windows programs write it
    for (int i = 0; i < 4; ++i)
        bytes[0x3C + i] = char((newHeader >> (8 * i)) & 0xFF);
    return bytes;
}

// A DOS header, then at 0x80 the signature and (for PE) the optional header's magic.
inline QByteArray withNewHeader(const QByteArray& signature, quint16 magic = 0)
{
    QByteArray bytes = mzHeader(0x80);
    bytes.resize(0x80, '\0');
    bytes += signature;
    if (signature.startsWith("PE")) {
        bytes += QByteArray(20, '\0'); // the file header
        bytes += char(magic & 0xFF);
        bytes += char(magic >> 8);
    }
    bytes += QByteArray(64, '\0');
    return bytes;
}

inline QByteArray windows64Program()
{
    return withNewHeader(QByteArray("PE\0\0", 4), 0x20B);
}

inline QByteArray windows32Program()
{
    return withNewHeader(QByteArray("PE\0\0", 4), 0x10B);
}

inline QByteArray windows16Program()
{
    return withNewHeader("NE");
}

// A plain DOS program: its header has no room for a new-header field, which holds code.
inline QByteArray dosProgram()
{
    QByteArray bytes = mzHeader(0);
    bytes[0x18] = 0x1C;
    for (int i = 0; i < 4; ++i)
        bytes[0x3C + i] = char(0x90); // code where a Windows program keeps the field
    return bytes;
}

// A 32-bit x86 Linux program of 91 bytes that exits with status 0, whatever its arguments: it
// stands in for wine's 32-bit loader. A kernel without 32-bit support refuses to start it.
inline QByteArray linux32Program()
{
    static const char bytes[] =
        "\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54"
        "\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00"
        "\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5b\x00\x00\x00\x5b\x00\x00"
        "\x00\x05\x00\x00\x00\x00\x10\x00\x00\x31\xdb\x31\xc0\x40\xcd\x80";
    return QByteArray(bytes, sizeof bytes - 1);
}

} // namespace qel::test
