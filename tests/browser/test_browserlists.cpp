/*
 * Tests the drive and folder lists as standalone widgets, with a QSignalSpy counting their change
 * signals. The checks cover where each list starts, what it refuses, and what it shows.
 */
#include "browser/drivelist.h"
#include "browser/folderlist.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel;

TEST(DriveList, StartsOnTheDriveOfTheCurrentFolderAndRefusesUnknownOnes)
{
    DriveList drives;
    QSignalSpy changes(&drives, &DriveList::driveChanged);
    const QString root = DriveList::rootOf(QDir::currentPath());
    // The list starts on the root of the current folder's drive.
    EXPECT_EQ(drives.root(), root);
    EXPECT_TRUE(drives.drive().startsWith(root));

    EXPECT_TRUE(drives.setDrive(drives.drive()));
    EXPECT_FALSE(drives.setDrive("/no/such/drive"));
    EXPECT_EQ(drives.root(), root);
    // Setting the drive already shown, or an unknown one, emits nothing; the unknown one returns
    // false.
    EXPECT_EQ(changes.count(), 0);
}

TEST(FolderList, ListsAncestorsThenSubfoldersAndOpensOneOnDoubleClick)
{
    test::TempFolder dir;
    dir.mkdir("Roms/Sub1");
    dir.mkdir("Roms/sub2");
    dir.mkdir("Roms/.hidden"); // left out, as hidden files are in File1
    dir.write("Roms/x.gb");
    FolderList folders;
    QSignalSpy changes(&folders, &FolderList::pathChanged);
    // A path given in the wrong case resolves to the on-disk "Roms" and emits one change.
    ASSERT_TRUE(folders.setPath(dir.filePath("ROMS")));
    EXPECT_EQ(folders.path(), dir.filePath("Roms"));
    ASSERT_EQ(changes.count(), 1);

    // One row per separator plus the root. For example, "/tmp/x/Roms" has three slashes, giving
    // "/", tmp, x and Roms at rows 0 to 3, followed by Sub1 and sub2.
    const int depth = int(dir.filePath("Roms").count('/'));
    ASSERT_EQ(folders.count(), depth + 1 + 2);
    EXPECT_EQ(folders.item(0)->text(), "/");
    EXPECT_EQ(folders.item(depth)->text().trimmed(), "Roms");
    EXPECT_EQ(folders.item(depth + 1)->text().trimmed(), "Sub1");
    EXPECT_EQ(folders.item(depth + 2)->text().trimmed(), "sub2");

    folders.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&folders));
    QListWidgetItem* sub2 = folders.item(depth + 2);
    folders.scrollToItem(sub2);
    const QPoint point = folders.visualItemRect(sub2).center();
    // The single click first, so the double click lands on an already selected row.
    QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(folders.path(), dir.filePath("Roms/sub2"));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toString(), dir.filePath("Roms/sub2"));

    // The same folder again, or a file, is no change.
    EXPECT_TRUE(folders.setPath(dir.filePath("roms/SUB2")));
    EXPECT_FALSE(folders.setPath(dir.filePath("Roms/x.gb")));
    EXPECT_EQ(changes.count(), 2);

    // A hidden folder named outright (a stored path, say) still opens, and shows as the current one.
    ASSERT_TRUE(folders.setPath(dir.filePath("Roms/.hidden")));
    EXPECT_EQ(folders.item(depth + 1)->text().trimmed(), ".hidden");
}
