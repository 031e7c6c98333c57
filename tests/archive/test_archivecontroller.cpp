/*
 * Drives the ROM options tab of the main window through its archive buttons (pack to ZIP, unpack
 * from ZIP, rename through the lister) and checks what they leave behind: folder contents, the
 * file list and its selection, message boxes and started processes. ArchiveButtons starts a
 * frontend from FrontendFixture, shows the tab and offers browse() and click(). Each test writes
 * files into the roms TempFolder, queues any message-box answers on fixture.messages before
 * clicking, then inspects the results. Archives are checked with the external zip and unzip tools
 * through runTool. RealLister builds its own Frontend with a SystemProcessRunner so that a fake
 * lister program really runs.
 */
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "archive/zipunpacker.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "run/processrunner.h"
#include "services/messagebox.h"
#include "work/longwork.h"

#include "archivefixtures.h"
#include "support/frontendfixture.h"
#include "support/programheaders.h"
#include "support/programs/fakeromtally.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qel;
using namespace qel::test;

namespace {

// File-type options of the browser.
constexpr int kGbFilter = 1;
// These are indices passed to tab->Ext(), which picks the file-type option and so decides which
// names File1 lists; no test here uses index 7.
constexpr int kSgbFilter = 2;
constexpr int kCgbFilter = 3;
constexpr int kGbcFilter = 4;
constexpr int kZipFilter = 5;
constexpr int kAllFilter = 6;
constexpr int kJpgFilter = 8;

// A ROM image whose cartridge header carries `title`.
QByteArray romWithTitle(const QByteArray& title, quint32 seed = 1)
{
    // 0x8000 is 32768 bytes, and a different seed gives different bytes, so two ROMs built from
    // one title still differ.
    QByteArray rom = romLikeBytes(0x8000, seed);
    // The title is cut to 16 bytes and padded with NULs, so "TETRIS" becomes six letters and ten
    // zero bytes, written over offsets 0x134 to 0x143 of the image.
    QByteArray field = title.left(16);
    field.resize(16, '\0');
    rom.replace(0x134, 16, field);
    return rom;
}

// One row of `unzip -l` output; size stays -1 until parsed, and the defaulted == lets whole
// vectors be compared with EXPECT_EQ.
struct ListedMember {
    qint64 size = -1;
    QString name;
    bool operator==(const ListedMember&) const = default;
};

// gtest finds this overload by name, so a failed comparison prints "size name" instead of raw
// bytes.
void PrintTo(const ListedMember& member, std::ostream* out)
{
    *out << member.size << ' ' << member.name.toStdString();
}

// The members Info-ZIP's unzip lists in an archive.
std::vector<ListedMember> listedMembers(const QString& archive)
{
    const ToolRun run = runTool(QStringLiteral("unzip"), {QStringLiteral("-l"), archive}, QString());
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    // A row is leading digits (the size), one date token, an hh:mm time and then the name, which
    // may hold blanks; the header and the totals line have no time, so they never match. The
    // pattern is static so it is compiled only once.
    static const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+\\S+\\s+\\d\\d:\\d\\d\\s+(.+)$"));
    std::vector<ListedMember> members;
    for (const QString& line : QString::fromUtf8(run.output).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch())
            members.push_back({match.captured(1).toLongLong(), match.captured(2)});
    }
    return members;
}

class ArchiveButtons : public ::testing::Test {
protected:
    // Every test of this fixture starts from the fixture's frontend with the ROM options tab
    // showing.
    void SetUp() override { show(fixture.start()); }

