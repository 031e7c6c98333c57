#pragma once

#include <fstream>
#include <string>

namespace qel::bench {

// The peak resident set of this process so far (VmHWM), in kB; -1 when the system does not say.
inline long peakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace qel::bench
