#include "files/textlines.h"

namespace qel {

namespace {

// Whether the bytes are well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing past U+10FFFF.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        int follow = 0;
        unsigned char low = 0x80; // the range of the first continuation byte
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            follow = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            follow = 2;
            if (lead == 0xe0)
                low = 0xa0; // overlong below U+0800
            else if (lead == 0xed)
                high = 0x9f; // surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            follow = 3;
            if (lead == 0xf0)
                low = 0x90; // overlong below U+10000
            else if (lead == 0xf4)
                high = 0x8f; // past U+10FFFF
        } else {
            return false;
        }
        if (end - p < follow || *p < low || *p > high)
            return false;
        for (int i = 1; i < follow; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;
        p += follow;
    }
    return true;
}

// Windows-1252 where it differs from Latin-1: 0x80 to 0x9F. The five bytes it leaves undefined
// stand for the control characters of the same number, as Windows decodes them.
constexpr char16_t Windows1252High[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
};

} // namespace

QString decodeUserText(QByteArrayView bytes)
{
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xa0 ? Windows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QList<QByteArray> splitTextLines(QByteArrayView content)
{
    QList<QByteArray> lines;
    forEachTextLine(content, [&lines](QByteArrayView line) { lines << line.toByteArray(); });
    return lines;
}

TextLineTable::TextLineTable(QByteArray content) : m_content(std::move(content))
{
    const char* begin = m_content.constData();
    forEachTextLine(m_content, [this, begin](QByteArrayView line) {
        m_lines.push_back(Span{line.data() - begin, line.size()});
    });
    m_lines.shrink_to_fit();
}

} // namespace qel
