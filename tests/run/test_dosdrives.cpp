// The DOS drives of one run, on real files: what goes on drive D, and how what the program
// left there comes home, as an emulator of its era leaves it (writes anew, appends, renames its
// old state to a backup and writes a new one, makes files and folders of its own).
#include "run/dosdrives.h"

#include "files/filenames.h"
#include "run/dosbox.h"
#include "support/scopedenv.h"
#include "support/scopedtmpfs.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qel;

namespace {

// The game's names on drive D, as a launch's plan decides them.
dos::GameName gameNameOf(const QString& path, bool wholeNameIsStem)
{
    return dos::gameName(QFileInfo(path).fileName(), wholeNameIsStem);
}

QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

class DosDrives : public ::testing::Test {
protected:
    // The short stem of a game of that name, as the drive names it.
    static QString stemOf(const QString& longStem) { return dos::shortStem(longStem); }

    // The run folders, and what a run folder keeps.
    QStringList runs() const { return namesIn(drivesFolder); }
    QString keptIn(const QString& run, const QString& path) const
    {
        return drivesFolder + "/" + run + "/Kept/" + path;
    }

    test::TempFolder dir;
    test::ScopedEnv temporary{"TMPDIR", dir.mkdir("tmp").toLocal8Bit()};
    test::ScopedEnv state{"XDG_STATE_HOME", dir.mkdir("state").toLocal8Bit()};
    QString drivesFolder = dir.filePath("state/QEL");
    QString emulators = dir.mkdir("my emu");
    QString roms = dir.mkdir("My Roms");
};

} // namespace

TEST_F(DosDrives, TheGameIsLinkedAndItsOwnFilesCopiedUnderOneShortStem)
{
    const QString game = dir.write("My Roms/Mario Land.sgb", "ROM");
    dir.write("My Roms/Mario Land.RTS", "STATE");
    dir.write("My Roms/mario land.rt_", "BACKUP");
    dir.write("My Roms/Mario Land 2.sgb", "OTHER ROM");
    dir.write("My Roms/Mario Land.sgb.txt", "NOTES");
    const QString stem = stemOf("Mario Land");
    {
        dos::Drives drives(emulators);
        ASSERT_TRUE(drives.problem().isEmpty()) << drives.problem().toStdString();
        EXPECT_EQ(drives.addGame(game, gameNameOf(game, false)), "D:\\" + stem + ".SGB");
        EXPECT_TRUE(drives.driveC().startsWith(drivesFolder + "/qel-dos-"));
        EXPECT_EQ(QFileInfo(drives.driveC()).symLinkTarget(), emulators);
        EXPECT_EQ(namesIn(drives.driveD()), QStringList({stem + ".RTS", stem + ".RT_", stem + ".SGB"}));
        EXPECT_EQ(QFileInfo(drives.driveD() + "/" + stem + ".SGB").symLinkTarget(), game);
        EXPECT_FALSE(test::isLink(drives.driveD() + "/" + stem + ".RTS"))
            << "a copy: a rename must not lose it";
        EXPECT_EQ(test::readBytes(drives.driveD() + "/" + stem + ".RT_"), QByteArray("BACKUP"));
        ASSERT_TRUE(drives.seal());
        EXPECT_TRUE(drives.bringHome().isEmpty());
    }
    EXPECT_TRUE(runs().isEmpty()) << "the drives' folder is removed";
    EXPECT_EQ(namesIn(roms), QStringList({"Mario Land 2.sgb", "Mario Land.RTS", "Mario Land.sgb",
                                          "Mario Land.sgb.txt", "mario land.rt_"}));
    EXPECT_EQ(dir.read("My Roms/Mario Land.RTS"), QByteArray("STATE"));
}

