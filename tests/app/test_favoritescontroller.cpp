/*
 * Tests the favorites slots of the front end: adding the selected game to a slot from the menu,
 * updating, restoring and removing a slot's snapshot of options, and launching a slot from the
 * tray menu. Each test starts from a fixture with a KIVU.EXE and a roms folder of two games, with
 * the ROM tab pointed at that folder. Answers to questions are queued in advance through the
 * fixture's messages. The store is checked both through the settings and as the raw lines of the
 * settings file. Helpers record which controls change and in what order, so that a restore can be
 * compared with the favorites' published orders.
 */
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "cheats/cheatstab.h"
#include "favorites/favoritestab.h"
#include "favorites/slotsection.h"
#include "kivuoptions/kivuoptionstab.h"
#include "support/frontendfixture.h"

#include <QFile>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

using namespace qel;

namespace {

// The title every favorites question in these tests is expected to carry.
const QString Title = "QEL (Favorites)";

// A full snapshot in which every value differs from a freshly opened window.
const QList<std::pair<QString, QString>> FullSnapshot{
    {"VidBox", "320x200 without title screen"},
    {"BackBox", "STARS.GIF"},
    {"SoundBox", "Adlib"},
    {"StereoBox", "Mono"},
    {"VolSlider", "8"},
    {"GBFormat", "Super Gameboy"},
    {"CRC", "1"},
    {"Delay", "1"},
    {"NoJoy", "1"},
    {"TModes", "1P Joystick / 2P Keyboard"},
    {"AutoFireA", "1"},
    {"AutoFireB", "1"},
    {"TwoPMode", "1"},
    {"Cheat", "1"},
};

class FavoritesTest : public testing::Test {
protected:
    // The files are written before start(), so the front end built there already finds them.
    void SetUp() override
    {
        fixture.app.write("KIVU.EXE", "MZ");
        // The folder's path as mkdir returns it; expected game paths are built from it, as in roms
        // + "/TETRIS.GB".
        roms = fixture.app.mkdir("roms");
        fixture.app.write("roms/TETRIS.GB", "rom");
        fixture.app.write("roms/Tom & Jerry.gb", "rom");
        fixture.start();
        kivu().UseKivu()->setText("KIVU.EXE");
        // Dir1 and File1 both point at the roms folder, so a slot added with no file selected
        // stores that folder followed by "/".
        rom().Dir1()->setPath(roms);
        rom().File1()->setPath(roms);
    }

    MainWindow& window() { return fixture.window(); }
    FavoritesTab& tab() { return *window().favorites(); }
    KivuOptionsTab& kivu() { return *window().kivuOptions(); }
    RomOptionsTab& rom() { return *window().romOptions(); }

    void useFavorites()
    {
        // The check box toggles on each click, so it is clicked only when off; calling this twice
        // leaves favorites on.
        if (tab().UseFav()->value() == 0)
            tab().UseFav()->click();
    }

    void selectSlot(int slot)
    {
        // The slot buttons sit in a frame that is enabled only while favorites are in use, so that
        // is switched on first.
        useFavorites();
        tab().FOption(slot)->click();
        // An ASSERT in a void helper returns from the helper only; the calling test goes on after
        // a failure here.
        ASSERT_TRUE(tab().FOption(slot)->value());
    }

    void storeSnapshot(int slot, const QList<std::pair<QString, QString>>& values)
    {
        // Writes straight into the slot's section, passing the tab by, so a later Load sees it as
        // if an Update had stored it.
        for (const auto& [key, value] : values)
            fixture.settings.write(favorites::slotSection(slot), key, value);
    }

