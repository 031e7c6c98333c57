#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qel::test {

// What a series of kills of the crash writer (support/programs/crashwriter.h)
// left on disk.
struct CrashLoopOutcome {
    int seen[2] = {0, 0}; // kills after which the file held version 0, version 1
    QStringList failures; // a torn or missing file, or a writer that did not run
    QStringList strays;   // entries of the file's folder besides the expected ones, at the end
    qsizetype mostStrays = 0;
};

struct CrashLoop {
    QStringList writerArguments;
    QString file;                // the file the writer replaces
    QByteArray versions[2];      // its two complete versions
    QStringList expectedEntries; // names that belong in the file's folder
    int kills = 60;
    unsigned seed = 1;

    // Times a few writes, then starts the writer and kills it with SIGKILL,
    // `kills` times, each time after a random delay of up to three writes'
    // time, checking the file and its folder after each kill. Stops at the
    // first failure.
    CrashLoopOutcome run() const;
};

} // namespace qel::test
