#include "files/asciitext.h"

#include <cstdint>
#include <cstring>

namespace qel::ascii {

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: a byte of 0x80 or more sets its top bit.
    constexpr std::uint64_t TopBits = 0x8080808080808080u;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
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

} // namespace qel::ascii
