/*
 * Tests unpacking a ZIP archive into a folder under its members' bare names. The archives come
 * from Info-ZIP's zip, from QEL's own packer, and from rawZip, which builds entries with chosen
 * names, attributes, CRCs, sizes and flags. Files that already exist are asked about through a
 * question callback or a FakeMessageBox. The box records each prompt and returns queued answers; a
 * failure shows its result number in a single message. The hostile cases check that only plain
 * files land inside the target folder, that members with no usable name and damaged or encrypted
 * members are skipped, and that the result code tells what was met.
 */
#include "archive/zippacker.h"
#include "archive/zipunpacker.h"

#include "archivefixtures.h"
#include "files/filenames.h"
#include "support/fakemessagebox.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace qel;
using namespace qel::test;

namespace {

constexpr quint32 kRegularFile = quint32(0100644) << 16;

// Gives a path as UTF-8 bytes so it can be spliced into a raw member name.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// Info-ZIP's zip made the archive; QEL unpacks it by bare names beside it.
TEST(UnpackArchive, ExtractsWhatInfoZipPacked)
{
    TempFolder source;
    const QByteArray tetris = romLikeBytes(200 * 1024, 1);
    const QByteArray zelda = romLikeBytes(150 * 1024, 2);
    source.write(QStringLiteral("roms/Tetris.gb"), tetris);
    source.write(QStringLiteral("roms/color/Zelda DX.gbc"), zelda);
    // Both source files get this stamp; zip records it, and unpacking has to restore it.
    const QDateTime stamp(QDate(1998, 12, 24), QTime(18, 0, 0));
    for (const QString& name :
         {QStringLiteral("roms/Tetris.gb"), QStringLiteral("roms/color/Zelda DX.gbc")}) {
        QFile file(source.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    // zip -qr stores the files under roms/ and roms/color/, so the test shows that those folders
    // are dropped.
    ASSERT_EQ(runTool(QStringLiteral("zip"),
                      {QStringLiteral("-qr"), QStringLiteral("Games.zip"), QStringLiteral("roms")},
                      source.path())
                  .exitCode,
              0);
    TempFolder target;
    QFile::copy(source.filePath(QStringLiteral("Games.zip")), target.filePath(QStringLiteral("Games.zip")));
    FakeMessageBox box;

    EXPECT_EQ(unpackArchive(target.filePath(QStringLiteral("Games.zip")), target.path(), box),
              UnzipResult::Ok);

    // No prompt appears, since the target held neither name.
    EXPECT_TRUE(box.shown().isEmpty());
    EXPECT_EQ(folderEntries(target.path()),
              (QStringList{QStringLiteral("Games.zip"), QStringLiteral("Tetris.gb"),
                           QStringLiteral("Zelda DX.gbc")}));
    EXPECT_EQ(target.read(QStringLiteral("Tetris.gb")), tetris);
    EXPECT_EQ(target.read(QStringLiteral("Zelda DX.gbc")), zelda);
    const QDateTime written = QFileInfo(target.filePath(QStringLiteral("Tetris.gb"))).lastModified();
    // ZIP's DOS times have two-second steps, so the restored time may differ from the stamp by up
    // to 2 seconds.
    EXPECT_LE(qAbs(written.secsTo(stamp)), 2);
}

TEST(UnpackArchive, RoundTripIsByteExact)
{
    // The contents are: empty, one byte, CRLF lines that must not be translated, 3 MiB of ROM-like
    // data, 1 MiB of random bytes that barely compress, and 512 KiB of zeros that compress
    // heavily.
    const QList<QByteArray> contents = {QByteArray(),
                                        QByteArray("x"),
                                        QByteArray("line one\r\nline two\r\n"),
                                        romLikeBytes(3 * 1024 * 1024, 9),
                                        randomBytes(1024 * 1024, 4),
                                        QByteArray(512 * 1024, '\0')};
    for (const QByteArray& content : contents) {
        TempFolder packing;
        packing.write(QStringLiteral("Game Boy Camera.gb"), content);
        ASSERT_EQ(packSelectedFile(packing.path(), QStringLiteral("Game Boy Camera.gb")), ZipResult::Ok);
        TempFolder unpacking;
        // The archive is copied into a fresh folder, so the original file cannot be mistaken for
        // the unpacked one.
        const QString archive = unpacking.write(QStringLiteral("Game Boy Camera.ZIP"),
                                                packing.read(QStringLiteral("Game Boy Camera.ZIP")));

        // The new folder holds no file of the member's name, so no question arises.
        EXPECT_EQ(unpackArchive(archive, unpacking.path(), OverwriteQuestion()), UnzipResult::Ok);

        EXPECT_EQ(unpacking.read(QStringLiteral("Game Boy Camera.gb")), content) << content.size();
    }
}

// The answers queued for the box, how many questions must be shown, and whether First.gb and
// Second.gb end up replaced.
struct AnswerCase {
    QList<int> answers;
    int questions;
    bool firstReplaced;
    bool secondReplaced;
};

class OverwriteAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// Two members exist already, the one between them does not.
TEST_P(OverwriteAnswerTest, AnswersDecideWhatIsReplaced)
{
    const AnswerCase& c = GetParam();
    TempFolder folder;
    const QString archive = folder.write(
        QStringLiteral("Set.zip"),
        rawZip({{"First.gb", "new first"}, {"Middle.gb", "new middle"}, {"Second.gb", "new second"}}));
    folder.write(QStringLiteral("First.gb"), "old first");
    folder.write(QStringLiteral("Second.gb"), "old second");
    FakeMessageBox box;
    for (int answer : c.answers)
        box.answerNext(answer);

    EXPECT_EQ(unpackArchive(archive, folder.path(), box), UnzipResult::Ok);

    ASSERT_EQ(box.shown().size(), c.questions);
    const QStringList names{QStringLiteral("First.gb"), QStringLiteral("Second.gb")};
    // Questions come in member order and name the full path of each existing file.
    for (int i = 0; i < c.questions; ++i) {
        EXPECT_EQ(box.shown()[i].text,
                  QStringLiteral("Overwrite ") + folder.filePath(names[i]) + QStringLiteral("?"));
        EXPECT_EQ(box.shown()[i].style, 3);
        EXPECT_EQ(box.shown()[i].title, QStringLiteral("VBUnzip - File already exists"));
    }
    EXPECT_EQ(folder.read(QStringLiteral("First.gb")), c.firstReplaced ? "new first" : "old first");
    EXPECT_EQ(folder.read(QStringLiteral("Second.gb")), c.secondReplaced ? "new second" : "old second");
    // Middle.gb is written whatever the answers, even after Cancel.
    EXPECT_EQ(folder.read(QStringLiteral("Middle.gb")), "new middle");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteAnswerTest,
    ::testing::Values(
        AnswerCase{{AnswerYes, AnswerYes}, 2, true, true}, AnswerCase{{AnswerNo, AnswerYes}, 2, false, true},
        AnswerCase{{AnswerNo, AnswerNo}, 2, false, false}, AnswerCase{{AnswerYes, AnswerNo}, 2, true, false},
        // Cancel keeps this and every later existing file, and asks no more
        AnswerCase{{AnswerCancel}, 1, false, false}, AnswerCase{{AnswerYes, AnswerCancel}, 2, true, false}));

// Names compare without regard to case: the existing file keeps its spelling.
TEST(UnpackArchive, ReplacesAFileSpeltInAnotherCase)
{
    TempFolder folder;
    // The archive is spelt tetris.zip but opened as TETRIS.ZIP, and the member TETRIS.GB meets the
    // existing tetris.gb.
    folder.write(QStringLiteral("tetris.zip"), rawZip({{"TETRIS.GB", "new"}}));
    folder.write(QStringLiteral("tetris.gb"), "old");
    FakeMessageBox box;
    box.answerNext(AnswerYes);

    EXPECT_EQ(unpackArchive(folder.filePath(QStringLiteral("TETRIS.ZIP")), folder.path(), box),
              UnzipResult::Ok);

    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown()[0].text,
              QStringLiteral("Overwrite ") + folder.filePath(QStringLiteral("tetris.gb")) + "?");
    // No second file appears under the member's spelling; the old name now holds the new bytes.
    EXPECT_EQ(folderEntries(folder.path()),
              (QStringList{QStringLiteral("tetris.gb"), QStringLiteral("tetris.zip")}));
    EXPECT_EQ(folder.read(QStringLiteral("tetris.gb")), "new");
}

struct FailureCase {
    const char* description;
    const char* selected; // file name in the folder; empty for no selection
    QByteArray archive;   // written under `selected` when not null
    int result;
};

class UnpackFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UnpackFailureTest, ShowsTheResultAsItsNumber)
{
    const FailureCase& c = GetParam();
    TempFolder folder;
    folder.write(QStringLiteral("Tetris.gb"), "rom");
    const QString selected = QString::fromUtf8(c.selected);
    // A null archive leaves the file absent. With no selection the path is the folder followed by
    // a bare slash.
    if (!c.archive.isNull())
        folder.write(selected, c.archive);
    const QStringList before = folderEntries(folder.path());
    FakeMessageBox box;

