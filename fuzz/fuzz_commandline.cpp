// Splits arbitrary text as a command line and extracts a code from it as from
// a code-list entry: neither may fail, and the code is always a part of the entry.
#include "launch/launchcommand.h"
#include "run/commandline.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool evenLength = size % 2 == 0;
    const qel::CommandLine command = qel::splitCommandLine(
        text, [evenLength](const QString& name) { return evenLength && name.size() % 3 == 0; });
    for (const QString& argument : command.arguments)
        if (argument.contains(QLatin1Char('"')) && !text.contains(argument))
            std::abort();

    const QString code = qel::extractCheatCode(text);
    if (!text.contains(code))
        std::abort();
    return 0;
}
