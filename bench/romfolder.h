#pragma once

#include <QFile>
#include <QString>

namespace qel::bench {

constexpr int BigFolderRomCount = 40000;
constexpr int BigFolderOtherCount = 10000;

// Fills `folder` as a big ROM folder: 40,000 mixed-case ROMs of every kind, with 10,000 save
// states, screenshots and archives among them.
inline void fillBigRomFolder(const QString& folder)
{
    const char* romEndings[] = {".GB", ".gb", ".Gbc", ".SGB", ".cgb"};
    const char* otherEndings[] = {".RTS", ".rt1", ".JPG", ".zip"};
    for (int i = 0; i < BigFolderRomCount; ++i)
        QFile(folder + QString::asprintf("/Game %05d", i) + romEndings[i % 5]).open(QIODevice::WriteOnly);
    for (int i = 0; i < BigFolderOtherCount; ++i)
        QFile(folder + QString::asprintf("/Game %05d", i * 4) + otherEndings[i % 4])
            .open(QIODevice::WriteOnly);
}

} // namespace qel::bench
