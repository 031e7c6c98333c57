/*
 * Tests packing a selected file into a ZIP archive beside it, named after the file's stem with a
 * ".ZIP" extension. Info-ZIP's zip and unzip run as outside tools, so each archive is judged as
 * another program reads it. The two helpers list an archive's members and pull one member's bytes
 * through unzip. Cases cover new archives, existing archives and archives reached through a link,
 * and names compared without regard to case. They also cover names near the length limit, names
 * that are not UTF-8, refusals, a write cut short by a file size limit, and the callback that lets
 * events run during a long write.
 */
#include "archive/zippacker.h"

#include "archive/zipunpacker.h"
#include "archivefixtures.h"
#include "files/filenames.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qel;
using namespace qel::test;

namespace {

// unzip -Z1 prints one member name per line; empty parts are dropped so the final newline adds no
// blank name.
QStringList memberNames(const QString& archive)
{
    const ToolRun run =
        runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}, QFileInfo(archive).path());
    return QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// unzip -p writes the member's bytes to standard output, so its content is compared without
// extracting it to disk.
QByteArray memberData(const QString& archive, const QString& member)
{
    return runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member},
                   QFileInfo(archive).path())
        .output;
}

// A selected file and the archive name packSelectedFile is expected to make for it: whatever the
// extension or its case, the archive ends in ".ZIP".
struct PackCase {
    const char* fileName;
    const char* archiveName;
};

class PackSelectedFileTest : public ::testing::TestWithParam<PackCase> {};

// Info-ZIP's unzip reads what QEL packs: one member under the bare name, intact.
TEST_P(PackSelectedFileTest, InfoZipReadsTheArchive)
{
    TempFolder folder;
    const QString fileName = QString::fromUtf8(GetParam().fileName);
    const QString archiveName = QString::fromUtf8(GetParam().archiveName);
    const QByteArray rom = romLikeBytes(300 * 1024, 7);
    folder.write(fileName, rom);

    EXPECT_EQ(packSelectedFile(folder.path(), fileName), ZipResult::Ok);

    // Only the file and the new archive are in the folder, so no working file was left behind; the
    // list is in case-insensitive order, which puts "Tetris.gb" before "Tetris.ZIP".
    EXPECT_EQ(folderEntries(folder.path()), (QStringList{fileName, archiveName}));
    const QString archive = folder.filePath(archiveName);
    EXPECT_EQ(memberNames(archive), QStringList{fileName});
    EXPECT_EQ(memberData(archive, fileName), rom);
    // unzip -tq checks every member's CRC and exits with 0 only when all of them pass.
    EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}, folder.path()).exitCode, 0);
    EXPECT_EQ(folder.read(fileName), rom); // the ROM itself is untouched
}

// Each file kind, including a .jpg, a .RT1 file, a name with spaces and a name with a non-ASCII
// letter, maps to the same upper-case ".ZIP" archive name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PackSelectedFileTest,
    ::testing::Values(PackCase{"Tetris.gb", "Tetris.ZIP"}, PackCase{"Tetris.SGB", "Tetris.ZIP"},
                      PackCase{"Wario Land.CGB", "Wario Land.ZIP"}, PackCase{"Zelda.GBC", "Zelda.ZIP"},
                      PackCase{"Tetris.RT1", "Tetris.ZIP"}, PackCase{"shot.jpg", "shot.ZIP"},
                      PackCase{"Pokémon Gelb.gb", "Pokémon Gelb.ZIP"}));

