// An Update killed at any moment leaves GAMES.LST whole: the old or the new list.
#include "collection/gameslist.h"

#include "support/crashloop.h"
#include "support/programs/crashwriter.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using Outcome = GamesList::UpdateResult::Outcome;

TEST(CollectionCrashSafety, AKilledUpdateLeavesTheOldOrTheNewListAndNoLitter)
{
    TempFolder app;
    CrashLoop loop;
    loop.file = app.filePath(QStringLiteral("GAMES.LST"));
    loop.writerArguments = QStringList{QStringLiteral("collection"), app.path()};
    // GAMES.NEW is Update's own working file and is written afresh each time.
    loop.expectedEntries = QStringList{QStringLiteral("GAMES.LST"), QStringLiteral("GAMES.NEW")};
    for (int version : {0, 1})
        loop.versions[version] = collection::composeGamesList(crashGamesList(version));
    app.write(QStringLiteral("GAMES.LST"), loop.versions[0]);

    const CrashLoopOutcome outcome = loop.run();

    ASSERT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
    EXPECT_GT(outcome.seen[0], 0);
    EXPECT_GT(outcome.seen[1], 0);
    EXPECT_EQ(outcome.mostStrays, 0) << outcome.strays.join(", ").toStdString();

    // Loading and updating go on as usual, whatever GAMES.NEW was left in.
    const GamesList list(app.path());
    const GamesList::LoadResult loaded = list.load();
    EXPECT_TRUE(loaded.error.isEmpty());
    EXPECT_EQ(loaded.items.size(), crashGamesList(0).size());
    EXPECT_EQ(list.update(crashGamesList(1)).outcome, Outcome::Replaced);
    EXPECT_EQ(app.read(QStringLiteral("GAMES.LST")), loop.versions[1]);
}
