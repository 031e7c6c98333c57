/*
 * Tests a settings store that reads and writes an INI-style file by section and key. Each write
 * replaces the file whole, batches hold writes back until they end, and failures show up as false
 * returns and problem texts while the values stay in memory. StoreFixture puts the file at
 * QEL/Kivu.ini inside a temporary folder, and its helpers read the raw bytes and list every entry
 * so that a leftover temporary file would be seen. inodeOf, linkText and runWithoutPrivileges let
 * tests tell a replacement from an in-place rewrite, inspect symbolic links, and check permission
 * failures even when run as root. The DefaultFilePath fixture changes HOME and XDG_CONFIG_HOME and
 * restores them after each test.
 */
#include "settings/settingsstore.h"

#include "files/filenames.h"
#include "support/filereplacements.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <pwd.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qel;
using qel::test::TempFolder;
using namespace std::literals;

namespace {

// Section name shared by the tests; the store matches it without regard to case.
const QString options = QStringLiteral("Options");

// The store's file inside a temporary config folder, as the program lays it out.
struct StoreFixture : ::testing::Test {
    // Declared before path because members are initialised in declaration order, and path is built
    // from folder.
    TempFolder folder;
    QString path = folder.filePath(QStringLiteral("QEL/Kivu.ini"));

    // Raw bytes of the file, so tests compare exact layout, not parsed values.
    QByteArray onDisk() const { return folder.read(QStringLiteral("QEL/Kivu.ini")); }
    QStringList folderEntries() const
    {
        // Hidden and system entries are listed too, so a temporary file left by a replacement
        // makes the list differ from just Kivu.ini.
        return QDir(folder.filePath(QStringLiteral("QEL")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

quint64 inodeOf(const QString& path)
{
    struct stat info;
    // Returns 0 when stat fails, for example on a missing file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// What the symbolic link at `path` holds, as its bytes.
QByteArray linkText(const QString& path)
{
    // readlink does not add a terminating NUL and returns the byte count, so only the first length
    // bytes are kept; a target longer than 4096 bytes comes back cut short.
    QByteArray text(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    return length < 0 ? QByteArray() : text.left(length);
}

// Runs `body` in a child process that cannot override file permissions (the
// tests may run as root, who can), with the temporary folder handed over to
// that user. Returns the child's exit code.
int runWithoutPrivileges(const TempFolder& folder, const std::function<int()>& body)
{
    // The user and group the child drops to when the tests run as root.
    const uid_t nobody = 65534;
    // As root, every entry under the folder is handed to that user first, so the owner permission
    // bits the tests set apply to the child; exit code 100 reports a chown failure.
    if (::geteuid() == 0) {
        QStringList paths{folder.path()};
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString& entry : paths) {
            if (::chown(QFile::encodeName(entry).constData(), nobody, nobody) != 0)
                return 100;
        }
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group is changed before the user, since after setuid away from root the process
        // could no longer call setgid; 101 reports that failure.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(101);
        ::_exit(body());
    }
    int status = 0;
    // 102 covers a failed fork, a failed wait, and a child killed by a signal; codes 100–102
    // belong to this helper, while the tests' bodies use 10–15.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 102;
    return WEXITSTATUS(status);
}

TEST_F(StoreFixture, AMissingFileReadsEmptyAndReadingCreatesNothing)
{
    SettingsStore store(path);
    EXPECT_EQ(store.read(options, QStringLiteral("KivuPath")), QString());
    EXPECT_EQ(store.read(QStringLiteral("Fav1"), QStringLiteral("Fav1")), QString());
    // Not even the QEL folder is made by a read.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("QEL"))));
}

// A settings file in a folder named in Latin-1 is read, replaced and made under its exact bytes.
TEST(SettingsStoreNames, AFileInAFolderWhoseNameIsNotUtf8IsReadWrittenAndMade)
{
    TempFolder folder;
    folder.writeRaw("caf\xe9/QEL/Kivu.ini", "[Options]\nKivuPath=/opt/kivu\n");
    // decodeName turns the Latin-1 bytes into a QString; the store must encode it back to those
    // same bytes or it would open a different path.
    SettingsStore existing(folder.path() + '/' + fs::decodeName("caf\xe9/QEL/Kivu.ini"));
    EXPECT_EQ(existing.read(options, QStringLiteral("KivuPath")), u"/opt/kivu");
    EXPECT_TRUE(existing.write(options, QStringLiteral("LastDrive"), QStringLiteral("/")));
    // The new key is appended at the end of its section, and the existing line is kept as it was.
    EXPECT_EQ(folder.readRaw("caf\xe9/QEL/Kivu.ini"), "[Options]\nKivuPath=/opt/kivu\nLastDrive=/\n");
    EXPECT_TRUE(existing.problem().isEmpty());

    // Here neither folder exists, so the store has to create both under their exact byte names.
    const QString fresh = folder.path() + '/' + fs::decodeName("d\xe9j\xe0/QEL/Kivu.ini");
    EXPECT_TRUE(SettingsStore(fresh).write(options, QStringLiteral("KivuPath"), QStringLiteral("/opt/kivu")));
    EXPECT_EQ(folder.readRaw("d\xe9j\xe0/QEL/Kivu.ini"), "[Options]\nKivuPath=/opt/kivu\n");
    EXPECT_EQ(SettingsStore(fresh).read(options, QStringLiteral("KivuPath")), u"/opt/kivu");
}

TEST_F(StoreFixture, AWriteIsOnDiskWhenItReturns)
{
    SettingsStore store(path);
    EXPECT_TRUE(store.write(options, QStringLiteral("KivuPath"), QStringLiteral("/opt/kivu")));
    // The bytes are already on disk when write returns, with no flush or close needed.
    EXPECT_EQ(onDisk(), QByteArray("[Options]\nKivuPath=/opt/kivu\n"));
    EXPECT_TRUE(store.write(QStringLiteral("Fav1"), QStringLiteral("Fav1"), QStringLiteral("/roms/a.gb")));
    // A second store finds the value even though both section and key are spelled in another case.
    EXPECT_EQ(SettingsStore(path).read(QStringLiteral("fav1"), QStringLiteral("FAV1")), u"/roms/a.gb");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kivu.ini")});
}

// A batch's writes reach the disk together, in one replacement of the file, when the outermost
// batch is committed or goes; until then the file holds the old values and the store the new.
TEST_F(StoreFixture, ABatchPutsItsWritesOnTheDiskInOneReplacement)
{
    SettingsStore store(path);
    ASSERT_TRUE(store.write(options, QStringLiteral("VidBox"), QStringLiteral("old")));
    const QByteArray before = onDisk();
    // Watches the QEL folder for replacements of Kivu.ini.
    test::FileReplacements replacements(folder.filePath(QStringLiteral("QEL")), QStringLiteral("Kivu.ini"));
    ASSERT_TRUE(replacements.watching());
    {
        SettingsStore::Batch batch(store);
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(store.write(options, QStringLiteral("Key%1").arg(i), QString::number(i)));
        {
            // Ending this inner batch must not flush, because the outer batch is still open.
            SettingsStore::Batch inner(store);
            EXPECT_TRUE(
                store.write(QStringLiteral("Fav1"), QStringLiteral("Fav1"), QStringLiteral("/roms/a.gb")));
        }
        EXPECT_EQ(onDisk(), before) << "written before the batch ended";
        EXPECT_EQ(store.read(options, QStringLiteral("Key39")), u"39");
        EXPECT_TRUE(batch.commit());
        // Fresh stores read the file, so these checks prove that commit reached the disk.
        EXPECT_EQ(SettingsStore(path).read(options, QStringLiteral("Key39")), u"39");
        EXPECT_EQ(SettingsStore(path).read(QStringLiteral("Fav1"), QStringLiteral("Fav1")), u"/roms/a.gb");
    }
    EXPECT_EQ(replacements.count(), 1);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kivu.ini")});

    // A batch that changed nothing writes nothing; one that goes without a commit still writes.
    {
        SettingsStore::Batch batch(store);
    }
    {
        SettingsStore::Batch batch(store);
        store.write(options, QStringLiteral("VidBox"), QStringLiteral("new"));
    }
    EXPECT_EQ(replacements.count(), 1);
    EXPECT_EQ(SettingsStore(path).read(options, QStringLiteral("VidBox")), u"new");
}

// A batch that cannot reach the disk says so at its commit; the next write takes its values along.
TEST_F(StoreFixture, ABatchThatCannotBeWrittenSaysSoAndItsValuesAreKept)
{
    // A plain file stands where a folder of the store's path must go, so the file can never be
    // made.
    const QString blocked = folder.write(QStringLiteral("blocked"), "a file where a folder should be");
    SettingsStore store(blocked + QStringLiteral("/QEL/Kivu.ini"));
    SettingsStore::Batch batch(store);
    EXPECT_TRUE(store.write(options, QStringLiteral("VidBox"), QStringLiteral("360x144")));
    EXPECT_FALSE(batch.commit());
    // The failed commit does not throw the value away.
    EXPECT_EQ(store.read(options, QStringLiteral("VidBox")), u"360x144");
}

TEST_F(StoreFixture, AwkwardValuesRoundTripThroughTheFile)
{
    // Empty, padded, quoted, backslashed, non-ASCII (including a character beyond the 16-bit
    // range), comment-like, section-like, multi-line and tab-led values; each one must come back
    // unchanged from a fresh reader.
    const QString values[] = {
        QString(),
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral("a=b;c,d \"e\" \\f %g% [h] #i"),
        QStringLiteral("\"whole in quotes\""),
        QStringLiteral("C:\\KIVU\\KIVU.EXE"),
        QStringLiteral("%HOME%\\n\\t"),
        QStringLiteral("/home/ann/roms/Pok\u00e9mon \u30bc\u30eb\u30c0 \U0001F3AE.gb"),
        QStringLiteral("; comment"),
        QStringLiteral("[Fav1]"),
        QStringLiteral("line\nbreak\r\n"),
        QStringLiteral("\ttab"),
    };
    {
        SettingsStore store(path);
        int i = 0;
        for (const QString& value : values)
            ASSERT_TRUE(store.write(options, QStringLiteral("Key%1").arg(i++), value));
    }
    SettingsStore reader(path);
    int i = 0;
    for (const QString& value : values) {
        // Names the failing value in the test output.
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(reader.read(options, QStringLiteral("Key%1").arg(i++)), value);
    }
}

TEST_F(StoreFixture, NamesIgnoreCaseAndARewriteKeepsOneKey)
{
    SettingsStore store(path);
    store.write(QStringLiteral("OPTIONS"), QStringLiteral("KIVUPATH"), QStringLiteral("/opt/old"));
    // The second write replaces the first value but keeps the spelling written first, so the file
    // holds [OPTIONS] and KIVUPATH rather than the lower-case names.
    store.write(QStringLiteral("options"), QStringLiteral("kivupath"), QStringLiteral("/opt/new"));
    EXPECT_EQ(SettingsStore(path).read(options, QStringLiteral("KivuPath")), u"/opt/new");
    EXPECT_EQ(onDisk(), QByteArray("[OPTIONS]\nKIVUPATH=/opt/new\n"));
}

TEST_F(StoreFixture, AnEmptyValueReadsLikeAMissingKey)
{
    SettingsStore store(path);
    store.write(options, QStringLiteral("LastGame"), QStringLiteral("/roms/a.gb"));
    // Writing an empty value reads back as an empty QString, the same as a key that was never
    // written.
    store.write(options, QStringLiteral("LastGame"), QString());
    EXPECT_EQ(SettingsStore(path).read(options, QStringLiteral("LastGame")), QString());
}

TEST_F(StoreFixture, SeesChangesThatOthersMakeOnDisk)
{
    SettingsStore first(path);
    SettingsStore second(path);
    first.write(options, QStringLiteral("VidBox"), QStringLiteral("1X"));
    // The second store reads the first store's change, so reads check the disk rather than relying
    // only on what was loaded before.
    EXPECT_EQ(second.read(options, QStringLiteral("VidBox")), u"1X");

    first.write(options, QStringLiteral("VidBox"), QStringLiteral("2X"));
    EXPECT_EQ(second.read(options, QStringLiteral("VidBox")), u"2X");

    // Edited in place by hand a little later: same file, same size.
    const quint64 inode = inodeOf(path);
    // 3X replaces 2X in the same file with the same length; the only other outward change is the
    // modification time set one second ahead.
    folder.write(QStringLiteral("QEL/Kivu.ini"), "[Options]\nVidBox=3X\n");
    QFile edited(path);
    ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        edited.setFileTime(QDateTime::currentDateTime().addSecs(1), QFileDevice::FileModificationTime));
    edited.close();
    // Confirms that this was an in-place edit, not a replacement that would change the inode.
    ASSERT_EQ(inodeOf(path), inode);
    EXPECT_EQ(second.read(options, QStringLiteral("VidBox")), u"3X");

    // Writing what the store last saw must still replace the hand edit.
    first.write(options, QStringLiteral("VidBox"), QStringLiteral("2X"));
    EXPECT_EQ(onDisk(), QByteArray("[Options]\nVidBox=2X\n"));

    QFile::remove(path);
    // Once the file is removed, a read returns empty instead of the remembered value.
    EXPECT_EQ(first.read(options, QStringLiteral("VidBox")), QString());
}

TEST_F(StoreFixture, TheFileIsReplacedNotRewrittenInPlace)
{
    SettingsStore store(path);
    store.write(options, QStringLiteral("A"), QStringLiteral("1"));
    const quint64 before = inodeOf(path);
    store.write(options, QStringLiteral("A"), QStringLiteral("2"));
    // A new inode means a new file was renamed into place rather than the old one rewritten.
    EXPECT_NE(inodeOf(path), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kivu.ini")});
}

TEST_F(StoreFixture, AFileNamedInAnotherCaseIsTheSameFile)
{
    // Only a differently cased folder and file exist; the store must find them from the path
    // QEL/Kivu.ini.
    folder.write(QStringLiteral("qel/KIVU.INI"), "[OPTIONS]\nKivuPath=/opt/kivu\n");
    SettingsStore store(path);
    EXPECT_EQ(store.read(options, QStringLiteral("KivuPath")), u"/opt/kivu");
    EXPECT_TRUE(store.write(options, QStringLiteral("CRC"), QStringLiteral("1")));
    EXPECT_EQ(folder.read(QStringLiteral("qel/KIVU.INI")),
              QByteArray("[OPTIONS]\nKivuPath=/opt/kivu\nCRC=1\n"));
    // The write went into the existing file, and no second file appeared under the requested
    // spelling.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(StoreFixture, ADamagedFileReadsWhatItCanAndKeepsTheRestOnWrite)
{
    // The literal is split after "\x7f" because a hex escape would otherwise also swallow the E;
    // the text holds a NUL, invalid UTF-8 and an unclosed quote.
    const std::string_view text = "\x7f"
                                  "ELF\x02\x01\x01\0\0\0\n"
                                  "[Options]\n"
                                  "VidBox=2X\n"
                                  "\xc3\x28\xa0\xa1 not text\n"
                                  "LastGame=\"never closed\n"
                                  "CRC=1\n"sv;
    // Built from data and size so the embedded NUL is kept rather than ending the array.
    const QByteArray damaged(text.data(), qsizetype(text.size()));
    folder.write(QStringLiteral("QEL/Kivu.ini"), damaged);

    SettingsStore store(path);
    EXPECT_EQ(store.read(options, QStringLiteral("VidBox")), u"2X");
    EXPECT_EQ(store.read(options, QStringLiteral("CRC")), u"1");
    // The line with the unclosed quote gives no value.
    EXPECT_EQ(store.read(options, QStringLiteral("LastGame")), QString());

    EXPECT_TRUE(store.write(options, QStringLiteral("LastGame"), QStringLiteral("/roms/a.gb")));
    // The damaged bytes stay exactly as they were, and the new LastGame line is appended rather
    // than replacing the unreadable one.
    EXPECT_EQ(onDisk(), damaged + "LastGame=/roms/a.gb\n");
    EXPECT_EQ(SettingsStore(path).read(options, QStringLiteral("LastGame")), u"/roms/a.gb");
}

TEST_F(StoreFixture, AFileOfPureGarbageReadsEmptyAndSurvivesTheNextWrite)
{
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 151 + 7) % 256);
    folder.write(QStringLiteral("QEL/Kivu.ini"), garbage);

    SettingsStore store(path);
    EXPECT_EQ(store.read(options, QStringLiteral("VidBox")), QString());
    EXPECT_TRUE(store.write(options, QStringLiteral("VidBox"), QStringLiteral("2X")));
    const QByteArray after = onDisk();
    // The garbage is kept in front of what the write added.
    EXPECT_TRUE(after.startsWith(garbage));
    EXPECT_EQ(SettingsStore(path).read(options, QStringLiteral("VidBox")), u"2X");
}

TEST_F(StoreFixture, AFolderInPlaceOfTheFileReadsEmptyAndIsNotTouched)
{
    folder.mkdir(QStringLiteral("QEL/Kivu.ini/inside"));
    SettingsStore store(path);
    EXPECT_EQ(store.read(options, QStringLiteral("VidBox")), QString());
    // The write fails rather than removing or writing into the folder.
    EXPECT_FALSE(store.write(options, QStringLiteral("VidBox"), QStringLiteral("2X")));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

TEST_F(StoreFixture, AFolderThatCannotBeMadeFailsTheWrite)
{
    folder.write(QStringLiteral("QEL"), "a file where the folder should be");
    SettingsStore store(path);
    EXPECT_FALSE(store.write(options, QStringLiteral("VidBox"), QStringLiteral("2X")));
    // The text names the path and the system's message for ENOTDIR, since QEL is a file.
    EXPECT_EQ(
        store.writeProblem(),
        QStringLiteral("The settings could not be saved in %1: %2.").arg(path, qt_error_string(ENOTDIR)));
    // The value stays for the rest of the run.
    EXPECT_EQ(store.read(options, QStringLiteral("VidBox")), u"2X");
    EXPECT_EQ(folder.read(QStringLiteral("QEL")), QByteArray("a file where the folder should be"));
}

// A Kivu.ini that is a link stays one: the file it names is replaced, in its own folder.
TEST_F(StoreFixture, ALinkToAnExistingFileStaysALinkAndItsFileIsReplaced)
{
    const QString target = folder.write(QStringLiteral("elsewhere/settings.ini"), "[Options]\nCRC=1\n");
    folder.mkdir(QStringLiteral("QEL"));
    ASSERT_TRUE(QFile::link(target, path));
    SettingsStore store(path);
    EXPECT_EQ(store.read(options, QStringLiteral("CRC")), u"1");
    EXPECT_TRUE(store.write(options, QStringLiteral("CRC"), QStringLiteral("0")));
    EXPECT_TRUE(store.writeProblem().isEmpty());
    // The link still names the same target after the write.
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_EQ(folder.read(QStringLiteral("elsewhere/settings.ini")), "[Options]\nCRC=0\n");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kivu.ini")});
    // Only settings.ini remains next to the target, so the temporary file was made and renamed in
    // that folder.
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("elsewhere")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("settings.ini")});
}

// QEL makes its own folder, and no other: a link into a folder that is gone (a drive that is not
// mounted) is left as it is, nothing is made where it points, and the failure names both.
TEST_F(StoreFixture, ALinkIntoAMissingFolderIsNotWrittenAndMakesNoFolder)
{
    // The folder each failure message must name: a relative link resolves from the link's own
    // folder and is reported without normalising the "..", and the second link leads to the same
    // missing usb/QEL.
    const struct {
        const char* name;
        QByteArray link; // what the link holds
        QString missingFolder;
    } cases[] = {
        {"absolute", QFile::encodeName(folder.filePath(QStringLiteral("usb/QEL/Kivu.ini"))),
         folder.filePath(QStringLiteral("usb/QEL"))},
        {"relative", "../usb/QEL/Kivu.ini", folder.filePath(QStringLiteral("QEL/../usb/QEL"))},
        {"through a second link", QFile::encodeName(folder.filePath(QStringLiteral("QEL/hop.ini"))),
         folder.filePath(QStringLiteral("usb/QEL"))},
    };
    folder.mkdir(QStringLiteral("QEL"));
    // hop.ini points into the missing folder, so the third case goes through two links.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("usb/QEL/Kivu.ini")),
                            folder.filePath(QStringLiteral("QEL/hop.ini"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the previous link at Kivu.ini.
        QFile::remove(path);
        ASSERT_EQ(::symlink(c.link.constData(), QFile::encodeName(path).constData()), 0);
        SettingsStore store(path);
        EXPECT_EQ(store.read(options, QStringLiteral("VidBox")), QString());
        EXPECT_TRUE(store.problem().isEmpty()) << "a link to no file yet reads as a new file";

        EXPECT_FALSE(store.write(options, QStringLiteral("VidBox"), QStringLiteral("2X")));
        // No part of the missing path is created by the write.
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("usb"))));
        EXPECT_EQ(linkText(path), c.link);
        const QString said = store.writeProblem();
        EXPECT_TRUE(said.startsWith(QStringLiteral("The settings could not be saved in ") + path))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("the folder %1 does not exist").arg(c.missingFolder)))
            << said.toStdString();
        // The value stays for the rest of the run.
        EXPECT_EQ(store.read(options, QStringLiteral("VidBox")), u"2X");
    }
    QStringList entries = folderEntries();
    entries.sort();
    // The last case's link and hop.ini are all that remain in QEL.
    EXPECT_EQ(entries, QStringList({QStringLiteral("Kivu.ini"), QStringLiteral("hop.ini")}));
}

