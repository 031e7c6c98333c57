#pragma once

#include <QDir>

namespace qel::test {

// How many descriptors this process has open now.
inline qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

} // namespace qel::test