    // The tab is made current and the window is shown and exposed before any click, so that mouse
    // events reach visible, laid-out widgets. An ASSERT inside this void helper only returns from
    // the helper; the test itself goes on.
    void show(Frontend& frontend)
    {
        MainWindow& window = frontend.window();
        tab = window.romOptions();
        window.SSTab1()->setCurrentWidget(tab);
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Opens the folder with a file-type option and selects a name ("" for none).
    void browse(const QString& folder, int filter, const QString& name = QString())
    {
        // setPath must accept the folder, and setting the Ext option refilters File1 before a name
        // is looked up in it.
        ASSERT_TRUE(tab->Dir1()->setPath(folder)) << qPrintable(folder);
        tab->Ext(filter)->setValue(true);
        if (!name.isEmpty()) {
            ASSERT_TRUE(tab->File1()->names().contains(name)) << qPrintable(name);
            tab->File1()->setFileName(name);
        }
        // With an empty name this checks that nothing is selected, which the no-selection tests
        // rely on.
        ASSERT_EQ(tab->File1()->fileName(), name);
    }

    void click(QPushButton* button)
    {
        // A click on a disabled button would silently do nothing, so it is refused here with the
        // button's text.
        ASSERT_TRUE(button->isEnabled()) << qPrintable(button->text());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The fixture owns the fake message box and process runner that the tests script and read; tab
    // points into the window owned by whichever frontend show() was given.
    FrontendFixture fixture;
    TempFolder roms;
    RomOptionsTab* tab = nullptr;
};

// --- Convert .. to ZIP -----------------------------------------------------------------------

struct PackCase {
    const char* file;
    int filter;
    const char* archive;
};

void PrintTo(const PackCase& c, std::ostream* out)
{
    *out << c.file;
}

class PackSelection : public ArchiveButtons, public ::testing::WithParamInterface<PackCase> {};

TEST_P(PackSelection, PacksTheSelectedFileBesideItself)
{
    const PackCase& c = GetParam();
    const QString file = QString::fromUtf8(c.file);
    // 96 KiB of ROM-like data with seed 7; Other.gb sits beside it so the checks below prove that
    // only the selected file is packed.
    const QByteArray bytes = romLikeBytes(96 * 1024, 7);
    roms.write(file, bytes);
    roms.write(QStringLiteral("Other.gb"), "another rom");
    browse(roms.path(), c.filter, file);

    click(tab->ToZip());

    const QString archive = roms.filePath(QString::fromUtf8(c.archive));
    ASSERT_TRUE(QFile::exists(archive)) << c.archive;
    // The archive must hold exactly one member, with the original name and the original size.
    EXPECT_EQ(listedMembers(archive), std::vector<ListedMember>({{bytes.size(), file}}));
    // unzip -p writes the member's content to standard output, which must match the packed bytes
    // exactly.
    EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, file}, QString()).output,
              bytes);
    EXPECT_EQ(roms.read(file), bytes);
    // The expected list is sorted without regard to case, so folderEntries must sort the same way,
    // for example Other.gb before Tetris.gb before Tetris.ZIP.
    QStringList entries = {QString::fromUtf8(c.archive), file, "Other.gb"};
    entries.sort(Qt::CaseInsensitive);
    EXPECT_EQ(folderEntries(roms.path()), entries);
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    EXPECT_EQ(tab->File1()->fileName(), file);
}

INSTANTIATE_TEST_SUITE_P(Names, PackSelection,
                         ::testing::Values(PackCase{"Tetris.gb", kGbFilter, "Tetris.ZIP"},
                                           PackCase{"Donkey Kong.SGB", kSgbFilter, "Donkey Kong.ZIP"},
                                           PackCase{"Wario Land.cgb", kCgbFilter, "Wario Land.ZIP"},
                                           PackCase{"Zelda DX.GBC", kGbcFilter, "Zelda DX.ZIP"},
                                           // Not a ROM: the archive takes the name without its extension.
                                           PackCase{"Title Screen.jpg", kJpgFilter, "Title Screen.ZIP"}));

// Under the All option the new archive must appear in File1 after packing while the selection
// stays on the ROM.
TEST_F(ArchiveButtons, PackingShowsTheNewArchiveInTheFileList)
{
    roms.write(QStringLiteral("Tetris.gb"), romWithTitle("TETRIS"));
    browse(roms.path(), kAllFilter, QStringLiteral("Tetris.gb"));
    ASSERT_EQ(tab->File1()->names(), QStringList({"Tetris.gb"}));

    click(tab->ToZip());

    EXPECT_EQ(tab->File1()->names(), QStringList({"Tetris.gb", "Tetris.ZIP"}));
    EXPECT_EQ(tab->File1()->fileName(), QStringLiteral("Tetris.gb"));
}

