/*
 * Exercises `GamesList` against real files in temporary folders. Loading finds the list whatever
 * the case of its name, splits and sorts it and ticks the owned lines. Updating writes GAMES.NEW
 * and then puts it in place of GAMES.LST, reporting an outcome, a message, a style and a title,
 * and a failure at either step leaves the old list unchanged. Permission failures are reached
 * through a separate helper program, run on a prepared folder, that drops root rights; its exit
 * code and output are checked.
 */
#include "collection/gameslist.h"

#include "collection/collectionrules.h"

#include "files/filenames.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

using namespace qel;
using qel::test::TempFolder;
using Outcome = GamesList::UpdateResult::Outcome;

namespace {

// The shown texts of the items, in their order, for readable comparisons.
QStringList texts(const QList<CollectionItem>& items)
{
    QStringList out;
    for (const CollectionItem& item : items)
        out << item.text;
    return out;
}

// The checked state of each item, in the same order as `texts`.
QList<bool> ticks(const QList<CollectionItem>& items)
{
    QList<bool> out;
    for (const CollectionItem& item : items)
        out << item.checked;
    return out;
}

// Fails the test when no item has this text, but still returns a reference so the caller's
// assignment compiles and runs; it then goes to one shared static item.
CollectionItem& itemWithText(QList<CollectionItem>& items, const QString& text)
{
    for (CollectionItem& item : items) {
        if (item.text == text)
            return item;
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    static CollectionItem none;
    return none;
}

} // namespace

// The content mixes CR LF, CR and LF ends and has no final line end. The empty line survives as an
// item, the result comes back sorted, and only the lines beginning with "*" are ticked.
TEST(GamesList, LoadReadsEveryLineSortedAndTicksTheOwnedOnes)
{
    TempFolder app;
    app.write("GAMES.LST", "Zelda\r\n* Tetris\rAlleyway\n\r\n*Metroid II\r\nkirby");
    const GamesList::LoadResult loaded = GamesList(app.path()).load();
    EXPECT_TRUE(loaded.error.isEmpty());
    EXPECT_EQ(texts(loaded.items),
              QStringList({"", "* Tetris", "*Metroid II", "Alleyway", "kirby", "Zelda"}));
    EXPECT_EQ(ticks(loaded.items), QList<bool>({false, true, true, false, false, false}));
}

// The expected order comes from `sortedItems` on the same lines, so this checks that loading
// orders non-ASCII text exactly as the checklist does, rather than against a fixed list.
TEST(GamesList, LoadOrdersLettersOfEveryCaseAndScriptLikeTheChecklistDoes)
{
    // Case variants, accents, Greek final sigma, sharp s and a letter outside the basic plane.
    const QStringList lines = {"\u00c9clair",
                               "eclair",
                               "ECLAIR",
                               "\u00e9clair",
                               "\u03a3\u03bf\u03c6\u03af\u03b1",
                               "\u03c3\u03bf\u03c6\u03af\u03b1",
                               "Stra\u00dfe",
                               "STRASSE",
                               "\U00010400 Deseret",
                               "\U00010428 deseret",
                               "B",
                               "b",
                               "a",
                               "A",
                               "ab",
                               "Ab",
                               "aB",
                               "* b",
                               "*B"};
    QByteArray content;
    QList<CollectionItem> expected;
    for (const QString& line : lines) {
        content += line.toUtf8() + "\r\n";
        expected << collection::makeItem(line.toUtf8());
    }
    TempFolder app;
    app.write("GAMES.LST", content);
    EXPECT_EQ(texts(GamesList(app.path()).load().items), texts(collection::sortedItems(expected)));
}

// Whole items are compared, bytes included, so equal texts from different bytes must also land in
// the same places.
TEST(GamesList, LoadOrdersPlainAsciiLinesAmongOthersLikeTheChecklistDoes)
{
    // Plain ASCII lines are ordered from their bytes: punctuation between the cases of the
    // letters, prefixes, duplicates, and their place among lines that are not ASCII.
    const QList<QByteArray> lines = {"a_b",
                                     "a[b",
                                     "A[b",
                                     "aZ",
                                     "a@",
                                     "a",
                                     "Tetris",
                                     "tetris",
                                     "Tetris",
                                     "TETRIS ",
                                     "\xc9"
                                     "clair",
                                     "eclair",
                                     "Eclair",
                                     "\xff\xfe Tennis",
                                     "~",
                                     "",
                                     " ",
                                     "* Zelda",
                                     "*zelda",
                                     "Pok\xe9mon",
                                     "Pokemon"};
    QByteArray content;
    QList<CollectionItem> expected;
    for (const QByteArray& line : lines) {
        content += line + "\n";
        expected << collection::makeItem(line);
    }
    TempFolder app;
    app.write("GAMES.LST", content);
    EXPECT_EQ(GamesList(app.path()).load().items, collection::sortedItems(expected));
}

// `existingPath` gives the name as it is on disk, not the upper-case one.
TEST(GamesList, LoadFindsTheListWhateverTheCaseOfItsName)
{
    TempFolder app;
    app.write("games.lst", "* Tetris\r\n");
    const GamesList list(app.path());
    EXPECT_EQ(list.existingPath(), app.filePath("games.lst"));
    EXPECT_EQ(texts(list.load().items), QStringList({"* Tetris"}));
}

// A folder whose name only begins with the list's name must not be taken for the list. A missing
// list gives no items and no error, and the not-found message names the upper-case file.
TEST(GamesList, MissingListLoadsNothingAndReportsNothing)
{
    TempFolder app;
    app.mkdir("GAMES.LST.d");
    const GamesList list(app.path());
    EXPECT_TRUE(list.existingPath().isEmpty());
    const GamesList::LoadResult loaded = list.load();
    EXPECT_TRUE(loaded.items.isEmpty());
    EXPECT_TRUE(loaded.error.isEmpty());
    EXPECT_EQ(list.notFoundMessage(), app.path() + "/GAMES.LST file not found");
}

// Only a file counts as the list; a folder with exactly its name is ignored.
TEST(GamesList, AFolderNamedLikeTheListIsNoList)
{
    TempFolder app;
    app.mkdir("GAMES.LST");
    EXPECT_TRUE(GamesList(app.path()).existingPath().isEmpty());
    EXPECT_TRUE(GamesList(app.path()).load().items.isEmpty());
}

// The lines are already in load order with CR LF ends and no marks change, so Update must write
// back the exact bytes; any decoding that leaked into the writing would change the file.
TEST(GamesList, UnchangedLinesInAnyEncodingSurviveUpdateByteForByte)
{
    TempFolder app;
    // Latin-1, CP437 and invalid UTF-8 bytes, already in the list's order and with CR LF ends.
    const QByteArray original = "\r\n"
                                "* Pok\xe9mon Blue\r\n"
                                "*\x9a"
                                "ber\r\n"
                                "Caf\xc3\r\n"
                                "Dr. Mario \x80\xff\r\n"
                                "Tetris\r\n";
    app.write("GAMES.LST", original);
    const GamesList list(app.path());
    const GamesList::UpdateResult result = list.update(list.load().items);
    EXPECT_EQ(result.outcome, Outcome::Replaced);
    EXPECT_EQ(app.read("GAMES.LST"), original);
}

// After loading, the sorted order is "* Pokémon Blue", "*Zelda…", "Tetris …", which the index
// comments follow. Only the marks change, each line ends in CR LF, and the lines are written in
// the order passed.
TEST(GamesList, UpdateChangesOnlyTheMarksOfTheLinesWhoseTicksChanged)
{
    TempFolder app;
    app.write("GAMES.LST", "* Pok\xe9mon Blue\nTetris \x80\n*Zelda\xff\n");
    const GamesList list(app.path());
    QList<CollectionItem> items = list.load().items;
    ASSERT_EQ(items.size(), 3);
    items[0].checked = false; // "* Pokémon Blue"
    items[1].checked = false; // "*Zelda"
    items[2].checked = true;  // "Tetris"
    list.update(items);
    EXPECT_EQ(app.read("GAMES.LST"), "Pok\xe9mon Blue\r\nZelda\xff\r\n* Tetris \x80\r\n");
}

// The success message, style 64 and title are checked together. GAMES.NEW must be gone once it has
// replaced the list.
TEST(GamesList, UpdateReplacesTheListInTheListsOrderAndSaysSo)
{
    TempFolder app;
    app.write("GAMES.LST", "Zelda\r\nTetris\r\n* Alleyway\r\n");
    const GamesList list(app.path());
    QList<CollectionItem> items = list.load().items;
    itemWithText(items, "Zelda").checked = true;
    itemWithText(items, "* Alleyway").checked = false;

    const GamesList::UpdateResult result = list.update(items);
    EXPECT_EQ(result.outcome, Outcome::Replaced);
    EXPECT_EQ(result.message, app.path() + "/GAMES.LST updated");
    EXPECT_EQ(result.style, 64);
    EXPECT_EQ(result.title, "QEL (Information)");
    EXPECT_EQ(app.read("GAMES.LST"), "Alleyway\r\nTetris\r\n* Zelda\r\n");
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.NEW")));

    // Reloading shows the new marks; the new order follows "* Zelda".
    const QList<CollectionItem> reloaded = list.load().items;
    // The reload sorts again: "* Zelda" now begins with "*", which sorts before letters.
    EXPECT_EQ(texts(reloaded), QStringList({"* Zelda", "Alleyway", "Tetris"}));
    EXPECT_EQ(ticks(reloaded), QList<bool>({true, false, false}));
}

// Updating with no items still replaces the list, leaving an existing, empty file rather than
// deleting it.
TEST(GamesList, UpdateOfAnEmptyListEmptiesTheFile)
{
    TempFolder app;
    app.write("GAMES.LST", "Tetris\r\n");
    const GamesList::UpdateResult result = GamesList(app.path()).update({});
    EXPECT_EQ(result.outcome, Outcome::Replaced);
    EXPECT_EQ(result.message, app.path() + "/GAMES.LST updated");
    EXPECT_TRUE(QFileInfo(app.filePath("GAMES.LST")).exists());
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray());
}