TEST(PackArchive, DeflatesAtTheNormalLevelAndKeepsTheFileTime)
{
    TempFolder folder;
    const QString rom = folder.write(QStringLiteral("Tetris.gb"), romLikeBytes(256 * 1024));
    QFile file(rom);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The modification time is set to a fixed stamp so the time recorded in the archive can be
    // compared as text.
    ASSERT_TRUE(
        file.setFileTime(QDateTime(QDate(2001, 6, 15), QTime(10, 30, 0)), QFileDevice::FileModificationTime));
    file.close();

    ASSERT_EQ(packSelectedFile(folder.path(), QStringLiteral("Tetris.gb")), ZipResult::Ok);

    const QString listing = QString::fromUtf8(
        runTool(QStringLiteral("unzip"), {QStringLiteral("-v"), QStringLiteral("Tetris.ZIP")}, folder.path())
            .output);
    // unzip -v shows "Defl:N" for deflate at the normal level, and the member's date and time as
    // recorded.
    EXPECT_TRUE(listing.contains(QStringLiteral("Defl:N"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("2001-06-15 10:30"))) << listing.toStdString();
}

// An existing archive keeps its other members; the member of the same name,
// in any letter case, is replaced by the file now packed.
TEST(PackArchive, AddsToAnExistingArchive)
{
    TempFolder folder;
    folder.write(QStringLiteral("old/Other.gb"), "other rom");
    folder.write(QStringLiteral("old/TETRIS.GB"), "old tetris");
    // zip -j stores both files under bare names, so the archive already holds "TETRIS.GB" before
    // "Tetris.gb" is added.
    ASSERT_EQ(runTool(QStringLiteral("zip"),
                      {QStringLiteral("-qj"), QStringLiteral("Tetris.ZIP"), QStringLiteral("old/Other.gb"),
                       QStringLiteral("old/TETRIS.GB")},
                      folder.path())
                  .exitCode,
              0);
    const QByteArray rom = romLikeBytes(64 * 1024, 3);
    folder.write(QStringLiteral("Tetris.gb"), rom);

    EXPECT_EQ(packSelectedFile(folder.path(), QStringLiteral("Tetris.gb")), ZipResult::Ok);
    // Packing twice must still leave a single member of that name, not two.
    EXPECT_EQ(packSelectedFile(folder.path(), QStringLiteral("Tetris.gb")), ZipResult::Ok);

    const QString archive = folder.filePath(QStringLiteral("Tetris.ZIP"));
    // The upper-case member is gone, and the new one carries the file's own spelling.
    EXPECT_EQ(memberNames(archive), (QStringList{QStringLiteral("Other.gb"), QStringLiteral("Tetris.gb")}));
    EXPECT_EQ(memberData(archive, QStringLiteral("Tetris.gb")), rom);
    EXPECT_EQ(memberData(archive, QStringLiteral("Other.gb")), QByteArray("other rom"));
}

// File names compare without regard to case: an upper-cased path finds the
// ROM, and an archive spelt in another case is the one added to.
TEST(PackArchive, AnArchiveThatIsALinkStaysALinkAndTheArchiveItNamesGrows)
{
    TempFolder roms;
    TempFolder store;
    // The real archive lives in another folder; the ROM folder holds only a link to it under the
    // archive's name.
    const QString kept = store.write(QStringLiteral("Tetris.ZIP"), rawZip({{"Tetris.txt", "notes"}}));
    ASSERT_TRUE(QFile::link(kept, roms.filePath(QStringLiteral("Tetris.ZIP"))));
    const QByteArray rom = romLikeBytes(32 * 1024, 5);
    roms.write(QStringLiteral("Tetris.gb"), rom);

    ASSERT_EQ(packSelectedFile(roms.path(), QStringLiteral("Tetris.gb")), ZipResult::Ok);

    // Packing writes through the link. The link still points at the same archive, and neither
    // folder gains a copy or a working file.
    EXPECT_EQ(QFileInfo(roms.filePath(QStringLiteral("Tetris.ZIP"))).symLinkTarget(), kept);
    EXPECT_EQ(memberNames(kept), (QStringList{QStringLiteral("Tetris.txt"), QStringLiteral("Tetris.gb")}));
    EXPECT_EQ(memberData(kept, QStringLiteral("Tetris.gb")), rom);
    EXPECT_EQ(folderEntries(store.path()), QStringList{QStringLiteral("Tetris.ZIP")});
    EXPECT_EQ(folderEntries(roms.path()),
              (QStringList{QStringLiteral("Tetris.gb"), QStringLiteral("Tetris.ZIP")}));
}

// libzip's own working file adds seven bytes to the archive's name: names near
// the file system's limit are packed all the same, new or added to.
TEST(PackArchive, PacksBesideROMsWhoseNamesReachTheLimit)
{
    TempFolder folder;
    // With a stem of 244 the archive name is 248 bytes, and a working name seven bytes longer is
    // exactly 255, the usual file system limit. From 248 up, such a working name would pass 255. A
    // stem of 251 gives an archive name of 255 bytes.
    for (const int stemLength : {240, 244, 248, 251}) {
        SCOPED_TRACE(stemLength);
        const QString stem(stemLength, QLatin1Char('t'));
        const QString rom = stem + QStringLiteral(".gb");
        const QString save = stem + QStringLiteral(".RT1");
        const QString archiveName = stem + QStringLiteral(".ZIP");
        const QByteArray romBytes = romLikeBytes(16 * 1024, quint32(stemLength));
        folder.write(rom, romBytes);
        folder.write(save, "state");

        // The ROM creates the archive and the .RT1 file is then added to it, so both a new archive
        // and a grown one are tried at each length.
        ASSERT_EQ(packSelectedFile(folder.path(), rom), ZipResult::Ok);
        ASSERT_EQ(packSelectedFile(folder.path(), save), ZipResult::Ok);

        const QString archive = folder.filePath(archiveName);
        EXPECT_EQ(memberNames(archive), (QStringList{rom, save}));
        EXPECT_EQ(memberData(archive, rom), romBytes);
        EXPECT_EQ(folderEntries(folder.path()), (QStringList{rom, save, archiveName}));
        // Each length clears its three files, so the next length's folder listing sees only its
        // own.
        for (const QString& name : {rom, save, archiveName})
            QFile::remove(folder.filePath(name));
    }
}

TEST(PackArchive, FindsFilesWithoutRegardToCase)
{
    TempFolder folder;
    folder.write(QStringLiteral("tetris.gb"), "rom");
    folder.write(QStringLiteral("other.gb"), "other");
    // packArchive takes the archive's full path and a list of files; here it makes a lower-case
    // archive that holds only other.gb.
    ASSERT_EQ(packArchive(folder.filePath(QStringLiteral("tetris.zip")),
                          {folder.filePath(QStringLiteral("other.gb"))}),
              ZipResult::Ok);

    // The upper-case selection finds tetris.gb. The existing tetris.zip is added to, rather than a
    // TETRIS.ZIP being created.
    EXPECT_EQ(packSelectedFile(folder.path(), QStringLiteral("TETRIS.GB")), ZipResult::Ok);

    EXPECT_EQ(
        folderEntries(folder.path()),
        (QStringList{QStringLiteral("other.gb"), QStringLiteral("tetris.gb"), QStringLiteral("tetris.zip")}));
    EXPECT_EQ(memberNames(folder.filePath(QStringLiteral("tetris.zip"))),
              (QStringList{QStringLiteral("other.gb"), QStringLiteral("tetris.gb")}));
}

TEST(PackSelectedFile, WithoutSelectionDoesNothing)
{
    TempFolder folder;
    folder.write(QStringLiteral("Tetris.gb"), "rom");
    // An empty selection returns NothingToDo and writes nothing.
    EXPECT_EQ(packSelectedFile(folder.path(), QString()), ZipResult::NothingToDo);
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("Tetris.gb")});
}

