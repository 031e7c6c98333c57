// DOS runs around the paths a run normally takes: QEL killed while its DOSBox plays on, a game
// folder that is away or was swapped, files another local user planted beside the game, a disk
// that cut a save short, and run folders that are not what they should be. Real files, real
// child processes, and, as root, files of another user.
#include "run/dosdrives.h"
#include "run/gamefolder.h"
#include "run/leftruns.h"

#include "files/fileaccess.h"
#include "files/filenames.h"
#include "run/dosbox.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qel;

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool isRoot()
{
    return ::geteuid() == 0;
}

// Waits until the process has ended: gone, or a zombie that holds no file any more (its parent
// ended, and whoever took it over may not reap it).
void waitUntilEnded(pid_t pid)
{
    for (int i = 0; i < 10000; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return;
        const QByteArray text = stat.readAll();
        if (text.mid(text.lastIndexOf(')') + 2, 1) == "Z")
            return;
        ::usleep(1000);
    }
    FAIL() << "process " << pid << " did not end";
}

class LeftRuns : public ::testing::Test {
protected:
    QString gamePath() const { return roms + "/Super Mario Land.gb"; }
    QString onDrive(const QString& root, const QString& extension) const
    {
        return root + "/D/" + dos::shortStem("Super Mario Land") + extension;
    }
    // The game's file of that extension on drive D, by its short name.
    static QString inDrive(const QString& driveD, const QString& extension)
    {
        return driveD + "/" + dos::shortStem("Super Mario Land") + extension;
    }
    QStringList runs() const { return namesIn(drivesFolder); }
    QString onlyRun() const { return drivesFolder + "/" + runs().value(0); }

    // A run of the game whose program does `play` on drive D; its files are brought home, and
    // what was said comes back.
    QString playAndBringHome(const std::function<void(const QString& driveD)>& play)
    {
        dos::Drives drives(emulators);
        drives.addGame(gamePath(), dos::gameName("Super Mario Land.gb", false));
        EXPECT_TRUE(drives.seal()) << drives.problem().toStdString();
        play(drives.driveD());
        return drives.bringHome();
    }

    // A QEL killed in the middle of a run: the drives are made and sealed, the program does
    // `play`, and the process ends without a word. With `keepAlive`, a program it started keeps
    // the run's lock, as DOSBox does, until the test ends it; its process number comes back.
    pid_t runCutShort(const std::function<void(const QString& driveD)>& play, bool keepAlive = false)
    {
        int report[2];
        EXPECT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            auto* drives = new dos::Drives(emulators);
            drives->addGame(gamePath(), dos::gameName("Super Mario Land.gb", false));
            if (!drives->seal())
                ::_exit(1);
            play(drives->driveD());
            pid_t dosbox = 0;
            if (keepAlive) {
                // What the runner hands DOSBox: the lock's descriptor, open across exec.
                ::fcntl(drives->lockDescriptor(), F_SETFD, 0);
                dosbox = ::fork();
                if (dosbox == 0) {
                    ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
                    ::_exit(127);
                }
            }
            [[maybe_unused]] const ssize_t sent = ::write(report[1], &dosbox, sizeof dosbox);
            ::_exit(0);
        }
        ::close(report[1]);
        pid_t dosbox = 0;
        EXPECT_EQ(::read(report[0], &dosbox, sizeof dosbox), ssize_t(sizeof dosbox));
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return dosbox;
    }

    test::TempFolder dir;
    test::ScopedEnv temporary{"TMPDIR", dir.mkdir("tmp").toLocal8Bit()};
    test::ScopedEnv state{"XDG_STATE_HOME", dir.mkdir("state").toLocal8Bit()};
    QString drivesFolder = dir.filePath("state/QEL");
    QString emulators = dir.mkdir("my emu");
    QString roms = dir.mkdir("My Roms");
    QString game = dir.write("My Roms/Super Mario Land.gb", "ROM");
    QString sav = dir.write("My Roms/Super Mario Land.sav", "GOOD BATTERY");
    QString rts = dir.write("My Roms/Super Mario Land.rts", "GOOD STATE");
};

} // namespace