TEST(GamesList, WithoutAListUpdateLeavesGamesNewUntilAListExistsAgain)
{
    TempFolder app;
    const GamesList list(app.path());
    CollectionItem tetris = collection::makeItem("Tetris");
    tetris.checked = true;

    const GamesList::UpdateResult first = list.update({tetris});
    EXPECT_EQ(first.outcome, Outcome::KeptAsNew);
    EXPECT_TRUE(first.message.isEmpty());
    EXPECT_EQ(app.read("GAMES.NEW"), "* Tetris\r\n");
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.LST")));

    app.write("GAMES.LST", "old\r\n");
    const GamesList::UpdateResult second = list.update({tetris, collection::makeItem("Zelda")});
    EXPECT_EQ(second.outcome, Outcome::Replaced);
    EXPECT_EQ(app.read("GAMES.LST"), "* Tetris\r\nZelda\r\n");
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.NEW")));
}

// The leftover "Games.New" serves as the working file and is gone afterwards, and "games.lst"
// keeps its lower-case name, with no upper-case copy left beside it.
TEST(GamesList, UpdateKeepsTheNamesOfFilesFoundInAnotherCase)
{
    TempFolder app;
    app.write("games.lst", "Tetris\r\n");
    app.write("Games.New", "left over\r\n");
    const GamesList list(app.path());
    EXPECT_EQ(list.update(list.load().items).outcome, Outcome::Replaced);
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files), QStringList({"games.lst"}));
    EXPECT_EQ(app.read("games.lst"), "Tetris\r\n");
}