    // The keys of a section in the order they stand in the settings file.
    QStringList keysInFile(const QString& section)
    {
        QStringList keys;
        // Set by each section header: true only under a header that equals "[" + section + "]"
        // exactly, false under any other.
        bool inside = false;
        // The raw file, read rather than parsed by the settings, so that the order of the keys can
        // be checked.
        const QList<QByteArray> lines = fixture.app.read("config/QEL/Kivu.ini").split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            if (line.startsWith('[')) {
                inside = line == "[" + section.toUtf8() + "]";
                continue;
            }
            // A key is the text before the first '=': "[Fav2]", "Fav2=/r/T.GB", "CRC=1" give
            // {"Fav2", "CRC"}. A section never written gives an empty list.
            if (inside && line.contains('='))
                keys << QString::fromUtf8(line.left(line.indexOf('=')));
        }
        return keys;
    }

    // The controls a snapshot key stands for, as texts, for comparing.
    QString shown(const QString& key)
    {
        // Combo boxes compare by their text; sliders and check boxes compare by their value
        // written as a number, so the volume reads as "8".
        if (key == "VidBox")
            return kivu().VidBox()->text();
        if (key == "BackBox")
            return kivu().BackBox()->text();
        if (key == "SoundBox")
            return kivu().SoundBox()->text();
        if (key == "StereoBox")
            return kivu().StereoBox()->text();
        if (key == "VolSlider")
            return QString::number(kivu().VolSlider()->value());
        if (key == "GBFormat")
            return rom().GBFormat()->text();
        if (key == "CRC")
            return QString::number(kivu().CRC()->value());
        if (key == "Delay")
            return QString::number(kivu().Delay()->value());
        if (key == "NoJoy")
            return QString::number(kivu().NoJoy()->value());
        if (key == "TModes")
            return kivu().TModes()->text();
        if (key == "AutoFireA")
            return QString::number(kivu().AutoFireA()->value());
        if (key == "AutoFireB")
            return QString::number(kivu().AutoFireB()->value());
        if (key == "TwoPMode")
            return QString::number(kivu().TwoPMode()->value());
        if (key == "Cheat")
            return QString::number(window().cheats()->DoCheat()->value());
        // A key without a control here fails the test and compares as an empty text.
        ADD_FAILURE() << key.toStdString();
        return {};
    }

    // Records which snapshot controls change, in the order they change.
    QStringList* recordChanges()
    {
        // Every connection below uses this object as its context, so a second call, which replaces
        // it, drops the connections of the first.
        m_recorder = std::make_unique<QObject>();
        auto changes = std::make_shared<QStringList>();
        // The list is shared with the connected lambdas and kept here, so the raw pointer returned
        // stays valid for the rest of the test.
        m_changes = changes;
        auto note = [changes](const QString& key) {
            // A key that changes again right after itself is noted once, so several signals for
            // one restored value count as one change.
            if (changes->isEmpty() || changes->last() != key)
                *changes << key;
        };
        QObject* guard = m_recorder.get();
        // These helpers capture by reference only for this call; the connected lambdas copy `note`
        // and `key`, so they outlive this frame.
        auto text = [&](const QString& key, ComboBox* box) {
            // Combo boxes are watched through their line edit, so any change of the shown text
            // counts.
            QObject::connect(box->lineEdit(), &QLineEdit::textChanged, guard, [note, key] { note(key); });
        };
        auto check = [&](const QString& key, CheckBox* box) {
            QObject::connect(box, &CheckBox::valueChanged, guard, [note, key] { note(key); });
        };
        text("VidBox", kivu().VidBox());
        text("BackBox", kivu().BackBox());
        text("SoundBox", kivu().SoundBox());
        text("StereoBox", kivu().StereoBox());
        QObject::connect(kivu().VolSlider(), &QSlider::valueChanged, guard, [note] { note("VolSlider"); });
        text("GBFormat", rom().GBFormat());
        check("CRC", kivu().CRC());
        check("Delay", kivu().Delay());
        check("NoJoy", kivu().NoJoy());
        text("TModes", kivu().TModes());
        check("AutoFireA", kivu().AutoFireA());
        check("AutoFireB", kivu().AutoFireB());
        check("TwoPMode", kivu().TwoPMode());
        check("Cheat", window().cheats()->DoCheat());
        return changes.get();
    }