// A run whose QEL was killed and whose DOSBox has ended comes home at the next start, which says
// what it put where and what it kept; later starts say only where kept files are.
TEST_F(LeftRuns, ARunLeftByAQelThatEndedComesHomeAtTheNextStartAndIsSaidOnce)
{
    dir.write("My Roms/GAMES.LST", "MY LIST");
    runCutShort([](const QString& d) {
        test::writeBytes(inDrive(d, ".RTS"), "NEW STATE");
        test::writeBytes(d + "/GAMES.LST", "EMULATOR'S LIST");
    });
    ASSERT_EQ(runs().size(), 1) << "left behind";

    const QString said = dos::recoverLeftRuns();
    EXPECT_EQ(test::readBytes(rts), QByteArray("NEW STATE"));
    EXPECT_EQ(dir.read("My Roms/GAMES.LST"), QByteArray("MY LIST"));
    EXPECT_TRUE(said.contains(rts)) << said.toStdString();
    const QString kept = onlyRun() + "/Kept/GAMES.LST";
    EXPECT_TRUE(said.contains(kept)) << said.toStdString();
    EXPECT_EQ(test::readBytes(kept), QByteArray("EMULATOR'S LIST"));

    const QString again = dos::recoverLeftRuns();
    EXPECT_FALSE(again.contains("QEL ended")) << again.toStdString();
    EXPECT_TRUE(again.contains(kept)) << again.toStdString();
    EXPECT_EQ(test::readBytes(kept), QByteArray("EMULATOR'S LIST")) << "and still kept";
}

// The run of a QEL that still runs is live: a start meanwhile leaves it alone.
TEST_F(LeftRuns, ARunWhoseQelStillRunsIsLeftAlone)
{
    dos::Drives drives(emulators);
    drives.addGame(gamePath(), dos::gameName("Super Mario Land.gb", false));
    ASSERT_TRUE(drives.seal());
    test::writeBytes(inDrive(drives.driveD(), ".RTS"), "PLAYING");
    EXPECT_TRUE(dos::recoverLeftRuns().isEmpty());
    EXPECT_EQ(test::readBytes(inDrive(drives.driveD(), ".RTS")), QByteArray("PLAYING"));
    EXPECT_EQ(test::readBytes(rts), QByteArray("GOOD STATE"));
    EXPECT_TRUE(drives.bringHome().isEmpty());
    EXPECT_EQ(test::readBytes(rts), QByteArray("PLAYING"));
}

// QEL killed while its DOSBox plays on: the run stays live, and a start of QEL meanwhile leaves
// its drives alone; once DOSBox has ended, the next start brings the files home.
TEST_F(LeftRuns, ARunStaysLiveWhileTheProgramThatInheritedItsLockRuns)
{
    const pid_t dosbox =
        runCutShort([this](const QString& d) { test::writeBytes(inDrive(d, ".RTS"), "NEW STATE"); }, true);
    ASSERT_GT(dosbox, 0);
    ASSERT_EQ(runs().size(), 1);
    EXPECT_TRUE(dos::recoverLeftRuns().isEmpty());
    EXPECT_EQ(test::readBytes(onDrive(onlyRun(), ".RTS")), QByteArray("NEW STATE"))
        << "the drives are as they were";
    EXPECT_EQ(test::readBytes(rts), QByteArray("GOOD STATE"));

    ::kill(dosbox, SIGTERM);
    waitUntilEnded(dosbox);
    const QString said = dos::recoverLeftRuns();
    EXPECT_TRUE(said.contains(rts)) << said.toStdString();
    EXPECT_EQ(test::readBytes(rts), QByteArray("NEW STATE"));
    EXPECT_TRUE(runs().isEmpty());
}