    EXPECT_EQ(unpackArchive(folder.path() + QLatin1Char('/') + selected, folder.path(), box), c.result);

    // A single message is shown, whose text is the result's number.
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown()[0].text, QString::number(c.result));
    EXPECT_EQ(box.shown()[0].style, 0);
    EXPECT_EQ(box.shown()[0].title, QString()); // the application's own title
    // A failed unpack writes nothing; the folder matches its listing from before.
    EXPECT_EQ(folderEntries(folder.path()), before);
}

// Anything that cannot be opened as an archive is ArchiveNotFound, including a file cut at 3000
// bytes, which loses the archive's end. An archive with no members opens, but gives only a
// Warning.
INSTANTIATE_TEST_SUITE_P(
    Failures, UnpackFailureTest,
    ::testing::Values(FailureCase{"no selection", "", QByteArray(), UnzipResult::ArchiveNotFound},
                      FailureCase{"missing archive", "Gone.zip", QByteArray(), UnzipResult::ArchiveNotFound},
                      FailureCase{"not an archive", "Notes.zip", QByteArray("just some text"),
                                  UnzipResult::ArchiveNotFound},
                      FailureCase{"truncated archive", "Cut.zip",
                                  rawZip({{"Tetris.gb", QByteArray(4000, 'x')}}).left(3000),
                                  UnzipResult::ArchiveNotFound},
                      FailureCase{"empty archive", "Empty.zip", rawZip({}), UnzipResult::Warning}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        // Parameter names may hold only letters, digits and underscores, so spaces become
        // underscores.
        QString name = QString::fromUtf8(info.param.description);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

struct HostileCase {
    const char* description;
    QList<RawEntry> entries;
    QStringList written; // files expected in the folder besides the archive
    int result;
};

class HostileArchiveTest : public ::testing::TestWithParam<HostileCase> {};

// Whatever an archive holds, only plain files land in the folder, under their
// bare names; nothing appears beside the folder and nothing half-written stays.
TEST_P(HostileArchiveTest, WritesOnlyPlainFilesInsideTheFolder)
{
    const HostileCase& c = GetParam();
    TempFolder root;
    // A file beside the target folder that has to survive every archive.
    root.write(QStringLiteral("outside.txt"), "keep me");
    const QString folder = root.mkdir(QStringLiteral("roms"));
    QList<RawEntry> entries = c.entries;
    for (RawEntry& entry : entries)
        entry.name.replace("@ROOT@", utf8(root.path()));
    const QString archive = root.write(QStringLiteral("roms/Hostile.zip"), rawZip(entries));

    // Every question is answered Yes, so only the unpacker's own checks keep files out.
    EXPECT_EQ(unpackArchive(archive, folder, [](const QString&) { return int(AnswerYes); }), c.result);

    // The root holds only its two original entries, so nothing was written outside the target
    // folder.
    EXPECT_EQ(folderEntries(root.path()),
              (QStringList{QStringLiteral("outside.txt"), QStringLiteral("roms")}));
    EXPECT_EQ(root.read(QStringLiteral("outside.txt")), "keep me");
    QStringList expected = c.written;
    expected << QStringLiteral("Hostile.zip");
    // folderEntries lists names in case-insensitive order, so the expectation is sorted the same
    // way.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(folderEntries(folder), expected);
    for (const QString& name : c.written) {
        const QFileInfo info(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << name.toStdString();
    }
}

// The Unix mode goes in the high 16 bits of the external attributes, where Info-ZIP records it.
RawEntry withAttributes(QByteArray name, QByteArray data, quint32 mode)
{
    RawEntry entry{std::move(name), std::move(data)};
    entry.externalAttributes = mode << 16;
    return entry;
}

// Records a CRC that need not match the data, which makes a damaged member.
RawEntry withCrc(QByteArray name, QByteArray data, quint32 crc)
{
    RawEntry entry{std::move(name), std::move(data)};
    entry.crc = crc;
    return entry;
}

// Declares an uncompressed size other than the data's real size.
RawEntry withSize(QByteArray name, QByteArray data, quint32 size)
{
    RawEntry entry{std::move(name), std::move(data)};
    entry.declaredSize = size;
    return entry;
}

// Sets flag bit 0, ZIP's mark of an encrypted member, while the data itself stays as given.
RawEntry encrypted(QByteArray name, QByteArray data)
{
    RawEntry entry{std::move(name), std::move(data)};
    entry.flags = 1;
    return entry;
}

// A member lands under the part after its last slash or backslash, so "a/../../../dots.gb" becomes
// dots.gb and "../a\0/../b.gb" becomes b.gb. Last parts that are empty, ".", ".." or NUL write
// nothing. Modes 0120777, 010644, 020644 and 040755 are a link, a FIFO, a character device and a
// folder, so none becomes a file. A member with a bad CRC, with a size other than declared, or
// encrypted is skipped while later members are still written. A 303-byte name is skipped with
// Warning. Two members with one bare name leave a single twice.gb.
INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchiveTest,
    ::testing::Values(
        HostileCase{"parent_folder", {{"../escape.gb", "x"}}, {QStringLiteral("escape.gb")}, UnzipResult::Ok},
        HostileCase{
            "absolute_name", {{"@ROOT@/absolute.gb", "x"}}, {QStringLiteral("absolute.gb")}, UnzipResult::Ok},
        HostileCase{
            "dots_inside", {{"a/../../../dots.gb", "x"}}, {QStringLiteral("dots.gb")}, UnzipResult::Ok},
        HostileCase{
            "backslashes", {{"..\\..\\windows.gb", "x"}}, {QStringLiteral("windows.gb")}, UnzipResult::Ok},
        HostileCase{"dot_names", {{"..", "x"}, {".", "x"}, {"sub/..", "x"}}, {}, UnzipResult::Warning},
        HostileCase{"separators_only", {{"/", "x"}, {"\\", "x"}, {"//\\", "x"}}, {}, UnzipResult::Ok},
        HostileCase{"nul_only", {{QByteArray("\0\0", 2), "x"}}, {}, UnzipResult::Warning},
        HostileCase{"nul_inside",
                    {{QByteArray("../a\0/../b.gb", 13), "x"}},
                    {QStringLiteral("b.gb")},
                    UnzipResult::Ok},
        HostileCase{"symbolic_link",
                    {withAttributes("link.gb", "../outside.txt", 0120777)},
                    {},
                    UnzipResult::Warning},
        HostileCase{"special_files",
                    {withAttributes("fifo.gb", "", 010644), withAttributes("dev.gb", "", 020644)},
                    {},
                    UnzipResult::Warning},
        HostileCase{
            "folder_entries", {{"sub/", ""}, withAttributes("other", "", 040755)}, {}, UnzipResult::Ok},
        HostileCase{"wrong_crc", {withCrc("crc.gb", "data", 0x12345678)}, {}, UnzipResult::DamagedMember},
        HostileCase{"larger_than_declared",
                    {withSize("big.gb", QByteArray(10000, 'b'), 100)},
                    {},
                    UnzipResult::DamagedMember},
        HostileCase{
            "smaller_than_declared", {withSize("small.gb", "tiny", 100000)}, {}, UnzipResult::DamagedMember},
        HostileCase{
            "encrypted_only", {encrypted("secret.gb", "xxxxxxxxxxxxxxxx")}, {}, UnzipResult::NoPassword},
        HostileCase{"encrypted_and_plain",
                    {encrypted("secret.gb", "xxxxxxxxxxxxxxxx"), {"plain.gb", "x"}},
                    {QStringLiteral("plain.gb")},
                    UnzipResult::Warning},
        HostileCase{"name_too_long",
                    {{QByteArray(300, 'n') + ".gb", "x"}, {"after.gb", "x"}},
                    {QStringLiteral("after.gb")},
                    UnzipResult::Warning},
        HostileCase{"damaged_among_good",
                    {{"good.gb", "x"}, withCrc("bad.gb", "data", 1), {"later.gb", "y"}},
                    {QStringLiteral("good.gb"), QStringLiteral("later.gb")},
                    UnzipResult::DamagedMember},
        HostileCase{"same_bare_name_twice",
                    {{"a/twice.gb", "1"}, {"b/twice.gb", "2"}},
                    {QStringLiteral("twice.gb")},
                    UnzipResult::Ok}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.description); });

// A damaged member never spoils the file it would have replaced.
TEST(UnpackArchive, ADamagedMemberKeepsTheExistingFile)
{
    TempFolder folder;
    const QString archive =
        folder.write(QStringLiteral("Bad.zip"), rawZip({withCrc("Tetris.gb", "broken", 7)}));
    folder.write(QStringLiteral("Tetris.gb"), "good old rom");

    // Every question is answered Yes, yet the damaged member still gives DamagedMember.
    EXPECT_EQ(unpackArchive(archive, folder.path(), [](const QString&) { return int(AnswerYes); }),
              UnzipResult::DamagedMember);

    // The old ROM keeps its bytes, and no working file is left beside it.
    EXPECT_EQ(folder.read(QStringLiteral("Tetris.gb")), "good old rom");
    EXPECT_EQ(folderEntries(folder.path()),
              (QStringList{QStringLiteral("Bad.zip"), QStringLiteral("Tetris.gb")}));
}

// A link at the target name is replaced by the file; what it points to is untouched.
TEST(UnpackArchive, ALinkAtTheTargetIsReplacedNotFollowed)
{
    for (int answer : {int(AnswerYes), int(AnswerNo)}) {
        TempFolder root;
        root.write(QStringLiteral("outside.txt"), "keep me");
        const QString folder = root.mkdir(QStringLiteral("roms"));
        // A relative link at the member's name points at outside.txt.
        ASSERT_TRUE(QFile::link(QStringLiteral("../outside.txt"), folder + QStringLiteral("/Tetris.gb")));
        const QString archive = root.write(QStringLiteral("roms/Tetris.zip"), rawZip({{"Tetris.gb", "rom"}}));
        QStringList asked;

        EXPECT_EQ(unpackArchive(archive, folder,
                                [&](const QString& path) {
                                    asked << path;
                                    return answer;
                                }),
                  UnzipResult::Ok);

        // One question is asked, for the link's own path, whichever answer is then given.
        EXPECT_EQ(asked, QStringList{folder + QStringLiteral("/Tetris.gb")});
        EXPECT_EQ(root.read(QStringLiteral("outside.txt")), "keep me");
        const QFileInfo info(folder + QStringLiteral("/Tetris.gb"));
        // Yes replaces the link with a plain file holding the member; No leaves the link in place.
        // outside.txt is unchanged either way.
        EXPECT_EQ(info.isSymLink(), answer == AnswerNo);
        if (answer == AnswerYes) {
            EXPECT_EQ(root.read(QStringLiteral("roms/Tetris.gb")), "rom");
        }
    }
}

TEST(UnpackArchive, MembersWithNamesUpToTheLimitAreWritten)
{
    TempFolder folder;
    QList<RawEntry> entries;
    QStringList expected{QStringLiteral("Long.zip")};
    for (const int length : {240, 247, 250, 255}) {
        // Names of 240, 247, 250 and 255 bytes, made of 237 to 252 x's plus ".gb".
        const QByteArray name = QByteArray(length - 3, 'x') + ".gb";
        entries << RawEntry(name, "rom " + QByteArray::number(length));
        expected << QString::fromLatin1(name);
    }
    // One name replaces a file already there, the other way a working name is used.
    folder.write(QString::fromLatin1(entries[3].name), "old");
    const QString archive = folder.write(QStringLiteral("Long.zip"), rawZip(entries));

    EXPECT_EQ(unpackArchive(archive, folder.path(), [](const QString&) { return int(AnswerYes); }),
              UnzipResult::Ok);

    expected.sort();
    EXPECT_EQ(folderEntries(folder.path()), expected);
    for (const RawEntry& entry : entries)
        EXPECT_EQ(folder.read(QString::fromLatin1(entry.name)), entry.data);
}

// A self-extracting archive: a program stub before the ZIP data, which
// Info-ZIP's unzip extracts after a warning about the extra bytes.
TEST(UnpackArchive, UnpacksAnArchiveWithDataBeforeIt)
{
    TempFolder source;
    const QByteArray tetris = romLikeBytes(64 * 1024, 3);
    source.write(QStringLiteral("Tetris.gb"), tetris);
    source.write(QStringLiteral("Read me.txt"), "hello");
    ASSERT_EQ(runTool(QStringLiteral("zip"),
                      {QStringLiteral("-q"), QStringLiteral("plain.zip"), QStringLiteral("Tetris.gb"),
                       QStringLiteral("Read me.txt")},
                      source.path())
                  .exitCode,
              0);
    // "MZ" starts a DOS or Windows program. The stub and its 30000 random bytes put the ZIP data
    // past the start of the file.
    const QByteArray stub = "MZ" + randomBytes(30000, 7);
    const QByteArray sfx = stub + source.read(QStringLiteral("plain.zip"));

    TempFolder unzipped;
    unzipped.write(QStringLiteral("sfx.zip"), sfx);
    // unzip extracts the same data in its own folder, and that folder's listing becomes the
    // expected result.
    const ToolRun unzip =
        runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("sfx.zip")}, unzipped.path());
    ASSERT_EQ(unzip.exitCode, 1) << unzip.output.constData(); // unzip's warning, and the files

    TempFolder target;
    const QString archive = target.write(QStringLiteral("sfx.zip"), sfx);
    EXPECT_EQ(unpackArchive(archive, target.path(), [](const QString&) { return int(AnswerYes); }),
              UnzipResult::Ok);

    // The unpacker makes the same files as unzip, and the archive itself stays unchanged.
    EXPECT_EQ(folderEntries(target.path()), folderEntries(unzipped.path()));
    EXPECT_EQ(target.read(QStringLiteral("Tetris.gb")), tetris);
    EXPECT_EQ(target.read(QStringLiteral("Read me.txt")), unzipped.read(QStringLiteral("Read me.txt")));
    EXPECT_EQ(target.read(QStringLiteral("sfx.zip")), sfx);
}