    test::FrontendFixture fixture;
    QString roms;

private:
    // Owns the context of the recording connections; destroyed with the test.
    std::unique_ptr<QObject> m_recorder;
    // Keeps the recorded list alive for the pointer recordChanges() returns.
    std::shared_ptr<QStringList> m_changes;
};

TEST_F(FavoritesTest, AddStoresThePathAndTheSnapshotInOrder)
{
    rom().File1()->setFileName("TETRIS.GB");
    kivu().CRC()->click();
    kivu().VolSlider()->setValue(11);
    kivu().VidBox()->setText("360x144");
    fixture.messages.answerNext(AnswerYes);

    // The menu entry asks before adding; the queued Yes answers it.
    window().mnuSlot(2)->trigger();

    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].text, "Add TETRIS.GB to Favorite Slot 2 ?");
    EXPECT_EQ(fixture.messages.shown()[0].style, 291);
    EXPECT_EQ(fixture.messages.shown()[0].title, Title);
    const QString path = roms + "/TETRIS.GB";
    EXPECT_EQ(tab().Fav(2)->text(), path);
    EXPECT_EQ(window().mnuSlot(2)->text(), path);
    EXPECT_EQ(window().mnuRCFav(2)->text(), path);
    // Adding does not select the slot, so the FOption button stays off.
    EXPECT_FALSE(tab().FOption(2)->value()); // adding does not select the slot

    QStringList expectedKeys{"Fav2"};
    expectedKeys << favorites::snapshotWriteOrder();
    // The slot's section holds its game first, then every snapshot key in the favorites' write
    // order.
    EXPECT_EQ(keysInFile("Fav2"), expectedKeys);
    EXPECT_EQ(fixture.settings.read("Fav2", "Fav2"), path);
    for (const QString& key : favorites::snapshotWriteOrder())
        EXPECT_EQ(fixture.settings.read("Fav2", key), shown(key)) << key.toStdString();
    EXPECT_EQ(fixture.settings.read("Fav2", "CRC"), "1");
    EXPECT_EQ(fixture.settings.read("Fav2", "VolSlider"), "11");
    EXPECT_EQ(fixture.settings.read("Fav2", "VidBox"), "360x144");
    // The mode list was not touched, so the stored text is the one the window starts with.
    EXPECT_EQ(fixture.settings.read("Fav2", "TModes"), "Two Player Modes");
}

TEST_F(FavoritesTest, AddAnsweredNoOrCancelChangesNothing)
{
    rom().File1()->setFileName("TETRIS.GB");
    // No and Cancel each leave the slot "None" in the tab, both menus and the file; each asks
    // once, so two questions in all.
    for (int answer : {AnswerNo, AnswerCancel}) {
        fixture.messages.answerNext(answer);
        window().mnuSlot(4)->trigger();
        EXPECT_EQ(tab().Fav(4)->text(), "None");
        EXPECT_EQ(window().mnuSlot(4)->text(), "None");
        EXPECT_EQ(window().mnuRCFav(4)->text(), "None");
        EXPECT_TRUE(keysInFile("Fav4").isEmpty());
    }
    EXPECT_EQ(fixture.messages.shown().size(), 2);
}

TEST_F(FavoritesTest, AddWithoutSelectedFileStoresTheFolder)
{
    fixture.messages.answerNext(AnswerYes);
    window().mnuSlot(1)->trigger();
    // With no file selected the question shows an empty name between two spaces, and the slot
    // stores the folder with a trailing "/".
    EXPECT_EQ(fixture.messages.shown()[0].text, "Add  to Favorite Slot 1 ?");
    EXPECT_EQ(tab().Fav(1)->text(), roms + "/");
    EXPECT_EQ(fixture.settings.read("Fav1", "Fav1"), roms + "/");
    EXPECT_EQ(window().mnuRCFav(1)->text(), roms + "/");
}