TEST(PackArchive, NothingToPackCreatesNoArchive)
{
    TempFolder folder;
    folder.mkdir(QStringLiteral("Folder.gb"));
    // A missing name and a name that is a folder both give NothingToDo; packArchive with no
    // archive path gives BadParameters instead.
    EXPECT_EQ(packSelectedFile(folder.path(), QStringLiteral("Gone.gb")), ZipResult::NothingToDo);
    EXPECT_EQ(packSelectedFile(folder.path(), QStringLiteral("Folder.gb")), ZipResult::NothingToDo);
    EXPECT_EQ(packArchive(QString(), {folder.filePath(QStringLiteral("Folder.gb"))}),
              ZipResult::BadParameters);
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("Folder.gb")});
}

// An archive listed under "All" names itself as the archive to write.
TEST(PackSelectedFile, NeverPacksAnArchiveIntoItself)
{
    // Both spellings of the extension count as an archive; selecting either packs nothing and
    // leaves its bytes as they were.
    for (const QString& name : {QStringLiteral("Game.ZIP"), QStringLiteral("game.zip")}) {
        TempFolder folder;
        folder.write(QStringLiteral("Tetris.gb"), "rom");
        ASSERT_EQ(packArchive(folder.filePath(name), {folder.filePath(QStringLiteral("Tetris.gb"))}),
                  ZipResult::Ok);
        const QByteArray before = folder.read(name);

        EXPECT_EQ(packSelectedFile(folder.path(), name), ZipResult::NothingToDo) << name.toStdString();

        EXPECT_EQ(folder.read(name), before);
        EXPECT_EQ(folderEntries(folder.path()), (QStringList{name, QStringLiteral("Tetris.gb")}));
    }
}

