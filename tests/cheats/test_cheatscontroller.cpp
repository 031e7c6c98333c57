/*
 * Tests the cheats panel inside a started frontend fixture. The use-cheats switch enables the
 * cheat frame, and the code-list option (slot 6) disables slots 1 to 5 but keeps their ticks.
 * Remove clears the ticked slots back to their placeholders. A launch gathers the ticked codes, or
 * the code of a chosen list entry, into a "-cheat " option. Each test drives the tab's widgets,
 * then reads them back, or launches a game and compares the head of the recorded command line with
 * one taken before any cheat control changed. Code lists come from codes.txt, written into the
 * fixture's application folder before loadSettings.
 */
#include "cheats/cheatstab.h"
#include "kivuoptions/kivuoptionstab.h"
#include "support/frontendfixture.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qel;

namespace {

// The texts an empty code field and an empty description field show. Remove puts them back, so
// cleared slots are compared against these.
const QString CodePlaceholder = "Enter Game Genie Code";
const QString DescriptionPlaceholder = "Enter Game Genie Code Description";

class CheatsControllerTest : public testing::Test {
protected:
    // Writes KIVU.EXE into the application folder, starts the fixture, then names that file in the
    // KIVU options tab, so each launch here is made with that option set. The cheat tests compare
    // launch heads with each other and never depend on its exact form.
    void SetUp() override
    {
        fixture.app.write("KIVU.EXE", "MZ");
        fixture.start();
        fixture.window().kivuOptions()->UseKivu()->setText("KIVU.EXE");
    }

    CheatsTab& tab() { return *fixture.window().cheats(); }

    // Ticks or unticks a check box the way the user does; ticking the
    // cheat code switch first when the box sits in the disabled frame.
    void setTick(CheckBox* box, bool on)
    {
        // value() is 1 when ticked and 0 when not. A box already in the wanted state returns here,
        // because a click would toggle it back, and it then need not be enabled.
        if (box->value() == int(on))
            return;
        // A disabled box fails the test with its object name instead of a click that changes
        // nothing. This is why every test ticks DoCheat before any slot inside the frame.
        ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        box->click();
    }

    // The head of the command line (everything before the quoted game)
    // of a launch with the controls as they stand.
    QString launchHead()
    {
        // Cleared first, so the single run expected below is this launch and not an earlier one.
        fixture.processes.clear();
        fixture.frontend().runGame("/roms/tetris.gb");
        EXPECT_EQ(fixture.processes.runs().size(), 1);
        if (fixture.processes.runs().isEmpty())
            return QString();
        const auto& run = fixture.processes.runs().last();
        // The last argument is the game path, and two more characters are cut for the quotes
        // around it. For "/roms/tetris.gb" (15 characters), 17 are chopped. The expected cheat
        // tokens, each ending in a space, are appended directly to what is left.
        return run.commandText.chopped(run.lastArgument.size() + 2);
    }

    test::FrontendFixture fixture;
};

TEST_F(CheatsControllerTest, UseCheatCodesSwitchesTheFrameAndKeepsItsContents)
{
    EXPECT_FALSE(tab().CheatFrame()->isEnabled());
    setTick(tab().DoCheat(), true);
    EXPECT_TRUE(tab().CheatFrame()->isEnabled());
    setTick(tab().COption(2), true);
    tab().CheatCode(2)->setText("00A-17B-C49");
    tab().GGDesc(2)->setText("Long bar");

    setTick(tab().DoCheat(), false);
    EXPECT_FALSE(tab().CheatFrame()->isEnabled());
    EXPECT_FALSE(tab().COption(2)->isEnabled());
    // The tick survives while the box is disabled.
    EXPECT_EQ(tab().COption(2)->value(), 1);
    EXPECT_EQ(tab().CheatCode(2)->text(), "00A-17B-C49");
    EXPECT_EQ(tab().GGDesc(2)->text(), "Long bar");
    // COption(1) is not inside the frame and keeps its own enabled state.
    EXPECT_TRUE(tab().COption(1)->isEnabled());
}

TEST_F(CheatsControllerTest, CodeListOptionDisablesTheSlotTicksAndKeepsThem)
{
    setTick(tab().DoCheat(), true);
    setTick(tab().COption(1), true);
    setTick(tab().COption(4), true);

    setTick(tab().COption(6), true);
    // Slot 6 disables slots 1 to 5 but keeps the ticks set before it: slots 1 and 4 stay at 1, the
    // rest at 0.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(tab().COption(i)->isEnabled()) << i;
        EXPECT_EQ(tab().COption(i)->value(), i == 1 || i == 4 ? 1 : 0) << i;
    }
    // COption(1) follows the list option even though it is outside the frame.
    setTick(tab().DoCheat(), false);
    EXPECT_FALSE(tab().COption(1)->isEnabled());
    // Switched back on before slot 6 is unticked, since setTick needs slot 6 enabled.
    setTick(tab().DoCheat(), true);