// The Gb option lists Tetris.gb but nothing is selected, so the click must write nothing and show
// one Information box.
TEST_F(ArchiveButtons, PackingWithoutSelectionPacksNothingAndSaysWhy)
{
    roms.write(QStringLiteral("Tetris.gb"), "rom");
    browse(roms.path(), kGbFilter);

    click(tab->ToZip());

    EXPECT_EQ(folderEntries(roms.path()), QStringList({"Tetris.gb"}));
    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].text,
              "No file is selected. Select the file to convert in the file list first.");
    EXPECT_EQ(fixture.messages.shown()[0].style, MessageStyle::Information);
}

// A queued call is posted before the click; since click() does not run its own event loop, the
// call can only run if packing lets events through, and it must run while Big.ZIP does not yet
// exist. The 2 MiB input gives the packer real work.
TEST_F(ArchiveButtons, PackingLetsPendingWindowEventsThrough)
{
    roms.write(QStringLiteral("Big.gb"), romLikeBytes(2 * 1024 * 1024, 3));
    browse(roms.path(), kGbFilter, QStringLiteral("Big.gb"));
    const QString archive = roms.filePath(QStringLiteral("Big.ZIP"));
    bool delivered = false;
    bool archiveWasThere = true;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            delivered = true;
            archiveWasThere = QFile::exists(archive);
        },
        Qt::QueuedConnection);

    // click() runs the handler at once, without an event loop of its own.
    tab->ToZip()->click();

    EXPECT_TRUE(delivered);
    EXPECT_FALSE(archiveWasThere) << "the event ran before the archive was written";
    EXPECT_TRUE(QFile::exists(archive));
}

// --- Convert ZIP to .. -----------------------------------------------------------------------

class Unpacking : public ArchiveButtons {
protected:
    // Games.zip, packed by Info-ZIP's zip, holds A.gb, B.gb and C.gb in that order;
    // the folder already holds older A.gb and B.gb.
    void SetUp() override
    {
        // The base SetUp must run first, so the frontend and tab exist before browse() is used.
        ArchiveButtons::SetUp();
        TempFolder staging;
        for (const char* name : {"A.gb", "B.gb", "C.gb"})
            staging.write(QString::fromUtf8(name), packed(name));
        // zip -q packs quietly and -X leaves out extra file attributes; the archive is built in a
        // separate folder so the roms folder never holds the packed copies.
        ASSERT_EQ(
            runTool(QStringLiteral("zip"), {"-q", "-X", "Games.zip", "A.gb", "B.gb", "C.gb"}, staging.path())
                .exitCode,
            0);
        roms.write(QStringLiteral("Games.zip"), staging.read(QStringLiteral("Games.zip")));
        // Only A.gb and B.gb exist beforehand, so at most two overwrite questions can be asked and
        // C.gb is always new.
        roms.write(QStringLiteral("A.gb"), older("A.gb"));
        roms.write(QStringLiteral("B.gb"), older("B.gb"));
    }

    // The two contents differ for each name, so reading a file shows which version survived.
    static QByteArray packed(const char* name) { return QByteArray("packed ") + name; }
    static QByteArray older(const char* name) { return QByteArray("older ") + name; }

    // The question names the full path of the existing file, in the form "Overwrite <path>?".
    QString question(const char* name) const
    {
        return QStringLiteral("Overwrite ") + roms.filePath(QString::fromUtf8(name)) + QStringLiteral("?");
    }
};

// answers are queued for the boxes in order, questions is how many boxes must appear, and a and b
// name the version each file must end with.
struct OverwriteCase {
    const char* label;
    QList<int> answers;
    int questions;
    const char* a; // "packed" or "older"
    const char* b;
};

void PrintTo(const OverwriteCase& c, std::ostream* out)
{
    *out << c.label;
}

class OverwriteAnswers : public Unpacking, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteAnswers, DecideWhichExistingFilesAreReplaced)
{
    const OverwriteCase& c = GetParam();
    // The answers must be queued before the click, because the message box takes them from the
    // queue while unpacking runs.
    for (int answer : c.answers)
        fixture.messages.answerNext(answer);
    browse(roms.path(), kZipFilter, QStringLiteral("Games.zip"));