TEST(PackArchive, LeavesAFileThatIsNoArchiveAlone)
{
    TempFolder folder;
    folder.write(QStringLiteral("Tetris.gb"), "rom");
    // A file with the archive's name that is not a ZIP is refused with BadArchive rather than
    // overwritten.
    folder.write(QStringLiteral("Tetris.ZIP"), "not an archive at all, but somebody's notes");

    EXPECT_EQ(packSelectedFile(folder.path(), QStringLiteral("Tetris.gb")), ZipResult::BadArchive);

    EXPECT_EQ(folder.read(QStringLiteral("Tetris.ZIP")),
              QByteArray("not an archive at all, but somebody's notes"));
}

// The archive is written beside itself and renamed into place, so a write
// that fails half-way keeps the earlier archive and leaves nothing behind.
TEST(PackArchive, AFailedWriteKeepsTheEarlierArchive)
{
    TempFolder folder;
    folder.write(QStringLiteral("Tetris.gb"), "first version");
    ASSERT_EQ(packSelectedFile(folder.path(), QStringLiteral("Tetris.gb")), ZipResult::Ok);
    const QByteArray earlier = folder.read(QStringLiteral("Tetris.ZIP"));
    // 2 MiB of random bytes barely compress, so the new archive has to grow past the 256 KiB limit
    // set below.
    folder.write(QStringLiteral("Tetris.gb"), randomBytes(2 * 1024 * 1024));

    int result = ZipResult::Ok;
    {
        // While this object is in scope, writes past 256 KiB fail, so the archive write breaks off
        // part-way.
        FileSizeLimit limit(256 * 1024);
        result = packSelectedFile(folder.path(), QStringLiteral("Tetris.gb"));
    }

    EXPECT_EQ(result, ZipResult::WriteError);
    EXPECT_EQ(folder.read(QStringLiteral("Tetris.ZIP")), earlier);
    // Only the ROM and the earlier archive remain, and that archive still holds the first version.
    EXPECT_EQ(folderEntries(folder.path()),
              (QStringList{QStringLiteral("Tetris.gb"), QStringLiteral("Tetris.ZIP")}));
    EXPECT_EQ(memberData(folder.filePath(QStringLiteral("Tetris.ZIP")), QStringLiteral("Tetris.gb")),
              QByteArray("first version"));
}

// Window events go on being handled while a large ROM is packed.
TEST(PackArchive, LetsPendingEventsThroughWhileWriting)
{
    TempFolder folder;
    folder.write(QStringLiteral("Big.gb"), romLikeBytes(4 * 1024 * 1024));
    bool timerRan = false;
    // A zero-delay timer fires only when events are processed, so it shows that the callback let
    // events through.
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    int calls = 0;

    // The third argument is called while the archive is being written; each call here handles
    // pending events.
    const int result = packSelectedFile(folder.path(), QStringLiteral("Big.gb"), [&calls] {
        ++calls;
        QCoreApplication::processEvents();
    });

    EXPECT_EQ(result, ZipResult::Ok);
    EXPECT_TRUE(timerRan);
    // More than two calls shows that the callback is called repeatedly during the write, not only
    // once or twice.
    EXPECT_GT(calls, 2);
}

} // namespace

// A ROM whose name is not UTF-8 (Latin-1, from an old collection) is packed and unpacked
// under its exact bytes, never under a changed name.
TEST(PackNames, ANameThatIsNotUtf8KeepsItsBytesBothWays)
{
    TempFolder folder;
    // QFile::encodeName gives the folder as file system bytes, so raw POSIX calls can add a name
    // byte that is not valid UTF-8.
    const QByteArray rawFolder = QFile::encodeName(folder.path());
    const QByteArray rom = romLikeBytes(4096, 3);
    // The ROM is created under its raw bytes with open(), bypassing Qt's name encoding.
    const int fd = ::open((rawFolder + "/pok\xe9mon.gb").constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, rom.constData(), size_t(rom.size())), ssize_t(rom.size()));
    ::close(fd);
    // fs::decodeName gives the QString a folder listing would show; packing has to turn it back
    // into the same bytes.
    const QString listed = fs::decodeName(QByteArray("pok\xe9mon.gb"));

    ASSERT_EQ(packSelectedFile(folder.path(), listed), ZipResult::Ok);
    const QByteArray archive = rawFolder + "/pok\xe9mon.ZIP";
    struct stat st {};
    ASSERT_EQ(::stat(archive.constData(), &st), 0) << "the archive takes the ROM's name";
    // Info-ZIP lists the member under the same bytes (reached through a link with a plain name)
    ASSERT_EQ(::symlink(archive.constData(), (rawFolder + "/link.zip").constData()), 0);
    const ToolRun run =
        runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), folder.filePath("link.zip")}, folder.path());
    // Raw output bytes are compared, so any re-encoding of the member name would show.
    EXPECT_EQ(run.output, QByteArray("pok\xe9mon.gb\n"));

    // The ROM is removed so the file found after unpacking can only have come from the archive.
    ASSERT_EQ(::unlink((rawFolder + "/pok\xe9mon.gb").constData()), 0);
    EXPECT_EQ(unpackArchive(fs::decodeName(archive), folder.path(), OverwriteQuestion()), UnzipResult::Ok);
    const int in = ::open((rawFolder + "/pok\xe9mon.gb").constData(), O_RDONLY);
    ASSERT_GE(in, 0) << "unpacked under the same bytes";
    // One extra byte of room lets a longer file show up as a read of more than the ROM's size;
    // that byte is chopped before comparing.
    QByteArray back(rom.size() + 1, '\0');
    EXPECT_EQ(::read(in, back.data(), size_t(back.size())), ssize_t(rom.size()));
    ::close(in);
    back.chop(1);
    EXPECT_EQ(back, rom);
}