// A folder standing at GAMES.NEW makes the write fail before the list is touched. The message
// gives the path and then a reason, with style 16 and the error title.
TEST(GamesList, AGamesNewThatCannotBeCreatedLeavesTheOldListAlone)
{
    TempFolder app;
    app.write("GAMES.LST", "* Tetris\n");
    app.mkdir("GAMES.NEW");
    const GamesList list(app.path());

    const GamesList::UpdateResult result = list.update(list.load().items);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.message.startsWith("Could not write " + app.path() + "/GAMES.NEW: "))
        << result.message.toStdString();
    EXPECT_EQ(result.style, 16);
    EXPECT_EQ(result.title, "QEL (Error)");
    EXPECT_EQ(app.read("GAMES.LST"), "* Tetris\n");
}

// Writes through the link fail with no space left. The final check requires that no link remains
// at the name GAMES.NEW.
TEST(GamesList, AFullDiskLeavesTheOldListAloneAndNoTornGamesNew)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    TempFolder app;
    app.write("GAMES.LST", "* Tetris\n");
    // Every write through this name meets a full disk.
    ASSERT_TRUE(QFile::link("/dev/full", app.filePath("GAMES.NEW")));
    const GamesList list(app.path());

    const GamesList::UpdateResult result = list.update(list.load().items);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.message.startsWith("Could not write " + app.path() + "/GAMES.NEW: "))
        << result.message.toStdString();
    EXPECT_EQ(app.read("GAMES.LST"), "* Tetris\n");
    EXPECT_FALSE(QFileInfo(app.filePath("GAMES.NEW")).isSymLink());
}