TEST_F(FavoritesTest, MenuCaptionsShowAnAmpersandAsItIs)
{
    rom().File1()->setFileName("Tom & Jerry.gb");
    fixture.messages.answerNext(AnswerYes);
    window().mnuSlot(5)->trigger();
    EXPECT_EQ(tab().Fav(5)->text(), roms + "/Tom & Jerry.gb");
    EXPECT_EQ(fixture.settings.read("Fav5", "Fav5"), roms + "/Tom & Jerry.gb");
    // A single ampersand would mark a shortcut letter and vanish from the menu.
    EXPECT_EQ(window().mnuRCFav(5)->text(), roms + "/Tom && Jerry.gb");
    // The tab and the store keep the single ampersand; only the menu captions double it.
    EXPECT_EQ(window().mnuSlot(5)->text(), roms + "/Tom && Jerry.gb");
}

TEST_F(FavoritesTest, QuestionsShowANameWithPercentSignsAsItIs)
{
    // A file name is the user's text, never a pattern with places for the slot number.
    for (const QString name : {"Tom & Jerry %1.gb", "%2 100%.gb", "%L1%1%2.gb"}) {
        SCOPED_TRACE(name.toStdString());
        // Cleared on each pass, so the three questions counted below are this name's own.
        fixture.messages.clear();
        fixture.app.write("roms/" + name, "rom");
        // The file list is reread after the file is written, so setFileName can find the new name.
        rom().File1()->refresh();
        rom().File1()->setFileName(name);
        // Guards that the name was really selected before anything is asked about it.
        ASSERT_EQ(rom().File1()->fileName(), name);
        fixture.messages.answerNext(AnswerYes);
        window().mnuSlot(2)->trigger();
        selectSlot(2);
        fixture.messages.answerNext(AnswerNo);
        tab().UpdateFav()->click();
        fixture.messages.answerNext(AnswerNo);
        tab().LoadFav()->click();

        const QString path = roms + "/" + name;
        ASSERT_EQ(fixture.messages.shown().size(), 3);
        EXPECT_EQ(fixture.messages.shown()[0].text, "Add " + name + " to Favorite Slot 2 ?");
        EXPECT_EQ(fixture.messages.shown()[1].text, "Save/update settings for " + path + " ?");
        EXPECT_EQ(fixture.messages.shown()[2].text, "Restore settings for " + path + " ?");
        EXPECT_EQ(tab().Fav(2)->text(), path);
    }
}

TEST_F(FavoritesTest, UpdateOfAnEmptySlotStoresNoneWithAFullSnapshot)
{
    selectSlot(3);
    kivu().Delay()->click();
    fixture.messages.answerNext(AnswerYes);

    // The slot was never added, so the update stores "None" as its game, together with the full
    // snapshot.
    tab().UpdateFav()->click();

    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].text, "Save/update settings for None ?");
    EXPECT_EQ(fixture.messages.shown()[0].style, 35);
    EXPECT_EQ(fixture.messages.shown()[0].title, Title);
    QStringList expectedKeys{"Fav3"};
    expectedKeys << favorites::snapshotWriteOrder();
    EXPECT_EQ(keysInFile("Fav3"), expectedKeys);
    EXPECT_EQ(fixture.settings.read("Fav3", "Fav3"), "None");
    EXPECT_EQ(fixture.settings.read("Fav3", "Delay"), "1");
    // The update leaves the slot selected.
    EXPECT_TRUE(tab().FOption(3)->value());
}