    click(tab->FromZip());

    const QList<FakeMessageBox::Shown>& shown = fixture.messages.shown();
    ASSERT_EQ(shown.size(), c.questions);
    // Questions come in member order, A.gb and then B.gb; C.gb is never asked about.
    const char* names[] = {"A.gb", "B.gb"};
    for (int i = 0; i < c.questions; ++i) {
        EXPECT_EQ(shown[i].text, question(names[i]));
        EXPECT_EQ(shown[i].style, MessageStyle::YesNoCancel);
        EXPECT_EQ(shown[i].title, QStringLiteral("VBUnzip - File already exists"));
    }
    auto expected = [](const char* which, const char* name) {
        return QByteArray(which) == "packed" ? packed(name) : older(name);
    };
    EXPECT_EQ(roms.read(QStringLiteral("A.gb")), expected(c.a, "A.gb"));
    EXPECT_EQ(roms.read(QStringLiteral("B.gb")), expected(c.b, "B.gb"));
    // A file that did not exist is always written, and the archive stays.
    EXPECT_EQ(roms.read(QStringLiteral("C.gb")), packed("C.gb"));
    EXPECT_EQ(folderEntries(roms.path()), QStringList({"A.gb", "B.gb", "C.gb", "Games.zip"}));
}

// Cancel stops further questions, so "CancelKeepsEveryExistingFile" sees one box and B.gb keeps
// its old bytes, yet C.gb is still written.
INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteAnswers,
    ::testing::Values(OverwriteCase{"NoThenNo", {AnswerNo, AnswerNo}, 2, "older", "older"},
                      OverwriteCase{"NoThenYes", {AnswerNo, AnswerYes}, 2, "older", "packed"},
                      OverwriteCase{"CancelKeepsEveryExistingFile", {AnswerCancel}, 1, "older", "older"},
                      OverwriteCase{"YesThenCancel", {AnswerYes, AnswerCancel}, 2, "packed", "older"},
                      OverwriteCase{"YesThenYes", {AnswerYes, AnswerYes}, 2, "packed", "packed"},
                      // A box closed some other way replaces the file.
                      OverwriteCase{"OtherAnswers", {AnswerOk, AnswerOk}, 2, "packed", "packed"}),
    [](const ::testing::TestParamInfo<OverwriteCase>& info) { return std::string(info.param.label); });

// Outer.zip holds another archive; after unpacking, Inner.zip must be listed under the Zip option
// beside the two archives already there, and Outer.zip must stay selected.
TEST_F(Unpacking, UnpackedArchivesShowInTheFileList)
{
    TempFolder staging;
    staging.write(QStringLiteral("Inner.zip"), "an archive inside");
    ASSERT_EQ(runTool(QStringLiteral("zip"), {"-q", "Outer.zip", "Inner.zip"}, staging.path()).exitCode, 0);
    roms.write(QStringLiteral("Outer.zip"), staging.read(QStringLiteral("Outer.zip")));
    browse(roms.path(), kZipFilter, QStringLiteral("Outer.zip"));
    ASSERT_EQ(tab->File1()->names(), QStringList({"Games.zip", "Outer.zip"}));

    click(tab->FromZip());

    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    EXPECT_EQ(tab->File1()->names(), QStringList({"Games.zip", "Inner.zip", "Outer.zip"}));
    EXPECT_EQ(tab->File1()->fileName(), QStringLiteral("Outer.zip"));
}