TEST_F(StoreFixture, AWriteThatRunsOutOfSpaceLeavesTheOldFileWhole)
{
    // 20 bytes, above the 16-byte limit, so any full rewrite of this file fails.
    const QByteArray old("[Options]\nVidBox=1X\n");
    folder.write(QStringLiteral("QEL/Kivu.ini"), old);
    SettingsStore store(path);
    ASSERT_EQ(store.read(options, QStringLiteral("VidBox")), u"1X");

    // A file size limit makes every write past 16 bytes fail, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ would end the process by default; ignored, an oversized write fails with an error
    // instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The results are kept and checked only after the limit and handler are restored, so no test
    // output is written under the limit.
    const bool written = store.write(options, QStringLiteral("LastGame"), QStringLiteral("/roms/a.gb"));
    const bool unchanged = store.write(options, QStringLiteral("VidBox"), QStringLiteral("1X"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // The earlier value is still not on disk, so this write cannot claim success.
    EXPECT_FALSE(unchanged);
    // Neither failed write left a partial file or a temporary file behind.
    EXPECT_EQ(onDisk(), old);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kivu.ini")});
    EXPECT_EQ(store.read(options, QStringLiteral("LastGame")), u"/roms/a.gb");

    // Once there is room again, the next write saves what the failed one could not.
    EXPECT_TRUE(store.write(options, QStringLiteral("CRC"), QStringLiteral("1")));
    SettingsStore reader(path);
    EXPECT_EQ(reader.read(options, QStringLiteral("LastGame")), u"/roms/a.gb");
    EXPECT_EQ(reader.read(options, QStringLiteral("CRC")), u"1");
}

TEST_F(StoreFixture, AReadOnlyFolderFailsTheWriteAndKeepsTheOldFile)
{
    const QByteArray old("[Options]\nVidBox=1X\n");
    folder.write(QStringLiteral("QEL/Kivu.ini"), old);
    const QString configFolder = folder.filePath(QStringLiteral("QEL"));
    // The file stays writable by its owner, so the failure below can only come from the folder.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const int result = runWithoutPrivileges(folder, [&] {
        // With write permission removed from the folder, no new entry can be made next to the
        // file, though the file itself can still be read.
        if (!QFile::setPermissions(configFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
            return 10;
        SettingsStore store(path);
        if (store.read(options, QStringLiteral("VidBox")) != u"1X")
            return 11;
        if (store.write(options, QStringLiteral("VidBox"), QStringLiteral("2X")))
            return 12;
        // The value stays in memory after the failed write.
        if (store.read(options, QStringLiteral("VidBox")) != u"2X")
            return 13;
        return 0;
    });
    // Restores write permission so the parent can check the folder and the temporary folder can be
    // removed.
    QFile::setPermissions(configFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(onDisk(), old);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kivu.ini")});
}

TEST_F(StoreFixture, AnUnreadableFileReadsEmptyAndIsNeverReplaced)
{
    const QByteArray old("[Options]\nVidBox=1X\n");
    folder.write(QStringLiteral("QEL/Kivu.ini"), old);
    // Write-only: the child can write the file but cannot read it.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));

    const int result = runWithoutPrivileges(folder, [&] {
        SettingsStore store(path);
        if (!store.read(options, QStringLiteral("VidBox")).isEmpty())
            return 11;
        // The store refuses to save, since it could not read what it would replace.
        if (store.write(options, QStringLiteral("CRC"), QStringLiteral("1")))
            return 12;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(onDisk(), old);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kivu.ini")});
}

TEST_F(StoreFixture, AFileUnreadableAtTheStartIsNotReplacedOnceItCanBeRead)
{
    // What the window showed came from no file: saving it later would replace the user's settings.
    const QByteArray old("[Options]\nVidBox=1X\n");
    folder.write(QStringLiteral("QEL/Kivu.ini"), old);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));

    const int result = runWithoutPrivileges(folder, [&] {
        SettingsStore store(path);
        if (!store.read(options, QStringLiteral("VidBox")).isEmpty())
            return 11;
        const QString problem = store.problem();
        if (!problem.contains(path) || !problem.contains(QStringLiteral("could not be read")))
            return 12;
        if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return 13;
        if (store.write(options, QStringLiteral("VidBox"), QStringLiteral("2X")))
            return 14;
        // The refusal keeps the original problem text instead of replacing it.
        if (store.problem() != problem)
            return 15;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(onDisk(), old);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kivu.ini")});
}

TEST_F(StoreFixture, AFileThatGoesUnreadableLaterIsLeftAloneUntilItCanBeReadAgain)
{
    folder.write(QStringLiteral("QEL/Kivu.ini"), "[Options]\nVidBox=1X\n");
    const int result = runWithoutPrivileges(folder, [&] {
        SettingsStore store(path);
        if (store.read(options, QStringLiteral("VidBox")) != QStringLiteral("1X") ||
            !store.problem().isEmpty())
            return 11;
        // Unreadable only after a successful first read; the permission calls' results are not
        // checked here.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        if (store.write(options, QStringLiteral("CRC"), QStringLiteral("1")))
            return 12;
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Once the file can be read again, the write goes through and keeps the earlier VidBox
        // line.
        if (!store.write(options, QStringLiteral("CRC"), QStringLiteral("1")))
            return 13;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(onDisk(), "[Options]\nVidBox=1X\nCRC=1\n");
}

TEST_F(StoreFixture, WithoutAFileItReadsEmptySavesNothingAndSaysWhy)
{
    // An empty path stands for the case where no home folder could be found, which the problem
    // text mentions.
    SettingsStore store{QString()};
    EXPECT_TRUE(store.read(options, QStringLiteral("VidBox")).isEmpty());
    EXPECT_FALSE(store.write(options, QStringLiteral("VidBox"), QStringLiteral("2X")));
    EXPECT_TRUE(store.problem().contains(QStringLiteral("home folder")));
}

class DefaultFilePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variables and whether XDG_CONFIG_HOME was set are saved because qgetenv returns
        // empty for an unset variable, so without the flag an unset variable and an empty one
        // could not be told apart on restore.
        m_home = qgetenv("HOME");
        m_config = qgetenv("XDG_CONFIG_HOME");
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // A fixed HOME gives the expected paths below.
        qputenv("HOME", "/home/ann");
    }
    void TearDown() override
    {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_home, m_config;
    bool m_hadConfig = false;
};

TEST_F(DefaultFilePath, FollowsTheXdgConfigFolder)
{
    // A trailing slash and a trailing "/." are dropped, while an unset, empty or relative value
    // falls back to HOME/.config.
    const struct {
        const char* config; // nullptr: unset
        const char* expected;
    } cases[] = {
        {"/srv/ann-config", "/srv/ann-config/QEL/Kivu.ini"},
        {"/srv/ann-config/", "/srv/ann-config/QEL/Kivu.ini"},
        // A ".." after a name stays for the system: the name may be a link.
        {"/srv/link/../config/.", "/srv/link/../config/QEL/Kivu.ini"},
        {nullptr, "/home/ann/.config/QEL/Kivu.ini"},
        {"", "/home/ann/.config/QEL/Kivu.ini"},
        {"relative/config", "/home/ann/.config/QEL/Kivu.ini"},
    };
    for (const auto& c : cases) {
        if (c.config)
            qputenv("XDG_CONFIG_HOME", c.config);
        else
            qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(SettingsStore::defaultFilePath(), QString::fromUtf8(c.expected))
            << (c.config ? c.config : "unset");
    }
}

// Folders named by the environment keep their bytes: a home folder named in Latin-1 holds the
// settings under that very name.
TEST_F(DefaultFilePath, KeepsTheBytesOfFoldersThatAreNotUtf8)
{
    const struct {
        QByteArray home;
        QByteArray config; // null: unset
        QByteArray expected;
    } cases[] = {
        {"/home/j\xfcrgen", QByteArray(), "/home/j\xfcrgen/.config/QEL/Kivu.ini"},
        {"/home/ann", "/srv/caf\xe9/", "/srv/caf\xe9/QEL/Kivu.ini"},
        {"/home/j\xfcrgen", "relative/caf\xe9", "/home/j\xfcrgen/.config/QEL/Kivu.ini"},
    };
    for (const auto& c : cases) {
        qputenv("HOME", c.home);
        if (c.config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", c.config);
        // The path is compared as encoded bytes, so any change to the Latin-1 bytes fails the
        // test.
        EXPECT_EQ(fs::encodeName(SettingsStore::defaultFilePath()), c.expected) << c.expected.constData();
    }
}

TEST_F(DefaultFilePath, WithoutHomeTakesTheAccountsHomeNeverTheRoot)
{
    qunsetenv("XDG_CONFIG_HOME");
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // An unset, empty or relative HOME falls back to the account's home folder from the account
    // database.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative"}) {
        if (home)
            qputenv("HOME", home);
        else
            qunsetenv("HOME");
        EXPECT_EQ(SettingsStore::defaultFilePath(),
                  QFile::decodeName(account->pw_dir) + "/.config/QEL/Kivu.ini")
            << (home ? home : "unset");
    }
}

TEST_F(DefaultFilePath, WithoutAnyHomeThereIsNoFile)
{
    // Only root can switch to a user id that has no account entry.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become a user the account database does not know";
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    // The check runs in a child so the test process keeps its own user.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const uid_t unknown = 54321;
        // Exit code 100 means the id has an account entry or could not be taken on.
        if (::getpwuid(unknown) || ::setgid(unknown) != 0 || ::setuid(unknown) != 0)
            ::_exit(100);
        ::_exit(SettingsStore::defaultFilePath().isEmpty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
