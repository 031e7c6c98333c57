// A save killed at any moment leaves Kivu.ini whole: the old or the new version.
#include "settings/settingsstore.h"

#include "files/replacementfile.h"
#include "support/crashloop.h"
#include "support/programs/crashwriter.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace qel;
using namespace qel::test;

TEST(SettingsCrashSafety, AKilledSaveLeavesTheOldOrTheNewFileAndNoLitter)
{
    const QString section = QStringLiteral("Options");
    const QString key = QStringLiteral("Payload");
    TempFolder folder;
    CrashLoop loop;
    loop.file = folder.filePath(QStringLiteral("QEL/Kivu.ini"));
    loop.writerArguments = QStringList{QStringLiteral("settings"), loop.file};
    loop.expectedEntries = QStringList{QStringLiteral("Kivu.ini")};
    for (int version : {0, 1}) {
        TempFolder reference;
        const QString path = reference.filePath(QStringLiteral("Kivu.ini"));
        ASSERT_TRUE(SettingsStore(path).write(section, key, crashSettingValue(version)));
        loop.versions[version] = reference.read(QStringLiteral("Kivu.ini"));
    }
    ASSERT_TRUE(SettingsStore(loop.file).write(section, key, crashSettingValue(0)));

    const CrashLoopOutcome outcome = loop.run();

    ASSERT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
    // Both versions turned up, so the kills fell on different moments of the saves.
    EXPECT_GT(outcome.seen[0], 0);
    EXPECT_GT(outcome.seen[1], 0);
    // A kill can leave at most the one working file, which the next save takes away.
    EXPECT_LE(outcome.mostStrays, 1) << outcome.strays.join(", ").toStdString();
    EXPECT_TRUE(outcome.strays.isEmpty() ||
                (outcome.strays.first().startsWith(QStringLiteral(".Kivu.ini.")) &&
                 ReplacementFile::isWorkingName(outcome.strays.first().toUtf8())))
        << outcome.strays.join(", ").toStdString();

    // The store carries on with what the kills left.
    SettingsStore store(loop.file);
    EXPECT_TRUE(store.write(section, key, QStringLiteral("after")));
    EXPECT_EQ(SettingsStore(loop.file).read(section, key), u"after");
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("QEL"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Kivu.ini")});
}

// A batch killed at any moment leaves the file with all the old values or all the new ones.
TEST(SettingsCrashSafety, AKilledBatchLeavesTheOldOrTheNewFileNeverAMix)
{
    const QString section = QStringLiteral("Options");
    const auto writeVersion = [&section](SettingsStore& store, int version) {
        SettingsStore::Batch batch(store);
        for (int key = 0; key < crashBatchKeys(); ++key)
            store.write(section, QStringLiteral("Key%1").arg(key), crashBatchValue(version, key));
        return batch.commit();
    };
    TempFolder folder;
    CrashLoop loop;
    loop.file = folder.filePath(QStringLiteral("QEL/Kivu.ini"));
    loop.writerArguments = QStringList{QStringLiteral("settings-batch"), loop.file};
    loop.expectedEntries = QStringList{QStringLiteral("Kivu.ini")};
    for (int version : {0, 1}) {
        TempFolder reference;
        SettingsStore store(reference.filePath(QStringLiteral("Kivu.ini")));
        ASSERT_TRUE(writeVersion(store, version));
        loop.versions[version] = reference.read(QStringLiteral("Kivu.ini"));
    }
    SettingsStore first(loop.file);
    ASSERT_TRUE(writeVersion(first, 0));

    const CrashLoopOutcome outcome = loop.run();

    ASSERT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
    EXPECT_GT(outcome.seen[0], 0);
    EXPECT_GT(outcome.seen[1], 0);
    EXPECT_LE(outcome.mostStrays, 1) << outcome.strays.join(", ").toStdString();
}