// Both an empty selection (the folder itself is passed) and a file that is not an archive end in
// ArchiveNotFound, shown only as its number in an Ok box.
TEST_F(Unpacking, AFailureIsShownAsItsNumber)
{
    roms.write(QStringLiteral("Broken.zip"), "this is no archive");
    struct Case {
        const char* selected; // "" for no selection: the folder itself is named
        int result;
    };
    for (const Case& c :
         {Case{"", UnzipResult::ArchiveNotFound}, Case{"Broken.zip", UnzipResult::ArchiveNotFound}}) {
        SCOPED_TRACE(c.selected);
        // The recorded boxes are cleared for each case, so the count of one holds per case and not
        // in total.
        fixture.messages.clear();
        browse(roms.path(), kZipFilter, QString::fromUtf8(c.selected));

        click(tab->FromZip());

        ASSERT_EQ(fixture.messages.shown().size(), 1);
        const FakeMessageBox::Shown& box = fixture.messages.shown().first();
        EXPECT_EQ(box.text, QString::number(c.result));
        EXPECT_EQ(box.style, MessageStyle::Ok);
        EXPECT_EQ(messageTitle(box.title), QStringLiteral("QEL"));
        // A failed unpack must leave the folder exactly as it was, with nothing extracted from
        // Games.zip.
        EXPECT_EQ(folderEntries(roms.path()), QStringList({"A.gb", "B.gb", "Broken.zip", "Games.zip"}));
    }
}

// 300 small members are written with rawZip; a queued call checks that events are delivered while
// LongWork is still running, and afterwards that every member is on disk and listed.
TEST_F(ArchiveButtons, UnpackingManyMembersKeepsTheWindowTurningAndThenShowsThemAll)
{
    constexpr int kMembers = 300;
    QList<RawEntry> entries;
    for (int i = 0; i < kMembers; ++i)
        entries << RawEntry(QByteArray("Game") + QByteArray::number(i) + ".gb", QByteArray::number(i));
    roms.write(QStringLiteral("Many.zip"), rawZip(entries));
    browse(roms.path(), kZipFilter, QStringLiteral("Many.zip"));
    bool delivered = false;
    bool duringTheWork = false;
    qsizetype filesThen = -1;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            delivered = true;
            duringTheWork = LongWork::isRunning();
            filesThen = folderEntries(roms.path()).size();
        },
        Qt::QueuedConnection);

    tab->FromZip()->click();

    EXPECT_TRUE(delivered);
    EXPECT_TRUE(duringTheWork);
    // The folder holds kMembers + 1 entries (the members and Many.zip) once all are unpacked, so
    // fewer entries show that the event ran part-way through.
    EXPECT_LT(filesThen, kMembers + 1) << "the event ran only after the archive was unpacked";
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    // The busy cursor set for the long work must be removed again when it ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    tab->Ext(kAllFilter)->setValue(true);
    // Switching to the All option refills the list: 300 members plus Many.zip gives 301.
    EXPECT_EQ(tab->File1()->count(), kMembers + 1);
    EXPECT_EQ(roms.read(QStringLiteral("Game299.gb")), QByteArray("299"));
}

// --- Rename (RomTally) -----------------------------------------------------------------------

struct RenameCase {
    // lister is a relative path written into the application folder; runs tells whether a run must
    // be recorded.
    const char* label;
    int answer;
    const char* lister; // file laid out in the application folder, "" for none
    bool runs;
};

void PrintTo(const RenameCase& c, std::ostream* out)
{
    *out << c.label;
}

class RenameQuestion : public ArchiveButtons, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameQuestion, OnlyYesWithTheListerPresentRunsIt)
{
    const RenameCase& c = GetParam();
    // A non-empty lister is written before browsing; "ROMTALLY.EXE/keep" creates a folder with the
    // lister's name instead of a file, and that must not count as a lister.
    if (*c.lister)
        fixture.app.write(QString::fromUtf8(c.lister), "lister");
    roms.write(QStringLiteral("Tetris.gb"));
    browse(roms.path(), kGbFilter);
    fixture.messages.answerNext(c.answer);

    click(tab->RenameRom());