TEST_F(FavoritesTest, UpdateRewritesEveryKeyOfTheSlot)
{
    storeSnapshot(2, FullSnapshot);
    fixture.settings.write("Fav2", "Fav2", "/old/path.gb");
    // The game comes from the slot's text in the tab, not from the store: "/old/path.gb" is
    // replaced by "/roms/mario.gb".
    tab().Fav(2)->setText("/roms/mario.gb");
    selectSlot(2);
    fixture.messages.answerNext(AnswerYes);

    tab().UpdateFav()->click();

    EXPECT_EQ(fixture.settings.read("Fav2", "Fav2"), "/roms/mario.gb");
    EXPECT_EQ(window().mnuSlot(2)->text(), "/roms/mario.gb");
    for (const QString& key : favorites::snapshotWriteOrder())
        EXPECT_EQ(fixture.settings.read("Fav2", key), shown(key)) << key.toStdString();
}

TEST_F(FavoritesTest, UpdateLoadAndRemoveWithoutSelectedSlotDoNothing)
{
    storeSnapshot(1, FullSnapshot);
    tab().Fav(1)->setText("/roms/a.gb");
    // Favorites are on but no slot is selected, so none of the three buttons below asks anything
    // or writes.
    useFavorites();
    const QByteArray before = fixture.app.read("config/QEL/Kivu.ini");
    tab().UpdateFav()->click();
    tab().LoadFav()->click();
    tab().NoFav()->click();
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    // Byte for byte the same file, so not even a rewrite with the same values took place.
    EXPECT_EQ(fixture.app.read("config/QEL/Kivu.ini"), before);
    EXPECT_EQ(tab().Fav(1)->text(), "/roms/a.gb");
    EXPECT_EQ(kivu().CRC()->value(), 0);
}

TEST_F(FavoritesTest, UpdateAnsweredNoLeavesTheStore)
{
    storeSnapshot(1, FullSnapshot);
    selectSlot(1);
    const QByteArray before = fixture.app.read("config/QEL/Kivu.ini");
    // Neither No nor Cancel writes anything to the store.
    for (int answer : {AnswerNo, AnswerCancel}) {
        fixture.messages.answerNext(answer);
        tab().UpdateFav()->click();
    }
    EXPECT_EQ(fixture.app.read("config/QEL/Kivu.ini"), before);
}

TEST_F(FavoritesTest, LoadRestoresTheSnapshotInItsOrder)
{
    storeSnapshot(4, FullSnapshot);
    tab().Fav(4)->setText("/roms/tetris.gb");
    selectSlot(4);
    const QString lastGame = window().LastGame()->text();
    // Recording starts after the slot is selected, so only the restore's own changes are listed.
    QStringList* changes = recordChanges();
    fixture.messages.answerNext(AnswerYes);

    tab().LoadFav()->click();

    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].text, "Restore settings for /roms/tetris.gb ?");
    EXPECT_EQ(fixture.messages.shown()[0].style, 35);
    EXPECT_EQ(fixture.messages.shown()[0].title, Title);
    // The controls change in exactly the favorites' load order, each once.
    EXPECT_EQ(*changes, favorites::loadOrder());
    for (const auto& [key, value] : FullSnapshot)
        EXPECT_EQ(shown(key), value) << key.toStdString();
    // A restore from the tab launches nothing and leaves the last game as it was.
    EXPECT_TRUE(fixture.processes.runs().isEmpty());
    EXPECT_EQ(window().LastGame()->text(), lastGame);
    // The cheat switch's handler ran with the restore.
    EXPECT_TRUE(window().cheats()->CheatFrame()->isEnabled());
}

TEST_F(FavoritesTest, LoadAnsweredNoRestoresNothing)
{
    storeSnapshot(4, FullSnapshot);
    selectSlot(4);
    QStringList* changes = recordChanges();
    fixture.messages.answerNext(AnswerNo);
    tab().LoadFav()->click();
    // Answered No, no control changes at all.
    EXPECT_TRUE(changes->isEmpty());
}