// Another user who can write the game's folder swaps a save for a link to the player's private
// file, or the whole folder for a link to another: nothing is written through either, and the
// emulator's file is kept. The same at the end of the run and at a later start.
TEST_F(LeftRuns, NothingIsWrittenThroughWhatAppearedDuringTheRun)
{
    const QString secret = dir.write("private/secret", "PRIVATE");
    ::chmod(fs::encodeName(secret).constData(), 0600);
    const QString other = dir.mkdir("other folder");
    const auto swapSave = [&](const QString& d) {
        test::writeBytes(inDrive(d, ".SAV"), "EMULATOR'S BATTERY");
        QFile::remove(sav);
        QFile::link(secret, sav);
    };
    const auto swapFolder = [&](const QString& d) {
        test::writeBytes(inDrive(d, ".SAV"), "EMULATOR'S BATTERY");
        test::writeBytes(d + "/NEW.TXT", "NEW");
        QDir().rename(roms, roms + " (moved)");
        QFile::link(other, roms);
    };
    for (const bool atTheNextStart : {false, true}) {
        for (const auto& [what, swap] :
             {std::pair<const char*, std::function<void(const QString&)>>{"a save", swapSave},
              {"the folder", swapFolder}}) {
            const QString said =
                atTheNextStart ? (runCutShort(swap), dos::recoverLeftRuns()) : playAndBringHome(swap);
            EXPECT_EQ(test::readBytes(secret), QByteArray("PRIVATE")) << what;
            EXPECT_TRUE(namesIn(other).isEmpty()) << what;
            ASSERT_EQ(runs().size(), 1) << what;
            const QString kept = onlyRun() + "/Kept/Super Mario Land.sav";
            EXPECT_EQ(test::readBytes(kept), QByteArray("EMULATOR'S BATTERY")) << what;
            EXPECT_TRUE(said.contains(kept)) << what << ": " << said.toStdString();
            // Back as it was, for the next round.
            fs::removeTree(drivesFolder);
            if (QFileInfo(roms).isSymLink()) {
                QFile::remove(roms);
                QDir().rename(roms + " (moved)", roms);
            }
            QFile::remove(sav);
            test::writeBytes(sav, "GOOD BATTERY");
        }
    }
}

// A file another user put beside the game is none of the game's own: it does not go to drive D,
// and what the program writes under its name is kept, before and after a link is put there.
TEST_F(LeftRuns, AnotherUsersFileBesideTheGameIsNotTheGames)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to make a file of another user";
    QFile::remove(rts);
    test::writeBytes(rts, "OTHER USER'S STATE");
    ASSERT_EQ(::lchown(fs::encodeName(rts).constData(), kOtherUser, kOtherUser), 0);
    const QString victim = dir.write("private/victim.sav", "PRIVATE");
    const QString said = playAndBringHome([&](const QString& d) {
        EXPECT_FALSE(QFileInfo::exists(inDrive(d, ".RTS"))) << "not the game's own";
        test::writeBytes(inDrive(d, ".RTS"), "EMULATOR'S STATE");
        test::writeBytes(d + "/SUPER.CFG", "EMULATOR'S CONFIG");
        // a link of the other user's, planted during the run
        QFile::link(victim, roms + "/SUPER.CFG");
        ::lchown(fs::encodeName(roms + "/SUPER.CFG").constData(), kOtherUser, kOtherUser);
    });
    EXPECT_EQ(test::readBytes(rts), QByteArray("OTHER USER'S STATE"));
    EXPECT_EQ(test::readBytes(victim), QByteArray("PRIVATE"));
    EXPECT_EQ(test::readBytes(onlyRun() + "/Kept/Super Mario Land.RTS"), QByteArray("EMULATOR'S STATE"));
    EXPECT_EQ(test::readBytes(onlyRun() + "/Kept/SUPER.CFG"), QByteArray("EMULATOR'S CONFIG"));
    EXPECT_TRUE(said.contains("Super Mario Land.RTS")) << said.toStdString();
}