    ASSERT_EQ(fixture.messages.shown().size(), 1);
    const FakeMessageBox::Shown& asked = fixture.messages.shown().first();
    // The question names the browsed folder even though no file is selected, and it must be asked
    // in every case, whatever the lister's presence.
    EXPECT_EQ(asked.text, QStringLiteral("Rename .GB file(s) in ") + roms.path() + QStringLiteral(" ?"));
    EXPECT_EQ(asked.style, MessageStyle::QuestionYesNoSecondDefault);
    EXPECT_EQ(asked.title, QStringLiteral("QEL (RomTally)"));
    // The command shows ROMTALLY without its extension, followed by the folder and -rename, and is
    // expected only when runs is true.
    const QStringList expected = {fixture.app.path() + "/ROMTALLY " + roms.path() + " -rename"};
    EXPECT_EQ(fixture.processes.commandTexts(), c.runs ? expected : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameQuestion,
    ::testing::Values(RenameCase{"Yes", AnswerYes, "ROMTALLY.EXE", true},
                      RenameCase{"YesFindsTheListerInAnyCase", AnswerYes, "RomTally.exe", true},
                      RenameCase{"No", AnswerNo, "ROMTALLY.EXE", false},
                      RenameCase{"YesWithoutLister", AnswerYes, "", false},
                      RenameCase{"YesWithAFolderOfThatName", AnswerYes, "ROMTALLY.EXE/keep", false}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.label); });

// The folder contains blanks: the shown command keeps them unquoted, while the run itself gets the
// folder as one argument and -rename as the only other argument.
TEST_F(ArchiveButtons, ListerIsShownWithTheFolderUnquotedAndGetsItWhole)
{
    fixture.app.write(QStringLiteral("ROMTALLY.EXE"), "lister");
    const QString folder = roms.mkdir(QStringLiteral("My Game Boy ROMs"));
    browse(folder, kGbFilter);
    fixture.messages.answerNext(AnswerYes);

    click(tab->RenameRom());

    EXPECT_EQ(fixture.processes.commandTexts(),
              QStringList({fixture.app.path() + "/ROMTALLY " + roms.path() + "/My Game Boy ROMs -rename"}));
    // shown unquoted; handed over whole
    ASSERT_EQ(fixture.processes.runs().size(), 1);
    EXPECT_EQ(fixture.processes.runs()[0].folderArgument, folder);
    EXPECT_EQ(fixture.processes.runs()[0].arguments, QStringList({"-rename"}));
}

TEST_F(ArchiveButtons, FileListIsReadAgainAfterTheListerRan)
{
    fixture.app.write(QStringLiteral("ROMTALLY.EXE"), "lister");
    roms.write(QStringLiteral("tetris.gb"));
    browse(roms.path(), kGbFilter, QStringLiteral("tetris.gb"));
    fixture.messages.answerNext(AnswerYes);
    QStringList listedWhileRunning;
    // The callback fires while the lister runs; it records the list at that moment and then
    // renames the file, as the lister would.
    fixture.processes.setWhileRunning([&](const QString&) {
        listedWhileRunning = tab->File1()->names();
        QFile::rename(roms.filePath(QStringLiteral("tetris.gb")), roms.filePath(QStringLiteral("TETRIS.gb")));
    });

    click(tab->RenameRom());

    // The list is not reread during the run, but is afterwards; the selected name no longer
    // exists, so the selection ends up empty.
    EXPECT_EQ(listedWhileRunning, QStringList({"tetris.gb"}));
    EXPECT_EQ(tab->File1()->names(), QStringList({"TETRIS.gb"}));
    EXPECT_EQ(tab->File1()->fileName(), QString());
}

// The fake lister started for real renames ROMs after their header titles.
class RealLister : public ArchiveButtons {
protected:
    // The base SetUp is not called, so the only frontend shown is m_frontend, built from the
    // fixture's services with a real process runner in place of the fake one.
    void SetUp() override
    {
        // The lister is found without regard to case and without its extension.
        const QString lister = fixture.app.filePath(QStringLiteral("romtally.exe"));
        // The copy keeps the source's permissions so it stays executable; the environment variable
        // tells the fake where to record each run's arguments.
        ASSERT_TRUE(QFile::copy(fakeRomTallyPath(), lister));
        ASSERT_TRUE(QFile::setPermissions(lister, QFile::permissions(fakeRomTallyPath())));
        qputenv("QEL_FAKE_ROMTALLY_RECORD", record().toLocal8Bit());
        Services services = fixture.services();
        services.processes = &m_runner;
        m_frontend = std::make_unique<Frontend>(services);
        show(*m_frontend);
    }

