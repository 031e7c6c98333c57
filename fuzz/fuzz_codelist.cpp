// Reads arbitrary bytes as a code list and takes the code of every entry:
// one entry per line, and every code is a part of its entry.
#include "cheats/codelist.h"
#include "launch/launchcommand.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList entries = qel::codeListEntries(bytes);
    if (size == 0 && !entries.isEmpty())
        std::abort();
    for (const QString& entry : entries) {
        if (entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r')))
            std::abort();
        if (!entry.contains(qel::extractCheatCode(entry)))
            std::abort();
    }
    return 0;
}