TEST_F(DosDrives, WhatTheProgramWroteComesHomeUnderTheGamesOwnName)
{
    const QString game = dir.write("My Roms/Zelda [!].gbc", "ROM");
    dir.write("My Roms/Zelda [!].rts", "OLD STATE");
    dir.write("My Roms/Zelda [!].sav", "BATTERY");
    // the user's own link for the backup stays a link
    dir.write("elsewhere/zelda backup", "OLD BACKUP");
    QFile::link(dir.filePath("elsewhere/zelda backup"), roms + "/Zelda [!].RT_");
    const QString stem = stemOf("Zelda [!]");
    {
        dos::Drives drives(emulators);
        ASSERT_EQ(drives.addGame(game, gameNameOf(game, false)), "D:\\" + stem + ".GBC");
        ASSERT_TRUE(drives.seal());
        const QString d = drives.driveD() + "/" + stem;
        // the old state renamed to a backup and a new one written, a battery save appended, the
        // backup written anew, a new numbered state, and files and a folder of the program's own
        ASSERT_TRUE(QFile::rename(d + ".RTS", d + ".BAK"));
        test::writeBytes(d + ".RTS", "NEW STATE");
        test::appendBytes(d + ".SAV", " MORE");
        test::writeBytes(d + ".RT_", "NEW BACKUP");
        test::writeBytes(d + ".RT1", "STATE 1");
        test::writeBytes(drives.driveD() + "/SCREEN01.PCX", "PICTURE");
        QDir(drives.driveD()).mkdir("SNAP");
        test::writeBytes(drives.driveD() + "/SNAP/SHOT1.BMP", "SHOT");

        EXPECT_EQ(drives.bringHome().toStdString(), "");
    }
    EXPECT_EQ(dir.read("My Roms/Zelda [!].BAK"), QByteArray("OLD STATE")) << "the old state is kept";
    EXPECT_EQ(dir.read("My Roms/Zelda [!].rts"), QByteArray("NEW STATE"));
    EXPECT_EQ(dir.read("My Roms/Zelda [!].sav"), QByteArray("BATTERY MORE"));
    EXPECT_TRUE(test::isLink(roms + "/Zelda [!].RT_"));
    EXPECT_EQ(dir.read("elsewhere/zelda backup"), QByteArray("NEW BACKUP"));
    EXPECT_EQ(dir.read("My Roms/Zelda [!].RT1"), QByteArray("STATE 1"));
    EXPECT_EQ(dir.read("My Roms/SCREEN01.PCX"), QByteArray("PICTURE"));
    EXPECT_EQ(dir.read("My Roms/SNAP/SHOT1.BMP"), QByteArray("SHOT"));
    EXPECT_EQ(dir.read("My Roms/Zelda [!].gbc"), QByteArray("ROM"));
    EXPECT_FALSE(QFileInfo::exists(roms + "/Zelda [!].RTS")) << "the existing name's case is kept";
    EXPECT_TRUE(runs().isEmpty());
}

