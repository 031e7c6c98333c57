/*
 * Checks how a program is got ready to run under DOSBox. Names are cut to DOS 8.3 form, arguments
 * are joined into a DOS command tail or refused with a message, and the DOSBox command line mounts
 * two drives and runs the program. dos::Drives links the emulator folder as drive C and the game
 * with its same-stem files as drive D. bringBack then copies what the program wrote on D back
 * beside the game. The Drives tests check files after the Drives object is destroyed, because its
 * folder is removed at that point.
 */
#include "platform/dosbox.h"

#include "platform/filenames.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qel;

namespace {

// lstat looks at the entry itself without following it, so a link whose target is gone still
// counts as a link.
bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(fs::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// QFileInfo gives an empty string when the path is not a symbolic link, so the comparisons below
// also fail for a plain file.
QString linkTarget(const QString& path)
{
    return QFileInfo(path).symLinkTarget();
}

} // namespace

// Per the table, a short name has at most eight characters, one optional dot and at most three
// after it. Blanks, non-ASCII letters, '%' and '+' are refused, lower case passes, and an empty
// name is refused.
TEST(DosNames, AShortNameIsOneDosOpensAsItStands)
{
    const struct {
        const char* name;
        bool isShort;
    } cases[] = {
        {"KIVU.EXE", true},
        {"kivu.exe", true},
        {"Kivu", true},
        {"ROMTALLY.EXE", true},
        {"A-B_C!.COM", true},
        {"{X}~1.$$$", true},
        {"ROMTALLY1.EXE", false},
        {"KIVU.EXEC", false},
        {"KIVU EMU.EXE", false},
        {"A.B.EXE", false},
        {"KIVU.", false},
        {".EXE", false},
        {"", false},
        {"GRÖßE.EXE", false},
        {"50%.EXE", false},
        {"A+B.EXE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::isShortName(QString::fromUtf8(c.name)), c.isShort) << c.name;
}

// Only the last dot starts the extension: "MARIOL~1.SGB.txt" loses '~' and the inner dot, and
// "MARIOL1SGB" is cut to "MARIOL1S". Different games can share a result ("Mario Land" and "Mario
// Land 2" both give MARIOLAN). A name with no usable letters falls back to GAME, and every result
// must pass isShortName.
TEST(DosNames, AGameTakesTheLettersAndDigitsOfItsNameUpToEightAndThree)
{
    const struct {
        const char* longName;
        const char* shortName;
    } cases[] = {
        {"tetris.gb", "TETRIS.GB"},
        {"Mario Land.sgb", "MARIOLAN.SGB"},
        {"Mario Land 2.sgb", "MARIOLAN.SGB"},
        {"MARIOL~1.SGB.txt", "MARIOL1S.TXT"},
        {"a.b.c.gb", "ABC.GB"},
        {"Zelda [!] (E).gbc", "ZELDAE.GBC"},
        {"Größe.gb", "GRE.GB"},
        {"ポケモン.gb", "GAME.GB"},
        {"game.gbzip", "GAME.GBZ"},
        {"tetrisgb", "TETRISGB"},
        {"long_name-with-marks.cgb", "LONG_NAM.CGB"},
    };
    for (const auto& c : cases) {
        const QString name = dos::shortName(QString::fromUtf8(c.longName));
        EXPECT_EQ(name, QString::fromLatin1(c.shortName)) << c.longName;
        EXPECT_TRUE(dos::isShortName(name)) << c.longName;
    }
}

// The empty word becomes "" so it still holds its place among the arguments.
TEST(DosCommandTail, JoinsTheWordsAndQuotesOnlyThoseWithBlanks)
{
    const dos::Tail tail = dos::commandTail({"-gb", "-background", "my art.gif", "", "D:\\TETRIS.GB"});
    EXPECT_EQ(tail.text, QString("-gb -background \"my art.gif\" \"\" D:\\TETRIS.GB"));
    EXPECT_TRUE(tail.problem.isEmpty());
}

// 125 characters plus the leading blank make exactly 126. One more gives 127, and the problem text
// names both counts while the tail stays empty.
TEST(DosCommandTail, ATailLongerThanDosTakesIsRefusedNotCut)
{
    // DOS hands over 126 characters, counting the blank before the first word.
    const QString fits(125, 'x');
    EXPECT_EQ(dos::commandTail({fits}).text, fits);
    const dos::Tail tooLong = dos::commandTail({fits + "x"});
    EXPECT_TRUE(tooLong.text.isEmpty());
    EXPECT_TRUE(tooLong.problem.contains("127 characters")) << tooLong.problem.toStdString();
    EXPECT_TRUE(tooLong.problem.contains("126")) << tooLong.problem.toStdString();
}

// Redirection signs, a lone quote, non-ASCII letters and a tab are refused, and the problem names
// the word. '%', '&' and '^' pass here, and '%' is doubled later by dosboxArguments.
TEST(DosCommandTail, RefusesWhatDosCannotCarryOrDosBoxWouldRedirect)
{
    for (const char* word : {"a>b", "a<b", "a|b", "\"", "Größe.gif", "tab\there"}) {
        const dos::Tail tail = dos::commandTail({"-background", QString::fromUtf8(word)});
        EXPECT_TRUE(tail.text.isEmpty()) << word;
        EXPECT_TRUE(tail.problem.contains(QString::fromUtf8(word))) << word;
    }
    EXPECT_TRUE(dos::commandTail({"50%", "a&b", "x^y"}).problem.isEmpty());
}

// Every DOSBox command is its own -c pair, mount paths are quoted for their blanks, and '%'
// becomes "%%". Index 10 is the program line, which is just the program name when the tail is
// empty.
TEST(DosBoxArguments, MountTheDrivesRunTheProgramAndLeave)
{
    const QStringList arguments =
        dos::dosboxArguments("/tmp/q 1/C", "/tmp/q 1/D", "KIVU.EXE", "-cheat 50% D:\\TETRIS.GB");
    EXPECT_EQ(arguments, QStringList({"-noautoexec", "-c", "MOUNT C \"/tmp/q 1/C\"", "-c",
                                      "MOUNT D \"/tmp/q 1/D\"", "-c", "C:", "-c", "CD \\", "-c",
                                      "KIVU.EXE -cheat 50%% D:\\TETRIS.GB", "-c", "EXIT"}));
    EXPECT_EQ(dos::dosboxArguments("/C", "/D", "KIVU.EXE", QString())[10], QString("KIVU.EXE"));
}

// Both folder names hold a blank or mixed case, so no long path can be used on a drive as it
// stands.
class DosDrives : public ::testing::Test {
protected:
    test::TempFolder dir;
    QString emulators = dir.mkdir("my emu");
    QString roms = dir.mkdir("My Roms");
};

// Files that match the game's stem without regard to case, such as "mario land.rt_", are linked
// under MARIOLAN. "Mario Land 2.sgb" and "Mario Land.sgb.txt" have other stems and are left out.
// root is read inside the scope because the folder is gone once drives is destroyed.
TEST_F(DosDrives, TheGameAndItsOwnFilesAreLinkedUnderOneShortStem)
{
    const QString game = dir.write("My Roms/Mario Land.sgb", "ROM");
    dir.write("My Roms/Mario Land.RTS", "STATE");
    dir.write("My Roms/mario land.rt_", "BACKUP");
    dir.write("My Roms/Mario Land 2.sgb", "OTHER ROM");
    dir.write("My Roms/Mario Land.sgb.txt", "NOTES");
    QString root;
    {
        dos::Drives drives(emulators);
        ASSERT_TRUE(drives.problem().isEmpty()) << drives.problem().toStdString();
        root = QFileInfo(drives.driveC()).absolutePath();
        EXPECT_EQ(drives.addGame(game), QString("D:\\MARIOLAN.SGB"));

        EXPECT_EQ(linkTarget(drives.driveC()), emulators);
        QStringList names = QDir(drives.driveD()).entryList(QDir::Files | QDir::System);
        names.sort();
        EXPECT_EQ(names, QStringList({"MARIOLAN.RTS", "MARIOLAN.RT_", "MARIOLAN.SGB"}));
        EXPECT_EQ(linkTarget(drives.driveD() + "/MARIOLAN.SGB"), game);
        EXPECT_EQ(linkTarget(drives.driveD() + "/MARIOLAN.RT_"), roms + "/mario land.rt_");
        EXPECT_TRUE(drives.bringBack().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(root)) << "the drives' folder is removed";
    EXPECT_EQ(dir.read("My Roms/Mario Land.sgb"), QByteArray("ROM"));
    EXPECT_EQ(dir.read("My Roms/Mario Land.RTS"), QByteArray("STATE"));
}

// ZELDA.RTS is replaced instead of written through its link, so bringBack copies it onto the
// existing "Zelda [!].rts" and keeps that case. The RT_ write goes through to the user's file and
// the link stays. RT1 takes the long stem, while SCREEN01.PCX keeps its own name.
TEST_F(DosDrives, WhatTheProgramWroteOnDriveDGoesBesideTheGame)
{
    const QString game = dir.write("My Roms/Zelda [!].gbc", "ROM");
    dir.write("My Roms/Zelda [!].rts", "OLD STATE");
    // the user's own link for the backup stays a link
    dir.write("elsewhere/zelda backup", "OLD BACKUP");
    QFile::link(dir.filePath("elsewhere/zelda backup"), roms + "/Zelda [!].RT_");
    {
        dos::Drives drives(emulators);
        ASSERT_EQ(drives.addGame(game), QString("D:\\ZELDA.GBC"));
        const QString d = drives.driveD();
        // a new save state, a state the program wrote anew instead of through its link, a
        // backup written through its link, and a file of its own
        dir.write(QDir(dir.path()).relativeFilePath(d + "/ZELDA.RT1"), "STATE 1");
        QFile::remove(d + "/ZELDA.RTS");
        dir.write(QDir(dir.path()).relativeFilePath(d + "/ZELDA.RTS"), "NEW STATE");
        QFile backup(d + "/ZELDA.RT_");
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
        backup.write("NEW BACKUP");
        backup.close();
        dir.write(QDir(dir.path()).relativeFilePath(d + "/SCREEN01.PCX"), "PICTURE");

        EXPECT_TRUE(drives.bringBack().isEmpty());
    }
    EXPECT_EQ(dir.read("My Roms/Zelda [!].RT1"), QByteArray("STATE 1"));
    EXPECT_EQ(dir.read("My Roms/Zelda [!].rts"), QByteArray("NEW STATE"));
    EXPECT_FALSE(QFileInfo::exists(roms + "/Zelda [!].RTS")) << "the existing name's case is kept";
    EXPECT_TRUE(isLink(roms + "/Zelda [!].RT_"));
    EXPECT_EQ(dir.read("elsewhere/zelda backup"), QByteArray("NEW BACKUP"));
    EXPECT_EQ(dir.read("My Roms/SCREEN01.PCX"), QByteArray("PICTURE"));
    EXPECT_EQ(dir.read("My Roms/Zelda [!].gbc"), QByteArray("ROM"));
}

// A folder at the target makes the copy fail, and the one message names that path. The file stays
// on drive D, so the test removes the drives' folder itself, two levels above the kept file.
TEST_F(DosDrives, FilesThatCannotBeBroughtBackAreKeptAndNamed)
{
    const QString game = dir.write("My Roms/tetris.gb", "ROM");
    QString kept;
    {
        dos::Drives drives(emulators);
        drives.addGame(game);
        dir.write(QDir(dir.path()).relativeFilePath(drives.driveD() + "/TETRIS.RTS"), "STATE");
        // a folder stands where the state would go
        dir.mkdir("My Roms/tetris.RTS");
        const QStringList failures = drives.bringBack();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(roms + "/tetris.RTS")) << failures[0].toStdString();
        kept = drives.driveD() + "/TETRIS.RTS";
    }
    EXPECT_EQ(QFile(kept).size(), 5) << "kept for the user to rescue";
    QDir(QFileInfo(QFileInfo(kept).absolutePath()).absolutePath()).removeRecursively();
}

// A missing game still gets a short name from its long one, and nothing is linked on drive D.
TEST_F(DosDrives, AGameThatIsNotThereGetsAName)
{
    dos::Drives drives(emulators);
    EXPECT_EQ(drives.addGame(roms + "/missing game.gb"), QString("D:\\MISSINGG.GB"));
    EXPECT_TRUE(QDir(drives.driveD()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
}

// A folder argument is mounted as drive D itself, so its files keep their long names.
TEST_F(DosDrives, AFolderArgumentIsTheDriveItself)
{
    dir.write("My Roms/tetris.gb", "ROM");
    dos::Drives drives(emulators);
    EXPECT_EQ(drives.addFolder(roms), QString("D:\\"));
    EXPECT_TRUE(drives.problem().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(drives.driveD() + "/tetris.gb"));
}