// A state that came back empty never replaces a good one, also when the disk had room again by
// the end; it is kept, offered at the game's next launch, and put beside the game on request.
TEST_F(LeftRuns, AStateCutShortIsKeptAndOfferedAgain)
{
    const QString said = playAndBringHome([&](const QString& d) {
        test::writeBytes(inDrive(d, ".RTS"), "");
        test::writeBytes(inDrive(d, ".SAV"), "NEW BATTERY");
    });
    EXPECT_EQ(test::readBytes(rts), QByteArray("GOOD STATE"));
    EXPECT_EQ(test::readBytes(sav), QByteArray("NEW BATTERY"));
    EXPECT_TRUE(said.contains("Super Mario Land.rts")) << said.toStdString();

    EXPECT_TRUE(dos::keptRunsOf(roms, "Super Mario Land 2").isEmpty());
    EXPECT_TRUE(dos::keptRunsOf(dir.mkdir("elsewhere"), "Super Mario Land").isEmpty());
    const QList<dos::KeptRun> kept = dos::keptRunsOf(roms, "super mario land");
    ASSERT_EQ(kept.size(), 1);
    ASSERT_EQ(kept[0].files.size(), 1);
    EXPECT_EQ(kept[0].files[0].besideGame, "Super Mario Land.rts");
    EXPECT_FALSE(kept[0].files[0].reason.isEmpty());
    EXPECT_TRUE(dos::recoverLeftRuns().contains(kept[0].files[0].path)) << "said at each start";

    EXPECT_TRUE(dos::putKeptHome(kept[0], roms).isEmpty());
    EXPECT_EQ(test::readBytes(rts), QByteArray(""));
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_TRUE(dos::recoverLeftRuns().isEmpty());
}

// The game's folder away at a start (a stick not plugged in, a share not mounted): nothing is
// made and nothing comes home; the run waits, is said, and comes home once the folder is back.
TEST_F(LeftRuns, ARunWhoseGameFolderIsAwayWaitsForIt)
{
    runCutShort([this](const QString& d) { test::writeBytes(inDrive(d, ".RTS"), "NEW STATE"); });
    ASSERT_TRUE(QDir().rename(roms, roms + " (unplugged)"));
    for (int start = 0; start < 2; ++start) {
        const QString said = dos::recoverLeftRuns();
        EXPECT_TRUE(said.contains(roms) && said.contains("Super Mario Land")) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(roms)) << "no folder is made";
        EXPECT_EQ(runs().size(), 1);
    }
    ASSERT_TRUE(QDir().rename(roms + " (unplugged)", roms));
    EXPECT_TRUE(dos::recoverLeftRuns().contains(rts));
    EXPECT_EQ(test::readBytes(rts), QByteArray("NEW STATE"));
    EXPECT_TRUE(runs().isEmpty());
}

// A folder the emulator makes under the game's short name comes home under the game's own name,
// goes back on drive D under the short name at the next launch, and never stops the game.
TEST_F(LeftRuns, TheGamesOwnStateFolderComesHomeUnderItsName)
{
    const QString shortStem = dos::shortStem("Super Mario Land");
    dir.mkdir("My Roms/" + shortStem); // left by an earlier QEL
    EXPECT_EQ(playAndBringHome([&](const QString& d) {
                  QDir(d).mkdir(shortStem);
                  test::writeBytes(d + "/" + shortStem + "/STATE.1", "STATE ONE");
              }).toStdString(),
              "");
    EXPECT_EQ(test::readBytes(roms + "/Super Mario Land/STATE.1"), QByteArray("STATE ONE"));
    EXPECT_EQ(playAndBringHome([&](const QString& d) {
                  EXPECT_EQ(test::readBytes(d + "/" + shortStem + "/STATE.1"), QByteArray("STATE ONE"));
                  test::writeBytes(d + "/" + shortStem + "/STATE.1", "STATE ONE AGAIN");
                  test::writeBytes(d + "/" + shortStem + "/STATE.2", "STATE TWO");
              }).toStdString(),
              "");
    EXPECT_EQ(test::readBytes(roms + "/Super Mario Land/STATE.1"), QByteArray("STATE ONE AGAIN"));
    EXPECT_EQ(test::readBytes(roms + "/Super Mario Land/STATE.2"), QByteArray("STATE TWO"));
    EXPECT_TRUE(runs().isEmpty());
}

// Of two spellings of a folder beside the game, a file comes home into the one the rule of
// spellings puts first, whatever the order the folder is read in.
TEST_F(LeftRuns, AFileComesHomeIntoTheFolderTheRuleOfSpellingsChooses)
{
    dir.mkdir("My Roms/snap");
    dir.mkdir("My Roms/SNAP");
    const dos::GameFolder folder(roms, dos::ObjectId{});
    EXPECT_EQ(folder.freePlace("Snap/SHOT1.PCX"), std::optional<QString>("SNAP/SHOT1.PCX"));
    EXPECT_EQ(folder.freePlace("snap/SHOT1.PCX"), std::optional<QString>("snap/SHOT1.PCX")) << "exact first";
}

