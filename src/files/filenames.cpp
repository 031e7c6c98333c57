#include "files/filenames.h"

#include <algorithm>

namespace qel::fs {

namespace {

constexpr char16_t kRawByteBase = 0xDC00; // a raw byte b (0x80..0xFF) reads as U+DC00 + b

bool isRawByte(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// A lone low surrogate in that range; the low half of a surrogate pair is part of a character.
bool isRawByteAt(const QString& name, qsizetype i)
{
    return isRawByte(name[i].unicode()) && (i == 0 || !name[i - 1].isHighSurrogate());
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
qsizetype utf8SequenceAt(const unsigned char* s, qsizetype at, qsizetype length, char32_t& code)
{
    const unsigned char lead = s[at];
    qsizetype size = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2, code = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3, code = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4, code = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (at + size > length)
        return 0;
    for (qsizetype i = 1; i < size; ++i) {
        if (!isContinuation(s[at + i]))
            return 0;
        code = (code << 6) | (s[at + i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return size;
}

} // namespace

QString decodeName(const char* bytes, qsizetype length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    if (std::all_of(s, s + length, [](unsigned char c) { return c < 0x80; }))
        return QString::fromLatin1(bytes, length);
    QString name;
    name.reserve(length);
    for (qsizetype at = 0; at < length;) {
        if (s[at] < 0x80) {
            name.append(QChar(char16_t(s[at++])));
            continue;
        }
        char32_t code = 0;
        const qsizetype size = utf8SequenceAt(s, at, length, code);
        if (size == 0) {
            name.append(QChar(char16_t(kRawByteBase + s[at++])));
            continue;
        }
        const char32_t units[] = {code};
        name.append(QString::fromUcs4(units, 1));
        at += size;
    }
    return name;
}

QString decodeName(const QByteArray& bytes)
{
    return decodeName(bytes.constData(), bytes.size());
}

QByteArray encodeName(const QString& name)
{
    if (!holdsRawBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isRawByteAt(name, i))
            continue;
        bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
        if (i < name.size())
            bytes += char(name[i].unicode() - kRawByteBase);
        runStart = i + 1;
    }
    return bytes;
}

bool holdsRawBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isRawByteAt(name, i))
            return true;
    }
    return false;
}

} // namespace qel::fs