// A name already beside the game, in any case, or a link there, is never written: the file is
// kept under its name beside the game, and named with the folder it is kept in.
TEST_F(DosDrives, AFileWhoseNameIsTakenBesideTheGameIsKeptAndNamed)
{
    const QString game = dir.write("My Roms/Mario.gb", "ROM");
    dir.write("My Roms/GAMES.LST", "MY LIST");
    dir.write("My Roms/readme.txt", "MY README");
    dir.write("My Roms/Tetris.RTS", "TETRIS STATE");
    dir.write("elsewhere/victim", "NOT YOURS");
    QFile::link(dir.filePath("elsewhere/victim"), roms + "/SNAP0001.PCX");
    QFile::link(dir.filePath("elsewhere"), roms + "/SNAPS");
    QString message;
    {
        dos::Drives drives(emulators);
        drives.addGame(game, gameNameOf(game, false));
        ASSERT_TRUE(drives.seal());
        const QString d = drives.driveD();
        for (const char* name : {"GAMES.LST", "README.TXT", "SNAP0001.PCX", "TETRIS.RTS", "FRESH.TXT"})
            test::writeBytes(d + "/" + name, QByteArray("EMULATOR'S ") + name);
        QDir(d).mkdir("SNAPS");
        test::writeBytes(d + "/SNAPS/VICTIM", "EMULATOR'S VICTIM");
        message = drives.bringHome();
    }
    ASSERT_EQ(runs().size(), 1) << "kept";
    const QString run = runs()[0];
    EXPECT_EQ(namesIn(drivesFolder + "/" + run), QStringList({"KEPT", "Kept"})) << "the drives are gone";
    for (const char* name : {"GAMES.LST", "README.TXT", "SNAP0001.PCX", "TETRIS.RTS", "SNAPS/VICTIM"}) {
        EXPECT_TRUE(message.contains(keptIn(run, name))) << name << "\n" << message.toStdString();
        EXPECT_EQ(test::readBytes(keptIn(run, name)),
                  QByteArray("EMULATOR'S ") + QByteArray(name).replace("SNAPS/", ""))
            << "kept: " << name;
    }
    EXPECT_EQ(dir.read("My Roms/GAMES.LST"), QByteArray("MY LIST"));
    EXPECT_EQ(dir.read("My Roms/readme.txt"), QByteArray("MY README"));
    EXPECT_EQ(dir.read("My Roms/Tetris.RTS"), QByteArray("TETRIS STATE"));
    EXPECT_EQ(dir.read("elsewhere/victim"), QByteArray("NOT YOURS"));
    EXPECT_TRUE(test::isLink(roms + "/SNAP0001.PCX"));
    EXPECT_EQ(dir.read("My Roms/FRESH.TXT"), QByteArray("EMULATOR'S FRESH.TXT")) << "a free name comes home";
    EXPECT_FALSE(QFileInfo::exists(keptIn(run, "FRESH.TXT")));
}

TEST(DosHomecoming, EachFileGoesWhereTheRulesSay)
{
    const dos::GameOnDrive game{
        "Super Mario Land",
        "SUPEAB12",
        {{"SUPEAB12.GB", "Super Mario Land.gb"}, {"SUPEAB12.RTS", "Super Mario Land.rts"}}};
    const QStringList taken{"GAMES.LST", "Super Mario Land.SAV"};
    const auto freePlace = [&taken](const QString& path) -> std::optional<QString> {
        if (taken.contains(path, Qt::CaseInsensitive))
            return std::nullopt;
        return path;
    };
    const struct {
        const char* onDrive;
        bool unchanged;
        dos::Fate fate;
        const char* besideGame;
        qint64 size = 9;
        qint64 placedSize = -1;
    } cases[] = {
        {"SUPEAB12.RTS", true, dos::Fate::Stays, "", 9, 9},
        {"SUPEAB12.RTS", false, dos::Fate::Home, "Super Mario Land.rts", 9, 9},
        {"SUPEAB12.BAK", false, dos::Fate::Home, "Super Mario Land.BAK"},
        {"supeab12.rt1", false, dos::Fate::Home, "Super Mario Land.rt1"},
        {"SUPEAB12", false, dos::Fate::Home, "Super Mario Land"},
        {"SUPEAB12.SAV", false, dos::Fate::Kept, "Super Mario Land.SAV"},
        {"GAMES.LST", false, dos::Fate::Kept, "GAMES.LST"},
        {"SNAP/SUPEAB12.PCX", false, dos::Fate::Home, "SNAP/SUPEAB12.PCX"},
        {"KIVU.CFG", false, dos::Fate::Home, "KIVU.CFG"},
        // the game's own state folder, as an emulator with one per game makes it
        {"SUPEAB12/STATE.1", false, dos::Fate::Home, "Super Mario Land/STATE.1"},
        {"supeab12/SLOT/STATE.2", false, dos::Fate::Home, "Super Mario Land/SLOT/STATE.2"},
        {"SUPEAB12.X/STATE.1", false, dos::Fate::Home, "SUPEAB12.X/STATE.1"},
        // a state of the game's own that a full disk may have cut short is kept aside
        {"SUPEAB12.RTS", false, dos::Fate::Kept, "Super Mario Land.rts", 0, 9},
        {"SUPEAB12.RTS", false, dos::Fate::Kept, "Super Mario Land.rts", 8192, 9000},
        {"SUPEAB12.RTS", false, dos::Fate::Home, "Super Mario Land.rts", 8000, 9000},
        {"SUPEAB12.RTS", false, dos::Fate::Home, "Super Mario Land.rts", 12288, 8192},
        {"SUPEAB12.RTS", false, dos::Fate::Home, "Super Mario Land.rts", 0, 0},
        {"SUPEAB12.BAK", false, dos::Fate::Home, "Super Mario Land.BAK", 0, -1},
    };
    for (const auto& c : cases) {
        const QList<dos::Homecoming> plan =
            dos::planHomecoming({{c.onDrive, c.unchanged, c.size, c.placedSize}}, game, false, freePlace);
        ASSERT_EQ(plan.size(), 1);
        EXPECT_EQ(plan[0].fate, c.fate) << c.onDrive << " " << c.size;
        if (c.fate != dos::Fate::Stays) {
            EXPECT_EQ(plan[0].besideGame, QString(c.besideGame)) << c.onDrive;
        }
        EXPECT_EQ(plan[0].reason.isEmpty(), c.fate != dos::Fate::Kept) << c.onDrive;
    }
    // a run that filled its disk may have cut any file short: nothing changed comes home
    const QList<dos::Homecoming> full =
        dos::planHomecoming({{"SUPEAB12.RTS", false}, {"SUPEAB12.GB", true}}, game, true, freePlace);
    EXPECT_EQ(full[0].fate, dos::Fate::Kept);
    EXPECT_TRUE(full[0].reason.contains("full")) << full[0].reason.toStdString();
    EXPECT_EQ(full[1].fate, dos::Fate::Stays);
}

