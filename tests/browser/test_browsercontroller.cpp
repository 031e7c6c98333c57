/*
 * Drives the real ROM options tab inside a started frontend, clicking and setting its widgets as a
 * user would. Each test then checks what the drive, folder and file lists, the detail texts, the
 * save-state indicators and the preview end up showing. The Browser fixture shows the window with
 * that tab in front, so mouse clicks land on laid-out rows. It also swaps the browser's popup hook
 * for one that only records requests. FolderOpens counts reads of a folder to pin down exactly
 * when the lists touch the disk.
 */
#include "browser/browsercontroller.h"
#include "browser/drivelist.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "support/folderopens.h"
#include "support/frontendfixture.h"
#include "support/listrows.h"
#include "support/pictures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace qel;

namespace {

// Turns each of the four indicators into its value followed by "on" or "off". For example, a
// checked, enabled first indicator with three cleared, disabled ones gives
// {"1on","0off","0off","0off"}, so one comparison checks both state and enablement.
QStringList indicators(const RomOptionsTab* tab)
{
    QStringList states;
    for (int n = 1; n <= 4; ++n)
        states << QString("%1%2").arg(tab->RTS(n)->value()).arg(tab->RTS(n)->isEnabled() ? "on" : "off");
    return states;
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window and its tabs are reached through the fixture, so it must be started before
        // anything below uses them.
        fixture.start();
        tab = fixture.window().romOptions();
        // Putting the tab in front matters because a file list out of sight defers its read (see
        // AListOutOfSightTakesItsFilesWhenShownOrAsked); here lists read as soon as a folder
        // opens.
        fixture.window().SSTab1()->setCurrentWidget(tab);
        fixture.window().resize(900, 700);
        fixture.window().show();
        // An ASSERT in SetUp ends the test before its body if the window is never exposed; without
        // a mapped window, row rectangles and clicks would be meaningless.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window()));
        // Right-clicks then only append the menu and the global point, in order, for the test to
        // inspect.
        fixture.frontend().browser().setMenuPopup([this](QMenu& menu, const QPoint& pos) {
            popups.append({&menu, pos});
        });
    }

    // As with any gtest ASSERT inside a helper, a failure returns only from this helper, and the
    // calling test carries on; the folder is printed to say which open failed.
    void open(const QString& folder) { ASSERT_TRUE(tab->Dir1()->setPath(folder)) << qPrintable(folder); }

    QPoint pointOf(const QString& name) { return test::pointOfName(*tab->File1(), name); }

    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton)
    {
        // Clicks go to the viewport because row positions are viewport coordinates.
        QTest::mouseClick(tab->File1()->viewport(), button, {}, pointOf(name));
    }

    test::FrontendFixture fixture;
    // gtest builds a new fixture for each test, so every test starts with an empty temporary
    // folder.
    test::TempFolder roms;
    RomOptionsTab* tab = nullptr;
    QList<QPair<QMenu*, QPoint>> popups;
};

TEST_F(Browser, OpeningAFolderReadsItOnceForBothLists)
{
    roms.write("big/Sub/inner.gb");
    roms.write("big/b.GB");
    roms.write("big/A.gb");
    roms.write("big/notes.txt");
    roms.write("big/.hidden.gb");
    test::FolderOpens counter(roms.filePath("big"));
    // Asserted so that a counter unable to watch cannot pass the count checks below by reporting
    // nothing.
    ASSERT_TRUE(counter.watching());

    open(roms.filePath("big"));
    // The subfolder, notes.txt and the dot-prefixed file are left out, and "A.gb" sorts before
    // "b.GB" despite case.
    EXPECT_EQ(tab->File1()->names(), QStringList({"A.gb", "b.GB"}));
    EXPECT_EQ(tab->Dir1()->item(tab->Dir1()->count() - 1)->text().trimmed(), "Sub");
    EXPECT_EQ(counter.opens(), 1);

    // A new file type, or a refresh, reads the folder again: the user may have changed it.
    roms.write("big/c.gb");
    tab->Ext(1)->setValue(true);
    tab->File1()->refresh();
    EXPECT_EQ(tab->File1()->names(), QStringList({"A.gb", "b.GB", "c.gb"}));
    // At least one, since the option change and the refresh may each read the folder.
    EXPECT_GE(counter.opens(), 1);
}