namespace {

// A run folder as a record describes it, made by hand.
QString makeRunFolder(const QString& base, const QString& name, const QByteArray& record)
{
    QDir().mkpath(base + "/" + name + "/D");
    ::chmod(fs::encodeName(base + "/" + name).constData(), 0700);
    if (!record.isNull()) {
        QFile file(base + "/" + name + "/RUN");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(record);
    }
    return base + "/" + name;
}

dos::RunRecord recordOfTheGame(const QString& roms, const QString& besideGame)
{
    dos::RunRecord record;
    record.gameFolder = roms;
    record.game = {"Super Mario Land", dos::shortStem("Super Mario Land"), {}};
    record.game.placed.insert(record.game.shortStem + ".RTS", besideGame);
    return record;
}

} // namespace

// A run folder is read warily: a record that is a pipe does not hold up the start, a drive D
// that is a link is never entered, and a record naming a place outside the game's folder is no
// record.
TEST_F(LeftRuns, ARunFolderIsReadWarily)
{
    ASSERT_EQ(dos::drivesFolder(), drivesFolder);
    const QString piped = makeRunFolder(drivesFolder, "qel-dos-pipe", QByteArray());
    ASSERT_EQ(::mkfifo(fs::encodeName(piped + "/RUN").constData(), 0600), 0);

    const QString elsewhere = dir.mkdir("elsewhere");
    const QString theirs =
        dir.write("elsewhere/" + dos::shortStem("Super Mario Land") + ".RTS", "NOT A RUN'S");
    const QString linked = makeRunFolder(drivesFolder, "qel-dos-link",
                                         dos::recordText(recordOfTheGame(roms, "Super Mario Land.rts")));
    QDir(linked).rmdir("D");
    QFile::link(elsewhere, linked + "/D");

    const QString escaping = makeRunFolder(drivesFolder, "qel-dos-escape",
                                           dos::recordText(recordOfTheGame(roms, "../escaped.rts")));
    test::writeBytes(escaping + "/D/" + dos::shortStem("Super Mario Land") + ".RTS", "ESCAPING");

    dos::recoverLeftRuns();
    EXPECT_EQ(test::readBytes(theirs), QByteArray("NOT A RUN'S")) << "never entered";
    EXPECT_EQ(test::readBytes(rts), QByteArray("GOOD STATE"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escaped.rts")));
    EXPECT_TRUE(QFileInfo::exists(piped + "/RUN"));
}

// Runs that an earlier QEL left in the temporary folder are taken up once, so an update loses
// nothing.
TEST_F(LeftRuns, ARunLeftInTheTemporaryFolderByAnEarlierQelComesHome)
{
    const QByteArray record = "QEL DOS run 1\nowner\t999999999 1\nfolder\t" + fs::encodeName(roms).toHex() +
                              "\nstem\t" + QByteArray("Super Mario Land").toHex() + "\nshort\t" +
                              dos::shortStem("Super Mario Land").toLatin1().toHex() + "\nplaced\t" +
                              (dos::shortStem("Super Mario Land") + ".RTS").toLatin1().toHex() + '\t' +
                              QByteArray("Super Mario Land.rts").toHex() + "\t1 10 0 0\n";
    const QString old = makeRunFolder(dir.filePath("tmp"), "qel-dos-old", record);
    test::writeBytes(old + "/D/" + dos::shortStem("Super Mario Land") + ".RTS", "STATE FROM BEFORE");
    const QString said = dos::recoverLeftRuns();
    EXPECT_TRUE(said.contains(rts)) << said.toStdString();
    EXPECT_EQ(test::readBytes(rts), QByteArray("STATE FROM BEFORE"));
    EXPECT_TRUE(namesIn(dir.filePath("tmp")).isEmpty());
    EXPECT_TRUE(runs().isEmpty());
}