TEST_F(FavoritesTest, LoadOfANeverWrittenSlotChangesNothing)
{
    selectSlot(5);
    kivu().CRC()->click();
    QStringList* changes = recordChanges();
    fixture.messages.answerNext(AnswerYes);
    tab().LoadFav()->click();
    // Even answered Yes, a slot with no stored values changes nothing: CRC, ticked before
    // recording started, stays ticked.
    EXPECT_TRUE(changes->isEmpty());
    EXPECT_EQ(kivu().CRC()->value(), 1);
}

TEST_F(FavoritesTest, EmptyStoredValuesLeaveTheirControls)
{
    storeSnapshot(2, {{"VidBox", ""}, {"CRC", ""}, {"Delay", "1"}, {"TModes", ""}});
    kivu().CRC()->click();
    kivu().VidBox()->setText("360x144");
    selectSlot(2);
    fixture.messages.answerNext(AnswerYes);
    tab().LoadFav()->click();
    // An empty stored value leaves its control as it was; the Delay next to them, stored as "1",
    // is still restored.
    EXPECT_EQ(kivu().CRC()->value(), 1);
    EXPECT_EQ(kivu().VidBox()->text(), "360x144");
    EXPECT_EQ(kivu().Delay()->value(), 1);
}

// A hand-edited store: values a control cannot take are skipped, the rest
// of the restore goes on.
struct BadValueCase {
    // Names the case in the test's name and in its output.
    const char* name;
    // The snapshot key whose stored value is replaced.
    QString key;
    // The value written for that key in place of FullSnapshot's.
    QString stored;
};