    // Unticking the list option enables all five slots again, with their earlier ticks.
    setTick(tab().COption(6), false);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(tab().COption(i)->isEnabled()) << i;
    EXPECT_EQ(tab().COption(1)->value(), 1);
    EXPECT_EQ(tab().COption(4)->value(), 1);
}

TEST_F(CheatsControllerTest, SlotTickSetFromCodeRunsTheSharedHandler)
{
    // A restore ticks slots from code; the handler runs at each change.
    setTick(tab().DoCheat(), true);
    setTick(tab().COption(6), true);
    // setValue from code, not a click. Unticking slot 6 this way enables slot 3, so the handler
    // ran without a user event.
    tab().COption(6)->setValue(0);
    EXPECT_TRUE(tab().COption(3)->isEnabled());
    tab().COption(6)->setValue(1);
    // Ticking slot 3 from code while slot 6 is ticked leaves slot 3 disabled yet ticked.
    tab().COption(3)->setValue(1);
    EXPECT_FALSE(tab().COption(3)->isEnabled());
    EXPECT_EQ(tab().COption(3)->value(), 1);
}

TEST_F(CheatsControllerTest, RemoveClearsOnlyTheTickedSlots)
{
    setTick(tab().DoCheat(), true);
    for (int i = 1; i <= 5; ++i) {
        tab().CheatCode(i)->setText(QStringLiteral("CODE%1").arg(i));
        tab().GGDesc(i)->setText(QStringLiteral("Description %1").arg(i));
    }
    setTick(tab().COption(2), true);
    setTick(tab().COption(5), true);
    // Ticked slots are cleared even while the list option disables them.
    setTick(tab().COption(6), true);
    // loadSettings fills GGCombo; with no codes.txt it holds the text for a missing list. That
    // text is recorded so Remove can be shown to leave it alone.
    fixture.frontend().loadSettings(); // fills the list from disk (there is none)
    const QString listText = tab().GGCombo()->text();

    // Remove is clicked while slots 2 and 5 are ticked but disabled by slot 6.
    tab().ResetCheat()->click();

    for (int i = 1; i <= 5; ++i) {
        const bool cleared = i == 2 || i == 5;
        // Every slot ends unticked, but only slots 2 and 5 fall back to the placeholders. Slots 1,
        // 3 and 4 keep "CODE1", "CODE3" and "CODE4".
        EXPECT_EQ(tab().COption(i)->value(), 0) << i;
        EXPECT_EQ(tab().CheatCode(i)->text(), cleared ? CodePlaceholder : QStringLiteral("CODE%1").arg(i))
            << i;
        EXPECT_EQ(tab().GGDesc(i)->text(),
                  cleared ? DescriptionPlaceholder : QStringLiteral("Description %1").arg(i))
            << i;
    }
    // Remove leaves the list option ticked and the list text unchanged, so slot 2 stays disabled.
    EXPECT_EQ(tab().COption(6)->value(), 1);
    EXPECT_EQ(tab().GGCombo()->text(), listText);
    EXPECT_FALSE(tab().COption(2)->isEnabled());
}

TEST_F(CheatsControllerTest, RemoveWithNothingTickedChangesNothing)
{
    setTick(tab().DoCheat(), true);
    tab().CheatCode(3)->setText("ABC");
    // With no slot ticked, Remove keeps slot 3's typed code, and the other slots keep their
    // placeholders and stay enabled.
    tab().ResetCheat()->click();
    EXPECT_EQ(tab().CheatCode(3)->text(), "ABC");
    for (int i = 1; i <= 5; ++i) {
        if (i != 3) {
            EXPECT_EQ(tab().CheatCode(i)->text(), CodePlaceholder);
        }
        EXPECT_EQ(tab().GGDesc(i)->text(), DescriptionPlaceholder);
        EXPECT_TRUE(tab().COption(i)->isEnabled());
    }
}

// The panel's states as the launch gathers them into the "-cheat " option.
struct GatherCase {
    // Becomes the test-name suffix through the generator lambda below, and is what PrintTo prints.
    const char* name;
    // The final state of the cheats switch. It is set last, after the slots were ticked while the
    // frame was enabled.
    bool useCheats;
    QList<int> ticked;   // slots 1..6 ticked
    QString listText;    // GGCombo's text; empty keeps the placeholder
    QString cheatOption; // expected token, empty for none
};

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const GatherCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheatGathering : public CheatsControllerTest, public testing::WithParamInterface<GatherCase> {};