TEST(FileLists, ReadTheCurrentFolderOnlyWhenFirstShownOrAsked)
{
    test::TempFolder here;
    here.write("Tetris.gb");
    here.mkdir("Sub");
    const QString before = QDir::currentPath();
    // The tab is built with no folder set, so it lists the process's current folder; this is
    // restored at the end.
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    test::FolderOpens counter(here.path());
    {
        RomOptionsTab tab;
        // Constructing the tab reads nothing; the first call to names() does the read.
        EXPECT_EQ(counter.opens(), 0);
        EXPECT_EQ(tab.File1()->names(), QStringList({"Tetris.gb"}));
        EXPECT_EQ(counter.opens(), 1);
        tab.show();
        EXPECT_EQ(tab.Dir1()->item(tab.Dir1()->count() - 1)->text().trimmed(), "Sub");
        EXPECT_EQ(counter.opens(), 1); // the folder list, once shown
    }
    // Restored after the block, so the tab is destroyed first. Other tests rely on the original
    // current folder.
    QDir::setCurrent(before);
}

// A folder opened while its tab is out of sight (at start-up the last folder is restored behind
// the About tab): the file list lets the files of the folder list's read go, lists nothing until
// shown or asked, then reads the folder as it is by then, with the pattern chosen meanwhile.
TEST(FileLists, AListOutOfSightTakesItsFilesWhenShownOrAsked)
{
    test::TempFolder roms;
    roms.write("big/A.gb");
    roms.write("big/b.GB");
    roms.write("big/c.sgb");
    roms.mkdir("big/Sub");
    test::FolderOpens counter(roms.filePath("big"));
    ASSERT_TRUE(counter.watching());
    // Both orders run against one folder: showing the tab before asking, and asking while it is
    // still hidden.
    for (const bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst ? "shown, then asked" : "asked while out of sight");
        RomOptionsTab tab;
        // The menu is parented to the tab, so it is deleted with the tab at the end of each pass.
        BrowserController browser(tab, *new QMenu(&tab));
        ASSERT_TRUE(tab.Dir1()->setPath(roms.filePath("big")));
        EXPECT_EQ(counter.opens(), 1) << "the folder list's read";
        // The file list takes the folder's path at once, even though it has read nothing yet.
        EXPECT_EQ(tab.File1()->path(), roms.filePath("big"));

        roms.write("big/d.gb");
        // "*.GB" matches A.gb, b.GB and d.gb but not c.sgb. d.gb only exists after the folder
        // list's read, so seeing it proves a fresh read that used the new pattern.
        tab.File1()->setPattern("*.GB");
        EXPECT_EQ(counter.opens(), 0) << "nothing read for a list out of sight";
        if (shownFirst)
            tab.show();
        EXPECT_EQ(tab.File1()->names(), QStringList({"A.gb", "b.GB", "d.gb"}));
        EXPECT_EQ(counter.opens(), 1);
        // Removed so that the second pass starts from the same folder contents as the first.
        QFile::remove(roms.filePath("big/d.gb"));
    }
}

TEST_F(Browser, FolderChangeRefillsTheFileListAndNothingElse)
{
    roms.write("first/GAME.GB", "rom");
    roms.write("first/GAME.RTS");
    test::writePicture(roms.filePath("first/GAME.JPG"), Qt::red);
    roms.write("second/Other.gb");
    open(roms.filePath("first"));
    EXPECT_EQ(tab->File1()->path(), roms.filePath("first"));
    click("GAME.GB");

    open(roms.filePath("second"));
    EXPECT_EQ(tab->File1()->path(), roms.filePath("second"));
    EXPECT_EQ(tab->File1()->names(), QStringList({"Other.gb"}));
    // The details, indicators and preview still describe the first folder's GAME.GB: a folder
    // change refills only the file list.
    EXPECT_EQ(tab->Text1()->text(), roms.filePath("first/GAME.GB"));
    EXPECT_EQ(indicators(tab), QStringList({"1on", "0off", "0off", "0off"}));
    EXPECT_EQ(test::shownColour(tab->Image2()), QColor(Qt::red));
}