// Prints the case by its name, not as the struct's raw bytes, in gtest's messages.
void PrintTo(const BadValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadStoredValue : public FavoritesTest, public testing::WithParamInterface<BadValueCase> {};

TEST_P(BadStoredValue, IsSkippedAndTheRestoreGoesOn)
{
    // Only the case's key is changed; every other key keeps FullSnapshot's value.
    const BadValueCase& c = GetParam();
    QList<std::pair<QString, QString>> snapshot = FullSnapshot;
    for (auto& entry : snapshot)
        if (entry.first == c.key)
            entry.second = c.stored;
    storeSnapshot(1, snapshot);
    // Read before selecting, so it is the control's value as the window had it.
    const QString before = shown(c.key);
    selectSlot(1);
    fixture.messages.answerNext(AnswerYes);

    tab().LoadFav()->click();

    // The bad value is skipped and its control left as it was, while every other key below is
    // still restored.
    EXPECT_EQ(shown(c.key), before);
    for (const auto& [key, value] : FullSnapshot) {
        if (key != c.key) {
            EXPECT_EQ(shown(key), value) << key.toStdString();
        }
    }
}

// Each value below is expected to be refused by its control: text for a number, 7 for a check box,
// "True" where a number is read, a number past the range of int, a fraction, volumes outside the
// slider's range, and a blank.
INSTANTIATE_TEST_SUITE_P(Table, BadStoredValue,
                         testing::Values(BadValueCase{"letters", "CRC", "abc"},
                                         BadValueCase{"outOfRange", "Delay", "7"},
                                         BadValueCase{"truthText", "NoJoy", "True"},
                                         BadValueCase{"tooLarge", "AutoFireA", "99999999999"},
                                         BadValueCase{"fraction", "TwoPMode", "1.5"},
                                         BadValueCase{"volumeAboveRange", "VolSlider", "99"},
                                         BadValueCase{"volumeNegative", "VolSlider", "-1"},
                                         BadValueCase{"volumeNotANumber", "VolSlider", "loud"},
                                         BadValueCase{"cheatBlank", "Cheat", " "}),
                         [](const testing::TestParamInfo<BadValueCase>& info) {
                             // The case's name becomes the parameterized test's suffix, such as
                             // Table/BadStoredValue.IsSkippedAndTheRestoreGoesOn/letters.
                             return std::string(info.param.name);
                         });

TEST_F(FavoritesTest, NumbersWithBlanksAreTaken)
{
    // Blanks around a number are passed over: " 1 " ticks CRC and " 12" sets the volume.
    storeSnapshot(1, {{"CRC", " 1 "}, {"VolSlider", " 12"}});
    selectSlot(1);
    fixture.messages.answerNext(AnswerYes);
    tab().LoadFav()->click();
    EXPECT_EQ(kivu().CRC()->value(), 1);
    EXPECT_EQ(kivu().VolSlider()->value(), 12);
}

TEST_F(FavoritesTest, JoystickAndTwoPlayerRestoredTogether)
{
    // NoJoy's handler runs before TwoPMode's: the two-player switch ends
    // ticked but disabled, and the mode list enabled.
    storeSnapshot(1, {{"NoJoy", "1"}, {"TwoPMode", "1"}});
    // Both start unticked, so any tick found afterwards comes from the restore.
    ASSERT_EQ(kivu().NoJoy()->value(), 0);
    ASSERT_EQ(kivu().TwoPMode()->value(), 0);
    selectSlot(1);
    fixture.messages.answerNext(AnswerYes);

    tab().LoadFav()->click();

    EXPECT_EQ(kivu().NoJoy()->value(), 1);
    EXPECT_EQ(kivu().TwoPMode()->value(), 1);
    EXPECT_FALSE(kivu().TwoPMode()->isEnabled());
    EXPECT_FALSE(kivu().AutoFireA()->isEnabled());
    EXPECT_FALSE(kivu().AutoFireB()->isEnabled());
    EXPECT_TRUE(kivu().TModes()->isEnabled());
}

// FullSnapshot holds fourteen keys; the tray launch leaves NoJoy and TModes as they are and
// restores the other twelve.
TEST_F(FavoritesTest, TrayLaunchRestoresTwelveKeysAndLaunches)
{
    storeSnapshot(3, FullSnapshot);
    tab().Fav(3)->setText(roms + "/tetris.gb");
    // Slot 1 is selected first, so the test can see the tray launch move the selection to slot 3.
    selectSlot(1);
    const QString lastGame = window().LastGame()->text();
    const QString modes = kivu().TModes()->text();
    QStringList* changes = recordChanges();

    window().mnuRCFav(3)->trigger();

    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    EXPECT_TRUE(tab().FOption(3)->value());
    EXPECT_FALSE(tab().FOption(1)->value());
    // The order of the changes is the favorites' tray-launch order, which differs from a Load's.
    EXPECT_EQ(*changes, favorites::trayLaunchOrder());
    EXPECT_EQ(kivu().NoJoy()->value(), 0);
    EXPECT_EQ(kivu().TModes()->text(), modes);
    for (const auto& [key, value] : FullSnapshot) {
        if (key != "NoJoy" && key != "TModes") {
            EXPECT_EQ(shown(key), value) << key.toStdString();
        }
    }

    // One launch, of the slot's game with the options as restored.
    ASSERT_EQ(fixture.processes.runs().size(), 1);
    const auto run = fixture.processes.runs()[0];
    // The slot stores "tetris.gb", while the emulator gets the name as it is on the disk.
    EXPECT_EQ(run.lastArgument, roms + "/TETRIS.GB"); // the file as it is on disk
    // The restored AutoFireA and AutoFireB values of "1" follow their switches on the command
    // line.
    EXPECT_TRUE(run.commandText.contains("-crc -delay -autoa 1 -autob 1 ")) << run.commandText.toStdString();
    EXPECT_TRUE(run.commandText.contains("-volume 8 ")) << run.commandText.toStdString();
    EXPECT_FALSE(run.commandText.contains("-nojoy")) << run.commandText.toStdString();
    // A plain launch of the same game now gives the same command, so the tray launch used the
    // options as restored.
    fixture.frontend().runGame(tab().Fav(3)->text());
    EXPECT_EQ(fixture.processes.runs()[1].commandText, run.commandText);

    EXPECT_EQ(tab().Fav(3)->text(), roms + "/tetris.gb");
    EXPECT_EQ(window().LastGame()->text(), lastGame);
}

TEST_F(FavoritesTest, TrayLaunchDoesNotNeedUseFavorites)
{
    storeSnapshot(2, {{"CRC", "1"}});
    tab().Fav(2)->setText(roms + "/TETRIS.GB");
    // Favorites are off, yet the tray entry still restores the slot's options and launches its
    // game.
    ASSERT_EQ(tab().UseFav()->value(), 0);
    window().mnuRCFav(2)->trigger();
    EXPECT_EQ(kivu().CRC()->value(), 1);
    EXPECT_EQ(fixture.processes.runs().size(), 1);
}

TEST_F(FavoritesTest, RemoveEmptiesTheSlotInTheWindowMenusAndStore)
{
    rom().File1()->setFileName("TETRIS.GB");
    fixture.messages.answerNext(AnswerYes);
    window().mnuSlot(2)->trigger();
    selectSlot(2);

    // The slot was added and then selected, so Remove has a selected slot to empty.
    tab().NoFav()->click();

    EXPECT_EQ(tab().Fav(2)->text(), "None");
    EXPECT_FALSE(tab().FOption(2)->value());
    EXPECT_EQ(window().mnuSlot(2)->text(), "None");
    EXPECT_EQ(window().mnuRCFav(2)->text(), "None");
    EXPECT_EQ(fixture.settings.read("Fav2", "Fav2"), "None");
    // The snapshot stays; only the game is gone.
    EXPECT_EQ(fixture.settings.read("Fav2", "VidBox"), "Video Mode");
}

TEST_F(FavoritesTest, RemovedSlotStaysRemovedAfterARestart)
{
    rom().File1()->setFileName("TETRIS.GB");
    fixture.messages.answerNext(AnswerYes);
    window().mnuSlot(1)->trigger();
    fixture.messages.answerNext(AnswerYes);
    window().mnuSlot(2)->trigger();
    selectSlot(1);
    tab().NoFav()->click();

    // A new front end over the same store, restored the way start-up does.
    fixture.start();
    fixture.frontend().loadSettings();
    FavoritesTab& again = *fixture.window().favorites();
    EXPECT_EQ(again.Fav(1)->text(), "None");
    EXPECT_EQ(fixture.window().mnuSlot(1)->text(), "None");
    EXPECT_EQ(fixture.window().mnuRCFav(1)->text(), "None");
    // Removing slot 1 leaves slot 2, added in the same session, in the store.
    EXPECT_EQ(again.Fav(2)->text(), roms + "/TETRIS.GB");
    EXPECT_EQ(fixture.window().mnuRCFav(2)->text(), roms + "/TETRIS.GB");
}

TEST_F(FavoritesTest, UseFavoritesSwitchesLastGameAndTheSlots)
{
    EXPECT_TRUE(window().LastGame()->isEnabled());
    EXPECT_FALSE(tab().FavFrame()->isEnabled());
    // Each click switches both ways at once: the last game and the slot frame are never enabled
    // together.
    tab().UseFav()->click();
    EXPECT_FALSE(window().LastGame()->isEnabled());
    EXPECT_TRUE(tab().FavFrame()->isEnabled());
    tab().UseFav()->click();
    EXPECT_TRUE(window().LastGame()->isEnabled());
    EXPECT_FALSE(tab().FavFrame()->isEnabled());
}

TEST_F(FavoritesTest, UseFavoritesRestoredAtStartRunsItsHandler)
{
    fixture.settings.write("Options", "UseFav", "1");
    // Starts over a store that already holds UseFav=1, to check that restoring it at start runs
    // the switch's handler too.
    fixture.start();
    fixture.frontend().loadSettings();
    EXPECT_FALSE(fixture.window().LastGame()->isEnabled());
    EXPECT_TRUE(fixture.window().favorites()->FavFrame()->isEnabled());
}

} // namespace