TEST_P(CheatGathering, LaunchCarriesTheTickedCodes)
{
    const GatherCase& c = GetParam();
    // The head of a launch before any cheat control is touched. Each case expects this plus its
    // cheatOption.
    const QString withoutCheats = launchHead();
    ASSERT_FALSE(withoutCheats.isEmpty());

    setTick(tab().DoCheat(), true);
    // The codes differ in length and one holds a blank ("D 2"), so the spacing of the gathered
    // option is checked exactly.
    const QStringList codes{"AAA-BBB", "C1", "D 2", "E3", "F4"};
    for (int i = 1; i <= 5; ++i)
        tab().CheatCode(i)->setText(codes.at(i - 1));
    // Slot 6 is ticked after the others because it disables slots 1 to 5, and setTick would then
    // fail on them.
    for (int slot : c.ticked)
        if (slot != 6)
            setTick(tab().COption(slot), true);
    if (c.ticked.contains(6))
        setTick(tab().COption(6), true);
    if (!c.listText.isEmpty())
        tab().GGCombo()->setEditText(c.listText);
    setTick(tab().DoCheat(), c.useCheats);

    EXPECT_EQ(launchHead(), withoutCheats + c.cheatOption);
}

// Slot 1 adds its code bare, slots 2 to 4 add theirs with a space on each side, slot 5 with a
// space before, and one space closes the option. So slots 1 and 3 give "AAA-BBB" + " D 2 " + " " =
// "AAA-BBB D 2  ". With slot 6 ticked, a list entry's second comma field, blanks included,
// replaces the slots. The placeholder leaves the slots in use even while disabled. An entry
// without a code gives no option at all.
INSTANTIATE_TEST_SUITE_P(
    Table, CheatGathering,
    testing::Values(
        GatherCase{"switchedOff", false, {1, 2}, {}, ""}, GatherCase{"nothingTicked", true, {}, {}, ""},
        GatherCase{"firstSlotOnly", true, {1}, {}, "-cheat AAA-BBB "},
        GatherCase{"firstAndThird", true, {1, 3}, {}, "-cheat AAA-BBB D 2  "},
        GatherCase{"fifthOnly", true, {5}, {}, "-cheat  F4 "},
        GatherCase{"allFive", true, {1, 2, 3, 4, 5}, {}, "-cheat AAA-BBB C1  D 2  E3  F4 "},
        GatherCase{"listReplacesSlots", true, {1, 2, 6}, "Tetris, 00A-17B ,Long bar", "-cheat  00A-17B  "},
        GatherCase{"listPlaceholderKeepsSlots", true, {2, 6}, {}, "-cheat  C1  "},
        GatherCase{"listEntryWithoutCode", true, {1, 6}, "CODES.TXT not found.", ""}),
    [](const testing::TestParamInfo<GatherCase>& info) { return std::string(info.param.name); });

TEST_F(CheatsControllerTest, CodeChosenFromTheLoadedListIsLaunched)
{
    // The second line holds bytes that are not valid UTF-8, yet it still counts as one of the
    // three entries.
    fixture.app.write("codes.txt",
                      "Tetris,00A-17B-C49,Long bar\r\nMario,\xFF\xFE,broken\r\nZelda,ZZZ-999,Hearts");
    fixture.frontend().loadSettings();
    ComboBox* list = tab().GGCombo();
    ASSERT_EQ(list->count(), 3);
    // Nothing is chosen after loading, so the combo shows this prompt instead of the first entry.
    EXPECT_EQ(list->text(), "Select Game Genie Code");
    const QString withoutCheats = launchHead();

    setTick(tab().DoCheat(), true);
    setTick(tab().COption(6), true);
    list->setCurrentIndex(2); // the user picks the third entry
    EXPECT_EQ(list->text(), "Zelda,ZZZ-999,Hearts");
    // The launched code is the chosen entry's second comma field, "ZZZ-999".
    EXPECT_EQ(launchHead(), withoutCheats + "-cheat ZZZ-999 ");
}

TEST_F(CheatsControllerTest, KeysWalkTheLoadedListEntryByEntry)
{
    // Mixed line ends, with an empty line between two CRLFs. The final "\n" adds no entry, which
    // leaves four.
    fixture.app.write("codes.txt", "Alleyway,AAA-BBB,x\nTetris,00A-17B,y\r\n\r\nZelda,ZZZ-999,z\n");
    fixture.frontend().loadSettings();
    ComboBox* list = tab().GGCombo();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->text(), "Select Game Genie Code");
    setTick(tab().DoCheat(), true);
    list->setCurrentIndex(0);

    QStringList walked;
    // From row 0, three Downs reach rows 1, 2 and 3. The fourth Down stays on the last row, and Up
    // returns to row 2, the empty entry.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(list, key);
        walked << list->text();
    }
    // The empty line is an entry of its own; the last entry stays chosen at the end.
    EXPECT_EQ(walked, QStringList({"Tetris,00A-17B,y", "", "Zelda,ZZZ-999,z", "Zelda,ZZZ-999,z", ""}));
}

TEST_F(CheatsControllerTest, ListRowsShareOneHeight)
{
    // Many thousand entries must not be measured one by one.
    auto* view = qobject_cast<QListView*>(tab().GGCombo()->view());
    ASSERT_NE(view, nullptr);
    // Uniform item sizes let the view use one row's height for all rows instead of measuring each
    // entry.
    EXPECT_TRUE(view->uniformItemSizes());
}

} // namespace
