#pragma once

#include <QByteArrayView>

namespace qel::ascii {

// Plain ASCII is by far the usual case for names and list lines, and is folded and ordered
// straight from the bytes, without decoding and without Unicode's tables.

inline char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}

// Whether every byte is below 0x80.
bool isAscii(QByteArrayView bytes);

// The case-blind order of two ASCII texts, the exact spelling breaking ties: the order of their
// case-folded texts, without folding them. Inline: sorts call it for every comparison.
inline bool caseBlindLess(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = a.size() < b.size() ? a.size() : b.size();
    for (qsizetype i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(lower(a[i]));
        const auto y = static_cast<unsigned char>(lower(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.compare(b) < 0;
}

} // namespace qel::ascii