// What goes along with a game to drive D: the user's own files of its stem and its own folder;
// another user's file, a link or folder of another name, a long extension never; a neighbour
// whose stem would get the game's short stem is a twin.
TEST(DosGoingAlong, TheGamesOwnFilesAndFolderGoAlong)
{
    const QString stem = dos::shortStem("Super Mario Land");
    const dos::GameOnDrive game{"Super Mario Land", stem, {{stem + ".GB", "Super Mario Land.gb"}}};
    const QList<dos::Neighbour> neighbours = {
        {"Super Mario Land.gb", false, true, 65536},
        {"Super Mario Land.rts", false, true, 100},
        {"super mario land.SAV", false, true, 8192},
        {"Super Mario Land.RTS", false, true, 7},  // the drive's name is taken: the first wins
        {"Super Mario Land.GB", false, true, 1},   // the game's own name on the drive
        {"Super Mario Land.rt1", false, false, 5}, // another user's
        {"Super Mario Land.sgb.txt", false, true, 3},
        {"Super Mario Land.state", false, true, 3},
        {"Super Mario Land 2.rts", false, true, 3},
        {"SUPER MARIO LAND", true, true, 0},
        {"Super Mario Land", true, true, 0}, // a second folder of the name: the first wins
        {"SNAP", true, true, 0},
    };
    const dos::GoingAlong along = dos::whatGoesAlong("Super Mario Land.gb", game, neighbours);
    EXPECT_EQ(along.files, (QHash<QString, QString>{{stem + ".RTS", "Super Mario Land.rts"},
                                                    {stem + ".SAV", "super mario land.SAV"}}));
    EXPECT_EQ(along.bytes, 8292);
    EXPECT_EQ(along.ownFolder, "SUPER MARIO LAND");
    EXPECT_TRUE(along.twin.isEmpty());

    EXPECT_TRUE(
        dos::whatGoesAlong("Super Mario Land.gb", game, {{"Other", true, false, 0}}).ownFolder.isEmpty());
    EXPECT_TRUE(dos::whatGoesAlong("Super Mario Land.gb", game, {{"Super Mario Land", true, false, 0}})
                    .ownFolder.isEmpty())
        << "another user's folder";
    const QString twin = dos::shortStem("Super Mario Land") + ".sgb";
    const dos::GameOnDrive real{"Super Mario Land", dos::shortStem("Super Mario Land"), {}};
    EXPECT_EQ(dos::whatGoesAlong("Super Mario Land.gb", real, {{twin, false, true, 1}}).twin, twin);
    EXPECT_TRUE(
        dos::whatGoesAlong("Super Mario Land.gb", real, {{real.shortStem, true, true, 0}}).twin.isEmpty())
        << "a folder of the short stem's name is no twin";
}

