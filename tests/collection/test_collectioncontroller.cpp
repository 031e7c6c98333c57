/*
 * Tests the collection panel: CollectionController ties the games tab's Load, Update, Edit,
 * Refresh and Sort buttons to GAMES.LST in a temporary application folder. A fake message box and
 * a fake desktop record dialogs and file hand-offs. Load shows each line sorted without regard to
 * case, ticked when it starts with "*". Update writes the lines in that shown order, adding "* "
 * to ticked lines and dropping the mark from unticked ones, with all other bytes untouched. Update
 * asks before overwriting a list changed since the load, refuses after a failed read, and writes
 * GAMES.NEW when GAMES.LST is gone.
 */
#include "collection/checklistmodel.h"
#include "collection/collectioncontroller.h"
#include "collection/gamestab.h"
#include "support/fakedesktop.h"
#include "support/fakemessagebox.h"
#include "support/qstringprinter.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

using namespace qel;
using namespace qel::test;

namespace {

class CollectionControllerTest : public ::testing::Test {
protected:
    // panel is declared last, so app, tab, messages and desktop are constructed before they are
    // handed to it. Declaring it earlier would hand it unconstructed members.
    CollectionControllerTest() : panel(tab, messages, desktop, app.path()) {}

    ChecklistModel& list() { return *tab.checklist(); }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The list as the user sees it: a tick mark and the text of each item.
    QStringList shown()
    {
        QStringList lines;
        for (int i = 0; i < list().rowCount(); ++i) {
            const QModelIndex item = list().index(i);
            // One line per row: "[x] " for a checked item, "[ ] " otherwise, then the display
            // text. An empty game line shows as "[ ] ".
            lines << (item.data(Qt::CheckStateRole) == Qt::Checked ? "[x] " : "[ ] ") +
                         item.data().toString();
        }
        return lines;
    }
    QModelIndex find(const QString& text)
    {
        const QModelIndexList found =
            list().match(list().index(0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
    void tick(const QString& text, bool on)
    {
        const QModelIndex item = find(text);
        // The ASSERT returns only from this helper, but it still marks the test failed and names
        // the missing text.
        ASSERT_TRUE(item.isValid()) << text.toStdString();
        // Sets the tick through the model's setData, as the view does for a user's click.
        list().setData(item, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    TempFolder app;
    GamesTab tab;
    FakeMessageBox messages;
    FakeDesktop desktop;
    CollectionController panel;
};

TEST_F(CollectionControllerTest, LoadShowsEveryLineSortedAndTicksTheOwnedOnes)
{
    // Lines end in CRLF, LF or CR, "\r\r" leaves an empty line, and the last line has no end. The
    // shown order puts the empty line first, then the "*" lines ("* Zelda" before "*Mario", since
    // a space sorts before a letter), then names without regard to case, so "balloon kid" precedes
    // "Tetris".
    app.write("GAMES.LST", "Tetris\r\n* Zelda\n*Mario\r\rballoon kid\r\nAlleyway");
    click(tab.LoadInv());
    EXPECT_EQ(shown(), QStringList({"[ ] ", "[x] * Zelda", "[x] *Mario", "[ ] Alleyway", "[ ] balloon kid",
                                    "[ ] Tetris"}));
    EXPECT_TRUE(messages.shown().isEmpty());
    // The user can tick items; the list stays sorted.
    EXPECT_TRUE(list().flags(list().index(3)) & Qt::ItemIsUserCheckable);
    tick("Tetris", true);
    EXPECT_EQ(shown(), QStringList({"[ ] ", "[x] * Zelda", "[x] *Mario", "[ ] Alleyway", "[ ] balloon kid",
                                    "[x] Tetris"}));
}

TEST_F(CollectionControllerTest, KeysMoveTheSelectionAndTickTheSelectedGame)
{
    app.write("GAMES.LST", "Tetris\r\n* Zelda\r\nAlleyway\r\n");
    click(tab.LoadInv());
    // The tab is shown and exposed so the view can take focus and key events.
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QListView* view = tab.List1();
    view->setFocus();
    view->setCurrentIndex(list().index(0));

    // The rows are "* Zelda", "Alleyway" and "Tetris". Down from row 0 reaches Alleyway, which
    // Space ticks. Up returns to "* Zelda", which Space unticks. End moves to Tetris without
    // ticking it.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().data().toString(), "Alleyway");
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->currentIndex().data().toString(), "* Zelda");
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->currentIndex().data().toString(), "Tetris");

    EXPECT_EQ(shown(), QStringList({"[ ] * Zelda", "[x] Alleyway", "[ ] Tetris"}));
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(CollectionControllerTest, LoadWithoutAListEmptiesTheChecklistQuietly)
{
    app.write("GAMES.LST", "Tetris\r\n");
    click(tab.LoadInv());
    ASSERT_EQ(list().rowCount(), 1);
    // The file is removed between two loads; the second load empties the list and shows no
    // message.
    QFile::remove(app.filePath("GAMES.LST"));
    click(tab.LoadInv());
    EXPECT_EQ(list().rowCount(), 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(CollectionControllerTest, LoadFindsTheListWhateverTheCaseOfItsName)
{
    app.write("games.lst", "Tetris\r\n");
    // A lower-case file name is still found.
    click(tab.LoadInv());
    EXPECT_EQ(shown(), QStringList({"[ ] Tetris"}));
}

TEST_F(CollectionControllerTest, UpdateWritesTheMarksInListOrderAndReports)
{
    app.write("GAMES.LST", "Tetris\r\n* Zelda\r\n*Mario\r\n\r\nQix\r\n* Kirby\r\n");
    click(tab.LoadInv());
    tick("Tetris", true);
    tick("* Zelda", false);
    tick("*Mario", false);
    tick("", true);
    click(tab.SaveInv());

    // Written in the shown, sorted order rather than the file's. The ticked empty line becomes "*
    // " and Kirby keeps its mark. Zelda and Mario lose "* " and "*" respectively, Qix is unchanged
    // and Tetris gains "* ". Every line ends in CRLF.
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray("* \r\n"
                                                "* Kirby\r\n"
                                                "Zelda\r\n"
                                                "Mario\r\n"
                                                "Qix\r\n"
                                                "* Tetris\r\n"));
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.NEW")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, app.path() + "/GAMES.LST updated");
    EXPECT_EQ(messages.shown()[0].style, 64);
    EXPECT_EQ(messages.shown()[0].title, "QEL (Information)");
    // Items keep their texts and ticks until the next load.
    EXPECT_EQ(shown(),
              QStringList({"[x] ", "[x] * Kirby", "[ ] * Zelda", "[ ] *Mario", "[ ] Qix", "[x] Tetris"}));

    // A second Update without loading writes the same: a mark is never doubled.
    click(tab.SaveInv());
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray("* \r\n* Kirby\r\nZelda\r\nMario\r\nQix\r\n* Tetris\r\n"));

    // Loading again shows what the file now says.
    click(tab.LoadInv());
    // After the reload, "* " shows as ticked, and Mario, Qix and Zelda are plain.
    EXPECT_EQ(shown(),
              QStringList({"[x] * ", "[x] * Kirby", "[x] * Tetris", "[ ] Mario", "[ ] Qix", "[ ] Zelda"}));
}

TEST_F(CollectionControllerTest, UnchangedLinesGoBackByteForByteWhateverTheirEncoding)
{
    const QByteArray latin1 = "Pok\xe9mon Rot";
    const QByteArray broken = "\xff\xfe Tennis";
    app.write("GAMES.LST", latin1 + "\r\n* " + broken + "\r\n");
    click(tab.LoadInv());
    ASSERT_EQ(list().rowCount(), 2);
    click(tab.SaveInv());
    const QByteArray written = app.read("GAMES.LST");
    EXPECT_TRUE(written.contains(latin1 + "\r\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("* " + broken + "\r\n")) << written.toStdString();
    // The two lines, plus 2 bytes for the first CRLF and 4 for "* " and the second CRLF: no byte
    // was changed or added.
    EXPECT_EQ(written.size(), latin1.size() + broken.size() + 2 + 4);
}

// A games list from a Windows collection (Windows-1252) is shown right and goes back byte for
// byte after an Update that ticks a game.
TEST_F(CollectionControllerTest, AWindowsListIsShownRightAndWrittenBackByteForByte)
{
    const QByteArray windows = "* Pok\xe9mon Rot\r\nDonkey Kong \x96 \x93"
                               "Classic\x94\r\nTetris\r\n";
    app.write("GAMES.LST", windows);
    click(tab.LoadInv());
    // Decoded as Windows-1252: 0xE9 shows as é, 0x96 as an en dash, and 0x93 and 0x94 as curly
    // quotes.
    EXPECT_EQ(shown(),
              QStringList({QStringLiteral("[x] * Pok\u00e9mon Rot"),
                           QStringLiteral("[ ] Donkey Kong \u2013 \u201cClassic\u201d"), "[ ] Tetris"}));
    tick("Tetris", true);
    click(tab.SaveInv());
    // Only the Tetris line changes; the other lines keep their original bytes.
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray("* Pok\xe9mon Rot\r\nDonkey Kong \x96 \x93"
                                                "Classic\x94\r\n* Tetris\r\n"));
    // Ticked and unticked again: the bytes the tick leaves alone are the file's own.
    tick("Tetris", false);
    click(tab.SaveInv());
    // Unticking restores "Tetris", and the file is byte-identical to the original.
    EXPECT_EQ(app.read("GAMES.LST"), windows);
}

TEST_F(CollectionControllerTest, TheComposedListIsTheItemsComposedLineByLine)
{
    // Eight lines, the last without an end. The empty line and the lone "*" are items too.
    app.write("GAMES.LST", "Tetris\r\n* Zelda\r\n*Mario\r\n*\r\n\r\nPok\xe9mon\r\n* \xff\xfe Tennis\r\nQix");
    click(tab.LoadInv());
    for (const char* game : {"Tetris", "* Zelda", "*", ""})
        tick(QString::fromLatin1(game), QByteArray(game) == "Tetris" || QByteArray(game).isEmpty());
    tick(QStringLiteral("Pok\u00e9mon"), true);

    // The model's composed text is exactly composeGamesList applied to its items.
    EXPECT_EQ(list().composedList(), collection::composeGamesList(list().items()));
    // Eight CRLFs, one per item, including Qix, which had none in the file.
    EXPECT_EQ(list().composedList().count("\r\n"), 8);
}

TEST_F(CollectionControllerTest, UpdateWithoutAListKeepsTheNewFileAndSaysNothing)
{
    app.write("GAMES.LST", "Tetris\r\n");
    click(tab.LoadInv());
    // The list vanishes after the load, so Update has nothing to replace.
    QFile::remove(app.filePath("GAMES.LST"));
    tick("Tetris", true);
    click(tab.SaveInv());
    // The composed list is kept as GAMES.NEW, GAMES.LST is not recreated, and no message is shown.
    EXPECT_EQ(app.read("GAMES.NEW"), QByteArray("* Tetris\r\n"));
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.LST")));
    EXPECT_TRUE(messages.shown().isEmpty());

    // A list put back as it was loaded is replaced by the next Update.
    app.write("GAMES.LST", "Tetris\r\n");
    click(tab.SaveInv());
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray("* Tetris\r\n"));
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.NEW")));
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_F(CollectionControllerTest, AListEditedElsewhereIsNeverWrittenOverAndLoadsAgainKeepingTheTicks)
{
    app.write("GAMES.LST", "Tetris\r\n* Zelda\r\nQix\r\n");
    click(tab.LoadInv());
    tick("Tetris", true);
    tick("* Zelda", false);
    tick("Qix", true);
    // Edit opens the list in another program, which adds games and drops one.
    const QByteArray edited = "Tetris\r\n* Zelda\r\nAlleyway\r\nBalloon Kid\r\n";
    // Changed after the load: Alleyway and Balloon Kid are added and Qix is dropped.
    app.write("GAMES.LST", edited);

    // Cancel: nothing is written and the ticks stay.
    messages.answerNext(AnswerCancel);
    click(tab.SaveInv());
    EXPECT_EQ(app.read("GAMES.LST"), edited);
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.NEW")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(app.path() + "/GAMES.LST was changed by another program"))
        << messages.shown()[0].text.toStdString();
    EXPECT_EQ(messages.shown()[0].style, MessageStyle::WarningOkCancel);
    EXPECT_EQ(shown(), QStringList({"[ ] * Zelda", "[x] Qix", "[x] Tetris"}));

    // OK: the changed file is loaded, the ticks made here are set again, and the one whose game
    // is gone is said. Still nothing is written.
    messages.answerNext(AnswerOk);
    // OK reloads the edited file and puts each tick made here back on the game with the same text:
    // Tetris ticked, "* Zelda" unticked. Qix is gone, so the third message names it, indented by
    // four spaces.
    click(tab.SaveInv());
    EXPECT_EQ(app.read("GAMES.LST"), edited);
    EXPECT_EQ(shown(), QStringList({"[ ] * Zelda", "[ ] Alleyway", "[ ] Balloon Kid", "[x] Tetris"}));
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_TRUE(messages.shown()[2].text.contains("    Qix")) << messages.shown()[2].text.toStdString();
    EXPECT_EQ(messages.shown()[2].style, MessageStyle::Information);

    // The next Update writes the other program's games with the ticks made here.
    click(tab.SaveInv());
    // Written without a question, in shown order: "* Zelda" loses its mark and Tetris gains one.
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray("Zelda\r\nAlleyway\r\nBalloon Kid\r\n* Tetris\r\n"));
    ASSERT_EQ(messages.shown().size(), 4);
    EXPECT_EQ(messages.shown()[3].text, app.path() + "/GAMES.LST updated");

    // What Update wrote itself is no outside edit: a second Update needs no question.
    tick("Alleyway", true);
    // The file Update wrote counts as the loaded state, so this Update writes without a warning.
    click(tab.SaveInv());
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray("Zelda\r\n* Alleyway\r\nBalloon Kid\r\n* Tetris\r\n"));
    ASSERT_EQ(messages.shown().size(), 5);
    EXPECT_EQ(messages.shown()[4].style, MessageStyle::Information);
}

// The list loaded at start-up (ShowCollection of lines read beforehand) is remembered as well: the
// usual way in is start, Edit, add games in the editor, tick a game here, Update.
TEST_F(CollectionControllerTest, AListLoadedAtStartAndEditedElsewhereIsNeverWrittenOver)
{
    app.write("GAMES.LST", "Tetris\r\n");
    // The list is shown from lines read beforehand, bypassing the Load button; the empty return
    // means it was shown.
    ASSERT_EQ(ShowCollection(list(), panel.gamesList(), panel.gamesList().loadLines()), QString());
    // Edit hands GAMES.LST to the desktop, and the fake records the path.
    click(tab.EditInv());
    ASSERT_EQ(desktop.files, QStringList{app.filePath("GAMES.LST")});
    app.write("GAMES.LST", "Tetris\r\nQix\r\n");
    tick("Tetris", true);
    // The change made while the file was handed to the editor is detected, and Cancel keeps the
    // file.
    messages.answerNext(AnswerCancel);
    click(tab.SaveInv());
    EXPECT_EQ(app.read("GAMES.LST"), "Tetris\r\nQix\r\n");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, "QEL (Warning)");
}

TEST_F(CollectionControllerTest, AListMadeElsewhereAfterAnEmptyLoadIsNeverWrittenOver)
{
    // A load with no GAMES.LST still records its absence, so a file made later counts as changed.
    click(tab.LoadInv());
    app.write("GAMES.LST", "Tetris\r\n");
    messages.answerNext(AnswerCancel);
    click(tab.SaveInv());
    EXPECT_EQ(app.read("GAMES.LST"), "Tetris\r\n");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].style, MessageStyle::WarningOkCancel);
}

// Clicks a button as an unprivileged user would: root may read any file.
void clickWithoutPrivileges(QPushButton* button)
{
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    // Only under root, the effective ids drop to the nobody ids. The group goes first, since once
    // the user id is no longer root the group id cannot be changed. A run that is not root clicks
    // as it is.
    ASSERT_TRUE(!root || (::setegid(nobody) == 0 && ::seteuid(nobody) == 0));
    QTest::mouseClick(button, Qt::LeftButton);
    // The user id goes back to root before the group id, because only root may set the group id
    // back.
    ASSERT_TRUE(!root || (::seteuid(0) == 0 && ::setegid(0) == 0));
}

TEST_F(CollectionControllerTest, AListThatCouldNotBeReadIsNeverReplacedByTheEmptyListShown)
{
    const QString path = app.write("GAMES.LST", "* Tetris\r\nZelda\r\n");
    // The owner keeps full rights and others may list and enter the folder, so the nobody ids
    // reach the file. The file itself has only owner write, so neither the owner nor others may
    // read it.
    QFile::setPermissions(app.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(path, QFile::WriteOwner);
    clickWithoutPrivileges(tab.LoadInv());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("Could not read " + path));
    // The failed read is reported and leaves the list empty.
    EXPECT_EQ(list().rowCount(), 0);

    // Readable again, but the list shown is still not the file's: Update refuses, naming it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Update refuses because the list shown is not the file's contents.
    click(tab.SaveInv());
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown()[1].text.startsWith(path + " could not be read"));
    EXPECT_EQ(messages.shown()[1].style, 16);
    EXPECT_EQ(messages.shown()[1].title, "QEL (Error)");
    // The file is unchanged and no GAMES.NEW was written.
    EXPECT_EQ(app.read("GAMES.LST"), "* Tetris\r\nZelda\r\n");
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.NEW")));