TEST_F(Browser, FoldersAreFoundWithoutRegardToCase)
{
    roms.write("Games/GB/Tetris.Gb");
    // The requested case differs from the disk's; both lists report the path in its on-disk case.
    open(roms.filePath("GAMES/gb"));
    EXPECT_EQ(tab->Dir1()->path(), roms.filePath("Games/GB"));
    EXPECT_EQ(tab->File1()->path(), roms.filePath("Games/GB"));
    EXPECT_EQ(tab->File1()->names(), QStringList({"Tetris.Gb"}));
}

TEST_F(Browser, DriveChangeShowsThatDrivesRootFolder)
{
    emit tab->Drive1()->driveChanged(QStringLiteral("/"));
    EXPECT_EQ(tab->Dir1()->path(), "/");
    EXPECT_EQ(tab->File1()->path(), "/");
    // At the root the join holds two separators in a row.
    const QString name = tab->File1()->names().value(0);
    // The root may hold no matching file. In that case nothing is clicked, and the expected path
    // is just "//".
    if (!name.isEmpty())
        click(name);
    EXPECT_EQ(fixture.frontend().window().romOptions()->selectionPath(), "//" + name);
}

TEST_F(Browser, UnreadableDriveOrVanishedFolderKeepsTheLastGoodLists)
{
    roms.write("keep/A.GB");
    roms.write("keep/B.SGB");
    const QString gone = roms.mkdir("keep/gone");
    open(roms.filePath("keep"));
    const QStringList listed = tab->File1()->names();
    const int folderRows = tab->Dir1()->count();

    // An unknown drive leaves both lists as they were, and the drive list falls back to the drive
    // holding the listed folder.
    emit tab->Drive1()->driveChanged(QStringLiteral("/no/such/drive"));
    EXPECT_EQ(tab->Dir1()->path(), roms.filePath("keep"));
    EXPECT_EQ(tab->File1()->names(), listed);
    EXPECT_EQ(tab->Drive1()->root(), DriveList::rootOf(roms.filePath("keep")));

    ASSERT_TRUE(QDir(gone).removeRecursively());
    // A folder deleted after it was listed is refused, and the previous folder stays current.
    EXPECT_FALSE(tab->Dir1()->setPath(gone));
    EXPECT_EQ(tab->Dir1()->path(), roms.filePath("keep"));

    // The listed folder itself disappears: a filter change keeps what is shown.
    ASSERT_TRUE(QDir(roms.filePath("keep")).removeRecursively());
    tab->Ext(2)->setValue(true);
    EXPECT_EQ(tab->File1()->names(), listed);
    tab->Dir1()->refresh();
    EXPECT_EQ(tab->Dir1()->path(), roms.filePath("keep"));
    // Allows one row fewer: after the refresh the removed "gone" subfolder may no longer be
    // listed.
    EXPECT_GE(tab->Dir1()->count(), folderRows - 1);
}

TEST_F(Browser, EachFileTypeOptionSetsFormatPatternAndArchiveButtons)
{
    struct Row {
        const char* format;
        const char* pattern;
        const char* toZip;
        bool toZipOn;
        bool fromZipOn;
    };
    // Indexed from option 1, so rows[i - 1] belongs to Ext(i). The ZIP row enables only FromZip,
    // and the GBZ row enables neither button.
    const Row rows[] = {
        {"Gameboy", "*.GB", "Convert GB to ZIP", true, false},
        {"Super Gameboy", "*.SGB", "Convert SGB to ZIP", true, false},
        {"Color Gameboy", "*.CGB", "Convert CGB to ZIP", true, false},
        {"Color Gameboy", "*.GBC", "Convert GBC to ZIP", true, false},
        {"Compressed", "*.ZIP", "Convert xx to ZIP", false, true},
        {"Game Format", "*.GB;*.SGB;*.CGB;*.GBC;*.ZIP;*.RTS", "Convert All to ZIP", true, false},
        {"Game Format", "*.RT*", "Convert RT* to ZIP", true, false},
        {"Screenshots", "*.JPG", "Convert JPG to ZIP", true, false},
        {"Compressed", "*.GBZ", "Convert xx to ZIP", false, false},
    };
    for (int i = 1; i <= RomOptionsTab::ExtCount; ++i) {
        const Row& want = rows[i - 1];
        // A real click, rather than setValue, so the option's own click handling runs before the
        // widgets are read.
        tab->Ext(i)->click();
        ASSERT_TRUE(tab->Ext(i)->value()) << i;
        EXPECT_EQ(tab->GBFormat()->text(), want.format) << "Ext(" << i << ")";
        EXPECT_EQ(tab->File1()->pattern(), want.pattern) << "Ext(" << i << ")";
        EXPECT_EQ(tab->ToZip()->text(), want.toZip) << "Ext(" << i << ")";
        EXPECT_EQ(tab->ToZip()->isEnabled(), want.toZipOn) << "Ext(" << i << ")";
        EXPECT_EQ(tab->FromZip()->isEnabled(), want.fromZipOn) << "Ext(" << i << ")";
    }
}