// A game's short name depends on its own name only: the same at every launch while neighbours
// come and go, and never a neighbour's.
TEST_F(DosDrives, TheShortNameIsTheSameWhateverTheNeighbours)
{
    const QString game = dir.write("My Roms/Super Mario Land.gb", "ROM");
    const QList<QStringList> neighbourhoods = {
        {},
        {"Super Mario Land 2.gb"},
        {"Super Mario Land 2.gb", "Super Mario Land DX.gb", "SUPERMAR.GB", "Super.gb"},
        {"Super.gb"},
        {},
    };
    QString first;
    for (const QStringList& neighbours : neighbourhoods) {
        for (const QString& name : namesIn(roms)) {
            if (name != "Super Mario Land.gb")
                QFile::remove(roms + "/" + name);
        }
        for (const QString& name : neighbours)
            dir.write("My Roms/" + name, "NEIGHBOUR");
        dos::Drives drives(emulators);
        const QString name = drives.addGame(game, gameNameOf(game, false));
        ASSERT_TRUE(drives.problem().isEmpty()) << drives.problem().toStdString();
        if (first.isEmpty())
            first = name;
        EXPECT_EQ(name, first) << neighbours.join(", ").toStdString();
        for (const QString& neighbour : neighbours)
            EXPECT_NE("D:\\" + dos::shortName(neighbour), name) << neighbour.toStdString();
    }
}

TEST_F(DosDrives, AShortStemANeighbourWouldShareIsRefused)
{
    const QString game = dir.write("My Roms/Super Mario Land.gb", "ROM");
    const QString twin = dir.write("My Roms/" + stemOf("Super Mario Land") + ".sgb", "OTHER");
    dos::Drives drives(emulators);
    drives.addGame(game, gameNameOf(game, false));
    EXPECT_TRUE(drives.problem().contains(game)) << drives.problem().toStdString();
    EXPECT_TRUE(drives.problem().contains(twin)) << drives.problem().toStdString();
}

// Launched by its save state, a game is named by everything before ".RTS": "Tetris v1.1" is not
// "Tetris v1" with an extension "1", and its files are its own, never its neighbour's.
TEST_F(DosDrives, AGameNamedByItsStemKeepsEveryDotOfIt)
{
    dir.write("My Roms/Tetris v1.gb", "V1 ROM");
    dir.write("My Roms/Tetris v1.RTS", "V1 STATE");
    dir.write("My Roms/Tetris v1.1.gb", "V1.1 ROM");
    dir.write("My Roms/Tetris v1.1.RTS", "V1.1 STATE");
    dos::Drives drives(emulators);
    const QString stem = stemOf("Tetris v1.1");
    EXPECT_EQ(drives.addGame(roms + "/Tetris v1.1", gameNameOf(roms + "/Tetris v1.1", true)), "D:\\" + stem);
    EXPECT_EQ(namesIn(drives.driveD()), QStringList({stem + ".GB", stem + ".RTS"}));
    EXPECT_EQ(test::readBytes(drives.driveD() + "/" + stem + ".RTS"), QByteArray("V1.1 STATE"));
    ASSERT_TRUE(drives.seal());
    test::writeBytes(drives.driveD() + "/" + stem + ".RTS", "NEW V1.1 STATE");
    EXPECT_TRUE(drives.bringHome().isEmpty());
    EXPECT_EQ(dir.read("My Roms/Tetris v1.1.RTS"), QByteArray("NEW V1.1 STATE"));
    EXPECT_EQ(dir.read("My Roms/Tetris v1.RTS"), QByteArray("V1 STATE"));
}