    // A load that reads it lifts the refusal.
    click(tab.LoadInv());
    tick("Zelda", true);
    click(tab.SaveInv());
    EXPECT_EQ(app.read("GAMES.LST"), "* Tetris\r\n* Zelda\r\n");
}

TEST_F(CollectionControllerTest, AListThatIsALinkStaysALinkAndItsTargetIsUpdated)
{
    TempFolder synced;
    const QString target = synced.write("my games.txt", "Tetris\r\n");
    // GAMES.LST becomes a symlink to a file in another folder whose name has a space.
    ASSERT_TRUE(QFile::link(target, app.filePath("GAMES.LST")));
    click(tab.LoadInv());
    tick("Tetris", true);
    click(tab.SaveInv());

    // The link still points at the same target, and the target holds the new contents.
    EXPECT_EQ(QFileInfo(app.filePath("GAMES.LST")).symLinkTarget(), target);
    EXPECT_EQ(synced.read("my games.txt"), "* Tetris\r\n");
    EXPECT_FALSE(QFile::exists(app.filePath("GAMES.NEW")));
    // Nothing else, not even a hidden file, is left beside the target.
    EXPECT_EQ(QDir(synced.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"my games.txt"});
    ASSERT_EQ(messages.shown().size(), 1);
    // The message names GAMES.LST, not the link's target.
    EXPECT_EQ(messages.shown()[0].text, app.path() + "/GAMES.LST updated");
}