TEST_F(Browser, FiltersListFilesWithoutRegardToCase)
{
    for (const char* name : {"tetris.gb", "Tetris.Gb", "ZELDA.GB", "pok.sgb", "col.CGB", "col2.gbc",
                             "arch.zip", "save.RTS", "save.rt1", "shot.JPG", "pack.gbz", "readme.txt"})
        roms.write(name);
    // A folder whose name ends in .gb must not show up as a file.
    roms.mkdir("folder.gb");
    open(roms.path());
    // Before any option is chosen neither archives nor save states show.
    EXPECT_EQ(tab->File1()->names(),
              QStringList({"col.CGB", "col2.gbc", "pok.sgb", "Tetris.Gb", "tetris.gb", "ZELDA.GB"}));

    struct Case {
        int option;
        QStringList names;
    };
    // The "All" option lists .RTS but not .rt1, whose extension only the ".RT*" pattern of option
    // 7 matches. Expected names compare without case, with "Tetris.Gb" ahead of "tetris.gb".
    const Case cases[] = {
        {1, {"Tetris.Gb", "tetris.gb", "ZELDA.GB"}},
        {2, {"pok.sgb"}},
        {3, {"col.CGB"}},
        {4, {"col2.gbc"}},
        {5, {"arch.zip"}},
        {6, {"arch.zip", "col.CGB", "col2.gbc", "pok.sgb", "save.RTS", "Tetris.Gb", "tetris.gb", "ZELDA.GB"}},
        {7, {"save.rt1", "save.RTS"}},
        {8, {"shot.JPG"}},
        {9, {"pack.gbz"}},
    };
    for (const Case& c : cases) {
        tab->Ext(c.option)->setValue(true);
        EXPECT_EQ(tab->File1()->names(), c.names) << "Ext(" << c.option << ")";
    }
}

TEST_F(Browser, FilterChangeKeepsDetailsAndTypedFormatUntilTheNextOption)
{
    roms.write("GAME.GB", "rom");
    roms.write("GAME.RT2");
    test::writePicture(roms.filePath("GAME.JPG"), Qt::blue);
    open(roms.path());

    // With no option chosen CheckExt changes nothing.
    tab->GBFormat()->setText("Typed by hand");
    // Called directly, with no option set, to show that the typed format and the starting pattern
    // survive.
    fixture.frontend().browser().checkExt();
    EXPECT_EQ(tab->GBFormat()->text(), "Typed by hand");
    EXPECT_EQ(tab->File1()->pattern(), "*.GB;*.SGB;*.CGB;*.GBC");

    click("GAME.GB");
    // A filter change leaves the clicked file's path, indicators and preview in place.
    tab->Ext(6)->setValue(true);
    EXPECT_EQ(tab->Text1()->text(), roms.filePath("GAME.GB"));
    EXPECT_EQ(indicators(tab), QStringList({"0off", "1on", "0off", "0off"}));
    EXPECT_EQ(test::shownColour(tab->Image2()), QColor(Qt::blue));

    tab->GBFormat()->setText("Super Gameboy");
    tab->Ext(6)->setValue(true); // already chosen: no handler runs
    EXPECT_EQ(tab->GBFormat()->text(), "Super Gameboy");
    // Choosing a different option overwrites the typed format with the option's own.
    tab->Ext(1)->setValue(true);
    EXPECT_EQ(tab->GBFormat()->text(), "Gameboy");
}

