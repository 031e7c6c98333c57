/*
 * Checks whether bytes are plain ASCII and orders ASCII texts case-blind, working on raw bytes and
 * using the lower() fold from the header.
 */
#include "platform/asciitext.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qel::ascii {

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: a byte of 0x80 or more sets its top bit.
    constexpr std::uint64_t TopBits = 0x8080808080808080u;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // Whole eight-byte words are tested while at least eight bytes remain, and memcpy avoids
    // unaligned reads. For 11 bytes, one word is tested, then three single bytes.
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & TopBits)
            return false;
    }
    for (; p != end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

bool caseBlindLess(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(lower(a[i]));
        const auto y = static_cast<unsigned char>(lower(b[i]));
        if (x != y)
            return x < y;
    }
    // Once the folded common prefix is equal, the shorter text comes first, so "ab" sorts before
    // "ABC". Between "ABC" and "abc", the exact byte compare puts "ABC" first, since 'A' (0x41) is
    // less than 'a' (0x61).
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.compare(b) < 0;
}

} // namespace qel::ascii