TEST_F(CollectionControllerTest, UpdateOfAnEmptyListEmptiesTheFile)
{
    app.write("GAMES.LST", "");
    click(tab.LoadInv());
    ASSERT_EQ(list().rowCount(), 0);
    click(tab.SaveInv());
    // Writes an empty file and still reports the update.
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, app.path() + "/GAMES.LST updated");
}

TEST_F(CollectionControllerTest, EditOpensTheListWithoutWaiting)
{
    app.write("Games.Lst", "Tetris\r\n");
    click(tab.EditInv());
    // The file is found without regard to case and handed over under its name on disk.
    EXPECT_EQ(desktop.files, QStringList({app.path() + "/Games.Lst"}));
    EXPECT_TRUE(messages.shown().isEmpty());
    // The list is not reloaded by Edit.
    EXPECT_EQ(list().rowCount(), 0);
}

TEST_F(CollectionControllerTest, EditWithNoTextEditorSetSaysWhatWouldOpenTheList)
{
    app.write("GAMES.LST", "Tetris\r\n");
    // The fake desktop now refuses hand-offs, as when no program is set for text files.
    desktop.takesHandOffs = false;
    click(tab.EditInv());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text,
              "No program is set to edit text files, so " + app.path() +
                  "/GAMES.LST could not be opened. Install xdg-utils and a text editor.");
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_EQ(messages.shown()[0].title, "QEL (Error)");
}

TEST_F(CollectionControllerTest, EditWithoutAListSaysSoAndOpensNothing)
{
    // With no file, nothing is handed over, and the message names the expected GAMES.LST.
    click(tab.EditInv());
    EXPECT_TRUE(desktop.files.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, app.path() + "/GAMES.LST file not found");
    EXPECT_EQ(messages.shown()[0].style, 16);
    EXPECT_EQ(messages.shown()[0].title, "QEL (Error)");
}

TEST_F(CollectionControllerTest, RefreshAndSortChangeNothing)
{
    app.write("GAMES.LST", "b\r\na\r\n");
    click(tab.LoadInv());
    tick("b", true);
    const QStringList before = shown();
    click(tab.RefInv());
    click(tab.SortInv());
    // Neither Refresh nor Sort changes the list shown or the file, and neither shows a message.
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(app.read("GAMES.LST"), QByteArray("b\r\na\r\n"));
    EXPECT_TRUE(messages.shown().isEmpty());
    // Print stays disabled.
    EXPECT_FALSE(tab.PrintInv()->isEnabled());
}

} // namespace