TEST_F(Browser, FileClickShowsPathSizeAndLocalDate)
{
    const QString rom = roms.write("Roms/Puzzle.gb", "12345");
    QFile file(rom);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime changed(QDate(2001, 2, 3), QTime(4, 5));
    // The modification time is set by hand so that the expected date is known. The date is
    // formatted with the default locale's short format, so the check holds in any locale.
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    file.close();
    open(roms.filePath("Roms"));

    click("Puzzle.gb");
    EXPECT_EQ(tab->File1()->fileName(), "Puzzle.gb");
    EXPECT_EQ(tab->Text1()->text(), roms.filePath("Roms/Puzzle.gb"));
    // The size in bytes of the five-byte content.
    EXPECT_EQ(tab->Text2()->text(), "5");
    EXPECT_EQ(tab->Text3()->text(), QLocale().toString(changed, QLocale::ShortFormat));
    // The name field shows this fixed text whatever the file's content.
    EXPECT_EQ(tab->Text4()->text(), "Game Name (Internal)");
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

// ROMs named in Latin-1, or kept in a folder named so, show their details, preview and save
// states as any other: each file is asked for by its exact bytes.
TEST_F(Browser, FilesAndFoldersWhoseNamesAreNotUtf8ShowTheirDetailsAndPreview)
{
    // The first case has an odd ROM name in a plainly named folder; the second has plain names
    // inside an oddly named folder.
    const struct {
        const char* name;
        QByteArray folder;
        QByteArray rom;
        QByteArray picture;
        QByteArray state;
    } cases[] = {
        {"a name in Latin-1", "utf8 caf\xc3\xa9", "pok\xe9mon.gb", "POK\xe9MON.JPG", "pok\xe9mon.rt2"},
        {"in a folder named in Latin-1", "caf\xe9", "Tetris.gb", "tetris.jpg", "TETRIS.RT2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // writeRaw takes raw bytes. Before.gb is clicked first so that the later click must
        // visibly change the details and turn the preview from blue to red.
        const QString before = roms.writeRaw(c.folder + "/Before.gb", "before");
        const QString rom = roms.writeRaw(c.folder + '/' + c.rom, "12345678");
        roms.writeRaw(c.folder + '/' + c.state);
        const QString folder = fs::folderOf(rom);
        test::writePicture(folder + "/Before.jpg", Qt::blue);
        test::writePicture(folder + '/' + fs::decodeName(c.picture), Qt::red);
        const QDateTime changed(QDate(2001, 2, 3), QTime(4, 5));
        // UTIME_OMIT leaves the access time alone, and only the modification time is set. The path
        // is passed as the encoded bytes, as the file was created.
        const timespec times[2] = {{0, UTIME_OMIT}, {changed.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, fs::encodeName(rom).constData(), times, 0), 0);
        open(folder);
        click("Before.gb");
        ASSERT_EQ(tab->Text1()->text(), before);
        ASSERT_EQ(test::shownColour(tab->Image2()), QColor(Qt::blue));

        click(fs::nameOf(rom));
        // The paths are compared as encoded bytes, which keeps the check at the level of the exact
        // bytes on disk.
        EXPECT_EQ(fs::encodeName(tab->Text1()->text()), fs::encodeName(rom));
        EXPECT_EQ(tab->Text2()->text(), "8");
        EXPECT_EQ(tab->Text3()->text(), QLocale().toString(changed, QLocale::ShortFormat));
        EXPECT_EQ(test::shownColour(tab->Image2()), QColor(Qt::red));
        EXPECT_EQ(indicators(tab), QStringList({"0off", "1on", "0off", "0off"}));
    }
}

TEST_F(Browser, SaveStatesAndPreviewAreFoundWithoutRegardToCase)
{
    roms.write("Mario.Gb");
    roms.write("mario.rts");
    roms.write("MARIO.Rt3");
    // A name with a further suffix after .RT4 is not a save state, so the fourth indicator stays
    // off.
    roms.write("MARIO.RT4.bak");
    test::writePicture(roms.filePath("MARIO.jpg"), Qt::red);
    roms.write("Solo.GB");
    roms.write("SOLO.RT1");
    open(roms.path());

    click("Mario.Gb");
    // Lowercase .rts and mixed-case .Rt3 are both found. The first indicator lights for .RTS here
    // and for .RT1 in Solo's case.
    EXPECT_EQ(indicators(tab), QStringList({"1on", "0off", "1on", "0off"}));
    EXPECT_EQ(test::shownColour(tab->Image2()), QColor(Qt::red));

    // The next file starts from cleared indicators and an empty preview.
    click("Solo.GB");
    EXPECT_EQ(indicators(tab), QStringList({"1on", "0off", "0off", "0off"}));
    EXPECT_FALSE(tab->Image2()->hasPicture());
}

TEST_F(Browser, UnreadablePictureEmptiesThePreviewQuietly)
{
    roms.write("good.gb");
    test::writePicture(roms.filePath("good.jpg"), Qt::blue);
    roms.write("bad.gb");
    roms.write("BAD.JPG", "not a picture");
    open(roms.path());

    click("good.gb");
    ASSERT_EQ(test::shownColour(tab->Image2()), QColor(Qt::blue));
    // The earlier blue picture does not linger, and the broken file raises no message.
    click("bad.gb");
    EXPECT_FALSE(tab->Image2()->hasPicture());
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

TEST_F(Browser, ALowerCaseJpgEntryPreviewsItself)
{
    test::writePicture(roms.filePath("game.jpg"), Qt::red);
    test::writePicture(roms.filePath("GAME.JPG"), Qt::blue);
    roms.write("broken.jpg", "garbage");
    open(roms.path());
    tab->Ext(8)->setValue(true);
    // The two pictures differ only in case, so each click must show its own colour. A lowercase
    // .jpg previews itself.
    ASSERT_EQ(tab->File1()->names(), QStringList({"broken.jpg", "GAME.JPG", "game.jpg"}));

    click("game.jpg");
    EXPECT_EQ(test::shownColour(tab->Image2()), QColor(Qt::red));
    click("GAME.JPG");
    EXPECT_EQ(test::shownColour(tab->Image2()), QColor(Qt::blue));
    click("broken.jpg");
    EXPECT_FALSE(tab->Image2()->hasPicture());
}

TEST_F(Browser, VanishedFileKeepsDetailsButClearsIndicatorsAndPreview)
{
    roms.write("KEPT.GB", "abc");
    roms.write("KEPT.RTS");
    test::writePicture(roms.filePath("KEPT.JPG"), Qt::red);
    const QString gone = roms.write("GONE.GB", "x");
    open(roms.path());
    click("KEPT.GB");
    const QString date = tab->Text3()->text();

    ASSERT_TRUE(QFile::remove(gone));
    // A vanished file leaves path, size and date from KEPT.GB but clears indicators and preview.
    click("GONE.GB");
    EXPECT_EQ(tab->Text1()->text(), roms.filePath("KEPT.GB"));
    EXPECT_EQ(tab->Text2()->text(), "3");
    EXPECT_EQ(tab->Text3()->text(), date);
    EXPECT_EQ(indicators(tab), QStringList({"0off", "0off", "0off", "0off"}));
    EXPECT_FALSE(tab->Image2()->hasPicture());
}

TEST_F(Browser, RightButtonOpensTheMenuAtThePointerWithoutSelecting)
{
    roms.write("A.GB");
    roms.write("B.GB");
    open(roms.path());

    const QPoint onB = pointOf("B.GB");
    // A right press before any selection asks for the mnuRC menu at the global pointer position
    // and selects nothing.
    QTest::mousePress(tab->File1()->viewport(), Qt::RightButton, {}, onB);
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0].first, fixture.window().mnuRC());
    EXPECT_EQ(popups[0].second, tab->File1()->viewport()->mapToGlobal(onB));
    EXPECT_EQ(tab->File1()->fileName(), "");

    click("A.GB");
    QTest::mousePress(tab->File1()->viewport(), Qt::RightButton, {}, onB);
    EXPECT_EQ(popups.size(), 2);
    // The right press on B leaves A selected.
    EXPECT_EQ(tab->File1()->fileName(), "A.GB");

    // Other buttons ask for no menu.
    QTest::mousePress(tab->File1()->viewport(), Qt::MiddleButton, {}, onB);
    EXPECT_EQ(popups.size(), 2);
}

} // namespace