// The archive of a ROM named in Latin-1 is found by its own bytes: a link of that name has the
// archive it names grow and stays a link, and an archive that Qt's spelling of the name
// ("pok\xef\xbf\xbdmon.ZIP") would reach is never touched.
TEST(PackNames, TheArchiveOfANameThatIsNotUtf8IsNeverAnotherArchive)
{
    // Each case sets whether the archive name is a link to an archive kept elsewhere, and whether
    // Qt's spelling of the name is a link to a second archive that has to stay as it is.
    const struct {
        const char* name;
        bool archiveIsLink;
        bool otherIsLink;
    } cases[] = {
        {"the archive is a link, and a link has Qt's spelling", true, true},
        {"the archive is a link", true, false},
        {"no archive yet, and a link has Qt's spelling", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder roms;
        TempFolder store;
        const QByteArray rom = romLikeBytes(4096, 7);
        // writeRaw creates the file under the exact bytes given.
        roms.writeRaw("pok\xe9mon.gb", rom);
        const QString listed = fs::decodeName(QByteArray("pok\xe9mon.gb"));
        const QString kept = store.write(QStringLiteral("kept.zip"), rawZip({{"notes.txt", "notes"}}));
        const QByteArray other = rawZip({{"Tetris.gb", "another game"}});
        const QString otherArchive = store.write(QStringLiteral("other.zip"), other);
        const QByteArray rawArchive = fs::encodeName(roms.path()) + "/pok\xe9mon.ZIP";
        if (c.archiveIsLink) {
            ASSERT_EQ(::symlink(fs::encodeName(kept).constData(), rawArchive.constData()), 0);
        }
        if (c.otherIsLink) {
            ASSERT_EQ(::symlink(fs::encodeName(otherArchive).constData(),
                                (fs::encodeName(roms.path()) + "/pok\xef\xbf\xbdmon.ZIP").constData()),
                      0);
        }

        ASSERT_EQ(packSelectedFile(roms.path(), listed), ZipResult::Ok);

        // The archive reached through Qt's spelling is byte for byte as before, in every case.
        EXPECT_EQ(store.read(QStringLiteral("other.zip")), other);
        struct stat st {};
        ASSERT_EQ(::lstat(rawArchive.constData(), &st), 0);
        // lstat does not follow links, so it tells whether the archive name is still a link.
        EXPECT_EQ(S_ISLNK(st.st_mode), c.archiveIsLink);
        // Read through a plain name, as Info-ZIP takes it.
        const QString packed = c.archiveIsLink ? kept : store.filePath(QStringLiteral("packed.zip"));
        if (!c.archiveIsLink) {
            // A hard link gives the newly made archive a plain name in the store folder, so unzip
            // can be run on it.
            ASSERT_EQ(::link(rawArchive.constData(), fs::encodeName(packed).constData()), 0);
        }
        const QByteArray members =
            runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), packed}, store.path()).output;
        EXPECT_EQ(members,
                  c.archiveIsLink ? QByteArray("notes.txt\npok\xe9mon.gb\n") : QByteArray("pok\xe9mon.gb\n"));
        // unzip -p writes every member in order. The ROM is the last member, so its 4096 bytes are
        // the tail of the output.
        EXPECT_EQ(
            runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), packed}, store.path()).output.right(4096),
            rom);
    }
}