// Data before the archive that is itself no program: a damaged archive whose
// directory points nowhere stays refused, as unzip refuses it.
TEST(UnpackArchive, ArchiveDataThatDoesNotAddUpIsStillRefused)
{
    TempFolder folder;
    QByteArray zip = rawZip({{"Tetris.gb", "rom"}});
    // The end record's directory offset (at 16 bytes into the 22-byte record) points past its start.
    const qsizetype offsetField = zip.size() - 22 + 16;
    // Adding 40 to the offset's low byte makes the directory seem to start later than it does,
    // with no stub in front to account for the gap.
    zip[offsetField] = char(zip[offsetField] + 40);
    const QString archive = folder.write(QStringLiteral("bad.zip"), zip);
    EXPECT_NE(unpackArchive(archive, folder.path(), [](const QString&) { return int(AnswerYes); }),
              UnzipResult::Ok);
    // No member is written; only the archive is left in the folder.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("bad.zip")});
}

// An archive named in Latin-1 (a self-extracting one too), unpacked into its own folder or into a
// folder named in Latin-1 that is still to be made: each is used under its exact bytes.
TEST(UnpackArchive, ArchivesAndFoldersWhoseNamesAreNotUtf8AreUsedAsTheyAre)
{
    const QByteArray zip = rawZip({{"Tetris.gb", "rom"}, {"pok\xe9mon.gb", "another rom"}});
    const QByteArray sfx = "MZ" + randomBytes(3000, 5) + zip;
    const struct {
        const char* name;
        QByteArray archive;
        QByteArray folder;
    } cases[] = {
        {"into a new folder", zip, "caf\xe9/new \xe9"},
        {"with data before it, into its own folder", sfx, "caf\xe9"},
        {"with data before it, into a new folder", sfx, "caf\xe9/new \xe9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        // writeRaw creates the raw-byte folder and puts the archive in it.
        const QString archive = root.writeRaw("caf\xe9/d\xe9j\xe0 vu.zip", c.archive);
        // Qt's spelling of the folder's name is taken by a file, so that nothing lands there.
        root.writeRaw("caf\xef\xbf\xbd", "in the way");
        // The target path is built from raw bytes and then decoded, as a listed path would reach
        // the program.
        const QString target = fs::decodeName(fs::encodeName(root.path()) + '/' + c.folder);

        EXPECT_EQ(unpackArchive(archive, target, OverwriteQuestion()), UnzipResult::Ok);

        EXPECT_EQ(root.readRaw(c.folder + "/Tetris.gb"), "rom");
        EXPECT_EQ(root.readRaw(c.folder + "/pok\xe9mon.gb"), "another rom");
        // The file in the way is untouched, so nothing was written under Qt's spelling.
        EXPECT_EQ(root.readRaw("caf\xef\xbf\xbd"), "in the way");
    }
}

TEST(UnpackArchive, AFolderAtTheTargetNameIsLeftAlone)
{
    TempFolder folder;
    folder.mkdir(QStringLiteral("Tetris.gb"));
    const QString archive = folder.write(QStringLiteral("Tetris.zip"), rawZip({{"Tetris.gb", "rom"}}));
    // A folder cannot be replaced by a file, so the member is skipped with a Warning even though
    // the answer is Yes.
    EXPECT_EQ(unpackArchive(archive, folder.path(), [](const QString&) { return int(AnswerYes); }),
              UnzipResult::Warning);
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Tetris.gb"))).isDir());
}

// A full disk stops the extraction; the file being replaced stays whole and no
// partial file is left.
TEST(UnpackArchive, AFullDiskStopsWithoutPartialFiles)
{
    TempFolder folder;
    const QString archive = folder.write(
        QStringLiteral("Big.zip"), rawZip({{"Big.gb", randomBytes(1024 * 1024)}, {"Later.gb", "later"}}));
    folder.write(QStringLiteral("Big.gb"), "old rom");

    int result = UnzipResult::Ok;
    {
        FileSizeLimit limit(64 * 1024);
        result = unpackArchive(archive, folder.path(), [](const QString&) { return int(AnswerYes); });
    }

    // DiskFull stops the unpack. Later.gb comes after the failing member and is never written.
    EXPECT_EQ(result, UnzipResult::DiskFull);
    EXPECT_EQ(folder.read(QStringLiteral("Big.gb")), "old rom");
    EXPECT_EQ(folderEntries(folder.path()),
              (QStringList{QStringLiteral("Big.gb"), QStringLiteral("Big.zip")}));
}

TEST(UnpackArchive, SkipsMembersInfoZipEncrypted)
{
    TempFolder folder;
    folder.write(QStringLiteral("src/Secret.gb"), "hidden rom");
    // zip -P encrypts the member with a password, which the unpacker has no way to supply.
    ASSERT_EQ(runTool(QStringLiteral("zip"),
                      {QStringLiteral("-qj"), QStringLiteral("-P"), QStringLiteral("password"),
                       QStringLiteral("Secret.zip"), QStringLiteral("src/Secret.gb")},
                      folder.path())
                  .exitCode,
              0);

    EXPECT_EQ(
        unpackArchive(folder.filePath(QStringLiteral("Secret.zip")), folder.path(), OverwriteQuestion()),
        UnzipResult::NoPassword);
    // Only the archive and the src folder remain; nothing was unpacked.
    EXPECT_EQ(folderEntries(folder.path()),
              (QStringList{QStringLiteral("Secret.zip"), QStringLiteral("src")}));
}

TEST(UnpackArchive, RestoresRecordedPermissions)
{
    TempFolder folder;
    const QString archive =
        folder.write(QStringLiteral("Tools.zip"), rawZip({withAttributes("run.sh", "#!/bin/sh\n", 0100755),
                                                          withAttributes("Tetris.gb", "rom", 0104644)}));
    // umask 022 is set so the expected modes do not depend on the runner's mask; 0755 and 0644
    // pass through it unchanged.
    const mode_t previous = ::umask(022);
    const int result = unpackArchive(archive, folder.path(), OverwriteQuestion());
    ::umask(previous);

    EXPECT_EQ(result, UnzipResult::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(QStringLiteral("run.sh"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(QStringLiteral("Tetris.gb"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u); // never set-user-id
}

} // namespace

namespace {

// As with unzip, a folder that does not exist yet is created for the files.
TEST(UnpackArchive, CreatesAMissingFolder)
{
    TempFolder root;
    const QString archive = root.write(QStringLiteral("Tetris.zip"), rawZip({{"Tetris.gb", "rom"}}));
    // Neither new nor new/roms exists yet, so both levels are created.
    EXPECT_EQ(unpackArchive(archive, root.filePath(QStringLiteral("new/roms")), OverwriteQuestion()),
              UnzipResult::Ok);
    EXPECT_EQ(root.read(QStringLiteral("new/roms/Tetris.gb")), "rom");
}

} // namespace
