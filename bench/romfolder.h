#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace qel::bench {

constexpr int BigFolderRomCount = 40000;
constexpr int BigFolderOtherCount = 10000;

// Fills `folder` as a big ROM folder: 40,000 mixed-case ROMs of every kind, with 10,000 save
// states, screenshots and archives among them. The folder is dated a minute back, as a ROM folder
// that someone opens was not written in the last second: QEL reads a folder changed in the same
// second as its start-up's read-ahead a second time, on purpose, since a change in the clock step
// of the read would leave the folder's time as it was; a start-up timed within two seconds of the
// fill measured that second read.
inline void fillBigRomFolder(const QString& folder)
{
    const char* romEndings[] = {".GB", ".gb", ".Gbc", ".SGB", ".cgb"};
    const char* otherEndings[] = {".RTS", ".rt1", ".JPG", ".zip"};
    for (int i = 0; i < BigFolderRomCount; ++i)
        QFile(folder + QString::asprintf("/Game %05d", i) + romEndings[i % 5]).open(QIODevice::WriteOnly);
    for (int i = 0; i < BigFolderOtherCount; ++i)
        QFile(folder + QString::asprintf("/Game %05d", i * 4) + otherEndings[i % 4])
            .open(QIODevice::WriteOnly);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec minuteAgo{now.tv_sec - 60, now.tv_nsec};
    const timespec times[2] = {minuteAgo, minuteAgo};
    ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0);
}

} // namespace qel::bench