    // The variable is removed so no later test starts a recording lister.
    void TearDown() override { qunsetenv("QEL_FAKE_ROMTALLY_RECORD"); }

    QString record() const { return fixture.app.filePath(QStringLiteral("romtally.record")); }

    SystemProcessRunner m_runner;
    std::unique_ptr<Frontend> m_frontend;
};

TEST_F(RealLister, RenamesTheFolderAndTheListShowsTheNewNames)
{
    // The three files carry different header titles; the fake lister renames by title, keeping
    // each extension.
    roms.write(QStringLiteral("tetris.gb"), romWithTitle("TETRIS"));
    roms.write(QStringLiteral("zelda dx.gbc"), romWithTitle("ZELDA", 2));
    roms.write(QStringLiteral("notes.txt"), romWithTitle("NOTES"));
    browse(roms.path(), kAllFilter, QStringLiteral("tetris.gb"));
    fixture.messages.answerNext(AnswerYes);

    click(tab->RenameRom());

    // The record must show exactly one run, with the folder and -rename as separate arguments.
    EXPECT_EQ(fakeRomTallyRuns(record()), QList<QStringList>({{roms.path(), "-rename"}}));
    EXPECT_EQ(folderEntries(roms.path()), QStringList({"notes.txt", "TETRIS.gb", "ZELDA.gbc"}));
    EXPECT_EQ(tab->File1()->names(), QStringList({"TETRIS.gb", "ZELDA.gbc"}));
}

// The folder name holds a blank; the record shows it reached the lister as one argument, and the
// file inside was renamed.
TEST_F(RealLister, AFolderWithBlanksReachesTheListerAsOneArgument)
{
    const QString folder = roms.mkdir(QStringLiteral("My ROMs"));
    roms.write(QStringLiteral("My ROMs/tetris.gb"), romWithTitle("TETRIS"));
    browse(folder, kGbFilter);
    fixture.messages.answerNext(AnswerYes);

    click(tab->RenameRom());

    EXPECT_EQ(fakeRomTallyRuns(record()), QList<QStringList>({{folder, "-rename"}}));
    EXPECT_EQ(folderEntries(folder), QStringList({"TETRIS.gb"}));
    EXPECT_EQ(tab->File1()->names(), QStringList({"TETRIS.gb"}));
}

// The lister is replaced by a DOS program, and PATH is pointed at an empty folder so no program
// that could run it is found.
TEST_F(RealLister, AListerThisMachineCannotRunIsSaid)
{
    // a DOS lister, and no DOSBox on the search path
    QFile::remove(fixture.app.filePath(QStringLiteral("romtally.exe")));
    const QString lister = fixture.app.write(QStringLiteral("ROMTALLY.EXE"), test::dosProgram());
    roms.write(QStringLiteral("tetris.gb"), romWithTitle("TETRIS"));
    browse(roms.path(), kGbFilter);
    test::ScopedEnv path("PATH", fixture.app.mkdir(QStringLiteral("empty")).toLocal8Bit());
    fixture.messages.answerNext(AnswerYes);

    click(tab->RenameRom());

    // The first box is the rename question; the second must be the critical error naming the
    // lister, and the missing record proves nothing ran.
    ASSERT_EQ(fixture.messages.shown().size(), 2);
    const auto& said = fixture.messages.shown()[1];
    EXPECT_EQ(said.title, QStringLiteral("QEL (Error)"));
    EXPECT_EQ(said.style, MessageStyle::Critical);
    EXPECT_TRUE(said.text.startsWith(lister + " is a DOS program.")) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains("apt-get install dosbox"));
    EXPECT_FALSE(QFile::exists(record()));
}

// Answering No must start nothing, so no record appears and the file keeps its name.
TEST_F(RealLister, AnsweringNoNeverStartsIt)
{
    roms.write(QStringLiteral("tetris.gb"), romWithTitle("TETRIS"));
    browse(roms.path(), kGbFilter);
    fixture.messages.answerNext(AnswerNo);

    click(tab->RenameRom());

    EXPECT_FALSE(QFile::exists(record()));
    EXPECT_EQ(folderEntries(roms.path()), QStringList({"tetris.gb"}));
}

} // namespace