namespace {

// Runs the update helper, which drops root rights, on `folder`.
struct HelperRun {
    // Stays -1 when the helper did not finish in time or did not exit normally.
    int exitCode = -1;
    QString output;
};

// Waits up to 30 seconds. On timeout or a crash the default run is returned, so an exit code of -1
// tells those cases apart from a real failure code.
HelperRun runUpdateAsUnprivilegedUser(const QString& folder)
{
    QProcess helper;
    helper.start(QStringLiteral(QEL_COLLECTION_UPDATE_HELPER), {folder});
    HelperRun run;
    if (!helper.waitForFinished(30000) || helper.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = helper.exitCode();
    run.output = QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed();
    return run;
}

// Lets an unprivileged user reach `folder` inside the test's temporary folder.
void openUpTo(const TempFolder& root, const QString& folder, QFile::Permissions folderPermissions)
{
    // Opens the temporary root to other users for reading and traversal, with write access only
    // for the owner, so the unprivileged helper can reach the folder.
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
    QFile::setPermissions(root.path(), readable);
    QFile::setPermissions(folder, folderPermissions);
}

// Lets other users enter and list the folder but not create, remove or rename in it.
constexpr QFile::Permissions ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
// The same folder, made writable again for its owner so the test's temporary folder can be
// removed.
constexpr QFile::Permissions WritableFolder = ReadOnlyFolder | QFile::WriteOwner;
// A file anyone may write, even inside a folder they cannot change.
constexpr QFile::Permissions WorldWritableFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                 QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

} // namespace

// Creating GAMES.NEW needs write access to the folder, so the helper exits with 2 and names
// GAMES.NEW.
TEST(GamesList, AReadOnlyFolderFailsUpdateNamingGamesNew)
{
    TempFolder root;
    const QString app = root.mkdir("app");
    root.write("app/GAMES.LST", "Tetris\r\n* Zelda\r\n");
    openUpTo(root, app, ReadOnlyFolder);

    const HelperRun run = runUpdateAsUnprivilegedUser(app);
    // Permissions are restored before any check, so a failing expectation cannot leave a folder
    // that the cleanup is unable to remove.
    QFile::setPermissions(app, WritableFolder);

    EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
    EXPECT_TRUE(run.output.startsWith("Could not write " + app + "/GAMES.NEW: ")) << run.output.toStdString();
    EXPECT_EQ(root.read("app/GAMES.LST"), "Tetris\r\n* Zelda\r\n");
    EXPECT_FALSE(QFile::exists(app + "/GAMES.NEW"));
}

// GAMES.NEW already exists and may be written, so the write succeeds, but the rename needs the
// folder. GAMES.LST keeps its old bytes, and GAMES.NEW is left holding the new, sorted list.
TEST(GamesList, AListThatCannotBeReplacedStaysAsItWasAndIsNamed)
{
    TempFolder root;
    const QString app = root.mkdir("app");
    root.write("app/GAMES.LST", "Zelda\nTetris\n");
    // GAMES.NEW can be written, but the folder forbids the rename.
    root.write("app/GAMES.NEW");
    QFile::setPermissions(app + "/GAMES.NEW", WorldWritableFile);
    openUpTo(root, app, ReadOnlyFolder);

    const HelperRun run = runUpdateAsUnprivilegedUser(app);
    QFile::setPermissions(app, WritableFolder);

    EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
    EXPECT_TRUE(run.output.startsWith("Could not replace " + app + "/GAMES.LST: "))
        << run.output.toStdString();
    EXPECT_EQ(root.read("app/GAMES.LST"), "Zelda\nTetris\n");
    EXPECT_EQ(root.read("app/GAMES.NEW"), "Tetris\r\nZelda\r\n");
}

// A list that exists but cannot be read makes the helper exit with 3 and name the list, instead of
// showing an empty checklist.
TEST(GamesList, AnUnreadableListIsReportedNotShownEmpty)
{
    TempFolder root;
    const QString app = root.mkdir("app");
    const QString listPath = root.write("app/GAMES.LST", "Tetris\r\n");
    // Nobody may read it, neither the helper's user nor, without root rights, its owner.
    QFile::setPermissions(listPath, QFile::WriteOwner);
    openUpTo(root, app, WritableFolder);

    const HelperRun run = runUpdateAsUnprivilegedUser(app);
    // Readable again for the owner so the list's contents can be checked and the folder cleaned
    // up.
    QFile::setPermissions(listPath, QFile::ReadOwner | QFile::WriteOwner);

    EXPECT_EQ(run.exitCode, 3) << run.output.toStdString();
    EXPECT_TRUE(run.output.startsWith("Could not read " + listPath + ": ")) << run.output.toStdString();
    EXPECT_EQ(root.read("app/GAMES.LST"), "Tetris\r\n");
}

// An application folder named in Latin-1 (the data folder of a user whose name is not UTF-8):
// its list is found, read and replaced there, a list that is a link stays one, and GAMES.NEW
// goes once it is in place.
TEST(GamesList, AListInAFolderWhoseNameIsNotUtf8IsLoadedAndUpdated)
{
    // Runs once with GAMES.LST as a plain file and once with a lower-case link to a file
    // elsewhere.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "the list is a link" : "the list is a file");
        TempFolder home;
        // Created from raw bytes, so the folder's name is not valid UTF-8.
        const QString app = home.mkdirRaw("j\xfcrgen/QEL");
        const QByteArray list = linked ? "lists/m\xfcller.lst" : "j\xfcrgen/QEL/GAMES.LST";
        home.writeRaw(list, "Zelda\r\n* Tetris\r\n");
        if (linked) {
            // The link target is relative to the link's own folder, two levels up to "lists".
            ASSERT_EQ(::symlink("../../lists/m\xfcller.lst",
                                (fs::encodeName(home.path()) + "/j\xfcrgen/QEL/games.lst").constData()),
                      0);
        }

        const GamesList games(app);
        // Compared as encoded bytes, since the folder's name does not round-trip through UTF-8
        // text.
        ASSERT_EQ(fs::encodeName(games.existingPath()),
                  fs::encodeName(app) + (linked ? "/games.lst" : "/GAMES.LST"));
        QList<CollectionItem> items = games.load().items;
        EXPECT_EQ(texts(items), QStringList({"* Tetris", "Zelda"}));
        itemWithText(items, "Zelda").checked = true;

        EXPECT_EQ(games.update(items).outcome, Outcome::Replaced);
        // The new content reaches the file the link points to.
        EXPECT_EQ(home.readRaw(list), "* Tetris\r\n* Zelda\r\n");
        struct stat info {};
        ASSERT_EQ(::lstat((fs::encodeName(app) + (linked ? "/games.lst" : "/GAMES.LST")).constData(), &info),
                  0);
        // The link is still a link after the replace, and it is still named in lower case.
        EXPECT_EQ(S_ISLNK(info.st_mode), linked);
        EXPECT_NE(::lstat((fs::encodeName(app) + "/GAMES.NEW").constData(), &info), 0);
    }
}
