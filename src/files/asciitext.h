#pragma once

#include <QByteArrayView>
#include <QtGlobal>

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

// The first sixteen letters of an ASCII text in lower case, packed into two numbers: pairs that
// differ order their texts as caseBlindLess does, and texts whose pairs are equal are compared
// whole. A sort that compares keys decides nearly every comparison on two numbers, where a
// comparison of the texts folds them letter by letter again each time.
struct CaseBlindKey {
    quint64 high = 0;
    quint64 low = 0;

    bool operator==(const CaseBlindKey&) const = default;
    bool operator<(const CaseBlindKey& other) const
    {
        return high != other.high ? high < other.high : low < other.low;
    }
};

// A shorter text packs with zero bytes after it, which no letter is below.
inline CaseBlindKey caseBlindKey(QByteArrayView text)
{
    quint64 part[2] = {0, 0};
    for (qsizetype k = 0; k < 16 && k < text.size(); ++k)
        part[k / 8] |= quint64(static_cast<unsigned char>(lower(text[k]))) << (8 * (7 - k % 8));
    return {part[0], part[1]};
}

} // namespace qel::ascii
