// Unpacking killed at any moment leaves each file whole: the old or the new
// version, and no half-written temporary files piling up in the ROM folder.
#include "archive/zippacker.h"
#include "archive/zipunpacker.h"
#include "files/replacementfile.h"
#include "services/messagebox.h"

#include "support/crashloop.h"
#include "support/programs/crashwriter.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace qel;
using namespace qel::test;

TEST(ArchiveCrashSafety, AKilledUnpackLeavesTheOldOrTheNewFileAndNoLitter)
{
    const QString member = QStringLiteral("game.gb");
    TempFolder work;
    QString archives[2];
    CrashLoop loop;
    for (int version : {0, 1}) {
        loop.versions[version] = crashMemberBytes(version);
        const QString source =
            work.write(QStringLiteral("v%1/%2").arg(version).arg(member), loop.versions[version]);
        archives[version] = work.filePath(QStringLiteral("v%1.zip").arg(version));
        ASSERT_EQ(packArchive(archives[version], {source}), ZipResult::Ok);
    }
    const QString roms = work.mkdir(QStringLiteral("roms"));
    loop.file = roms + QLatin1Char('/') + member;
    loop.writerArguments = QStringList{QStringLiteral("unzip"), roms, archives[0], archives[1]};
    loop.expectedEntries = QStringList{member};
    work.write(QStringLiteral("roms/") + member, loop.versions[0]);

    const CrashLoopOutcome outcome = loop.run();

    ASSERT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
    EXPECT_GT(outcome.seen[0], 0);
    EXPECT_GT(outcome.seen[1], 0);
    // A kill can leave at most the one working file, which the next unpacking takes away.
    EXPECT_LE(outcome.mostStrays, 1) << outcome.strays.join(", ").toStdString();
    EXPECT_TRUE(outcome.strays.isEmpty() || (outcome.strays.first().startsWith(QStringLiteral(".game.gb.")) &&
                                             ReplacementFile::isWorkingName(outcome.strays.first().toUtf8())))
        << outcome.strays.join(", ").toStdString();

    EXPECT_EQ(unpackArchive(archives[1], roms, [](const QString&) { return int(AnswerYes); }),
              UnzipResult::Ok);
    EXPECT_EQ(work.read(QStringLiteral("roms/") + member), loop.versions[1]);
    EXPECT_EQ(QDir(roms).entryList(QDir::Files | QDir::Hidden), QStringList{member});
}