// The drives live in the user's own state folder, whatever the temporary folder is: a start of
// QEL with another TMPDIR, or a boot that empties /tmp, finds a run left there.
TEST_F(DosDrives, TheDrivesLiveInTheUsersOwnStateFolder)
{
    {
        dos::Drives drives(emulators);
        ASSERT_TRUE(drives.problem().isEmpty()) << drives.problem().toStdString();
        EXPECT_TRUE(drives.driveD().startsWith(drivesFolder + "/qel-dos-")) << drives.driveD().toStdString();
        EXPECT_EQ(QFileInfo(drivesFolder).permissions() & 0x0077, 0) << "the user's alone";
    }
    {
        const test::ScopedEnv home("HOME", dir.mkdir("home").toLocal8Bit());
        const test::ScopedEnv noState("XDG_STATE_HOME", QByteArray());
        dos::Drives drives(emulators);
        EXPECT_TRUE(drives.driveD().startsWith(dir.filePath("home/.local/state/QEL/qel-dos-")))
            << drives.driveD().toStdString();
        EXPECT_EQ(QFileInfo(dir.filePath("home/.local/state")).permissions() & 0x0077, 0);
    }
    ASSERT_EQ(::chmod(fs::encodeName(drivesFolder).constData(), 0755), 0);
    dos::Drives drives(emulators);
    EXPECT_EQ(QFileInfo(drivesFolder).permissions() & 0x0077, 0) << "made the user's alone again";
    EXPECT_TRUE(namesIn(dir.filePath("tmp")).isEmpty());
}

// A state folder whose path would split DOSBox's command lines is said, never used.
TEST_F(DosDrives, AStateFolderThatWouldSplitDosBoxsCommandLinesIsSaid)
{
    const QString odd = dir.mkdir("x\nMOUNT E \"quoted\"");
    test::ScopedEnv oddState("XDG_STATE_HOME", fs::encodeName(odd));
    dos::Drives drives(emulators);
    EXPECT_TRUE(drives.problem().contains("DOSBox's command line")) << drives.problem().toStdString();
    EXPECT_TRUE(namesIn(odd).isEmpty());
}

TEST_F(DosDrives, AFolderArgumentIsTheDriveItself)
{
    dir.write("My Roms/tetris.gb", "ROM");
    dos::Drives drives(emulators);
    EXPECT_EQ(drives.addFolder(roms), QString("D:\\"));
    EXPECT_TRUE(drives.problem().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(drives.driveD() + "/tetris.gb"));
    EXPECT_TRUE(drives.seal());
    EXPECT_TRUE(drives.bringHome().isEmpty());
}

// A drive with no room for the game's files and what the program writes runs nothing: a save
// state the disk could not hold must never replace a good one. Needs root for a small tmpfs.
TEST_F(DosDrives, ADriveWithoutRoomIsSaidBeforeTheRun)
{
    const QString small = dir.mkdir("small");
    const test::ScopedTmpfs tmpfs(small, "4k");
    if (!tmpfs.mounted())
        GTEST_SKIP() << tmpfs.skipReason();
    const QString game = dir.write("My Roms/tetris.gb", "ROM");
    dir.write("My Roms/tetris.rts", "GOOD STATE");
    {
        test::ScopedEnv smallState("XDG_STATE_HOME", fs::encodeName(small));
        dos::Drives drives(emulators);
        drives.addGame(game, gameNameOf(game, false));
        EXPECT_TRUE(drives.problem().contains("no room")) << drives.problem().toStdString();
    }
    EXPECT_TRUE(namesIn(small + "/QEL").isEmpty());
    EXPECT_EQ(dir.read("My Roms/tetris.rts"), QByteArray("GOOD STATE"));
}
