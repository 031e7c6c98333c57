// Every control that feeds the emulator's command line, set as a user sets it on the real
// window, must reach the command the emulator receives with its exact token(s).

#include "app/mainwindow.h"
#include "browser/romoptionstab.h"
#include "cheats/cheatstab.h"
#include "kivuoptions/kivuoptionstab.h"
#include "support/frontendfixture.h"

#include <QRegularExpression>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qel;
using namespace qel::test;

namespace {

// Picks an item from a drop-down the way a click in its list does: the current item
// changes and the activation signals fire.
void choose(QComboBox* combo, const QString& item)
{
    // findText matches the whole text, case-sensitively, so the item names in the cases must be
    // exact; a miss ends only this helper.
    const int index = combo->findText(item);
    ASSERT_GE(index, 0) << item.toStdString() << " is not in " << combo->objectName().toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated or textActivated, which a combo box emits only
    // on user interaction, so both are emitted by hand for slots connected to them.
    emit combo->activated(index);
    emit combo->textActivated(item);
}

// Types into a text box as the keyboard does, replacing what it held.
void type(QLineEdit* box, const QString& text)
{
    // Selecting everything first makes the typed keys replace the old text instead of adding to
    // it.
    box->selectAll();
    QTest::keyClicks(box, text);
}

void tick(QAbstractButton* box)
{
    // A box that is already ticked would be unticked by the click, so the case would test the
    // opposite.
    ASSERT_FALSE(box->isChecked()) << box->objectName().toStdString();
    box->click(); // a click on a disabled control does nothing, as for the user
    // This fails when the click had no effect, as it does on a disabled box.
    ASSERT_TRUE(box->isChecked()) << box->objectName().toStdString() << " could not be ticked";
}

// One row per control: how a user sets it, and the run of command-line words it must add.
struct ControlCase {
    const char* name; // the control whose read is under test
    std::function<void(MainWindow&)> setAsUser;
    QStringList tokens; // consecutive words of the command line
};

const QList<ControlCase>& cases()
{
    // The static list is built once and reused, both for the number of instantiated cases and for
    // each case's name and row.
    static const QList<ControlCase> rows = {
        {"GBFormat Super Gameboy",
         [](MainWindow& w) { choose(w.romOptions()->GBFormat(), "Super Gameboy"); },
         {"-sgb"}},
        {"GBFormat Color Gameboy",
         [](MainWindow& w) { choose(w.romOptions()->GBFormat(), "Color Gameboy"); },
         {"-cgb"}},
        {"VidBox", [](MainWindow& w) { choose(w.kivuOptions()->VidBox(), "180x144"); }, {"-video", "3"}},
        {"SoundBox", [](MainWindow& w) { choose(w.kivuOptions()->SoundBox(), "Adlib"); }, {"-sound", "1"}},
        {"StereoBox Mono",
         [](MainWindow& w) { choose(w.kivuOptions()->StereoBox(), "Mono"); },
         {"-stereo", "0"}},
        {"StereoBox Reversed",
         [](MainWindow& w) { choose(w.kivuOptions()->StereoBox(), "Reversed"); },
         {"-stereo", "2"}},
        {"VolSlider",
         [](MainWindow& w) {
             QSlider* volume = w.kivuOptions()->VolSlider();
             // The slider starts at 0, as the default -volume 0 shows; assuming a single step of 1
             // per Right, seven presses reach 7, the expected value.
             for (int step = 0; step < 7; ++step)
                 QTest::keyClick(volume, Qt::Key_Right);
         },
         {"-volume", "7"}},
        {"CRC", [](MainWindow& w) { tick(w.kivuOptions()->CRC()); }, {"-crc"}},
        {"Delay", [](MainWindow& w) { tick(w.kivuOptions()->Delay()); }, {"-delay"}},
        {"AutoFireA", [](MainWindow& w) { tick(w.kivuOptions()->AutoFireA()); }, {"-autoa", "1"}},
        {"AutoFireB", [](MainWindow& w) { tick(w.kivuOptions()->AutoFireB()); }, {"-autob", "1"}},
        {"CaptSW",
         [](MainWindow& w) {
             // Super Gameboy is chosen first because tick asserts that the click took effect,
             // which it does not on a disabled box.
             choose(w.romOptions()->GBFormat(), "Super Gameboy");
             tick(w.kivuOptions()->CaptSW());
         },
         {"-captsw"}},
        {"NoJoy",
         [](MainWindow& w) {
             choose(w.romOptions()->GBFormat(), "Super Gameboy");
             tick(w.kivuOptions()->NoJoy());
         },
         {"-nojoy"}},
        {"TwoPMode and TModes keyboard first",
         [](MainWindow& w) {
             choose(w.romOptions()->GBFormat(), "Super Gameboy");
             tick(w.kivuOptions()->TwoPMode());
             // The mode is chosen after the tick, in the order a user would set them.
             choose(w.kivuOptions()->TModes(), "1P Keyboard / 2P Joystick");
         },
         {"-2p"}},
        {"TwoPMode and TModes joystick first",
         [](MainWindow& w) {
             choose(w.romOptions()->GBFormat(), "Super Gameboy");
             tick(w.kivuOptions()->TwoPMode());
             choose(w.kivuOptions()->TModes(), "1P Joystick / 2P Keyboard");
         },
         {"-2pk"}},
        {"BackBox",
         [](MainWindow& w) { choose(w.kivuOptions()->BackBox(), "sky.gif"); },
         {"-background", "sky.gif"}},
        {"DoCheat and typed codes",
         [](MainWindow& w) {
             CheatsTab& c = *w.cheats();
             tick(c.DoCheat());
             // Only slots 1 and 3 get codes and ticks, so the expected words are both codes in
             // slot order right after -cheat.
             type(c.CheatCode(1), "AAA-BBB");
             tick(c.COption(1));
             type(c.CheatCode(3), "CCC-DDD");
             tick(c.COption(3));
         },
         {"-cheat", "AAA-BBB", "CCC-DDD"}},
        {"GGCombo",
         [](MainWindow& w) {
             CheatsTab& c = *w.cheats();
             tick(c.DoCheat());
             // This item is the second line of codes.txt written in SetUp, and the code between
             // its commas is what must reach the command.
             choose(c.GGCombo(), "Zelda,ZZZ-999,Hearts");
             tick(c.COption(6));
         },
         {"-cheat", "ZZZ-999"}},
    };
    return rows;
}

class LaunchOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.app.write("KIVU.EXE", "MZ");
        // OTHER.EXE is the second choice for UseKivu, art/sky.gif is the BackBox item and
        // codes.txt fills GGCombo.
        fixture.app.write("OTHER.EXE", "MZ");
        fixture.app.write("art/sky.gif", "GIF89a");
        fixture.app.write("codes.txt", "Tetris,00A-17B-C49,Long bar\r\nZelda,ZZZ-999,Hearts\r\n");
        game = fixture.app.write("roms/tetris.gb", "ROM");
        fixture.start().loadSettings();
    }

    // The words of the command the emulator was started with, as QEL shows it.
    QStringList launchWords(const QString& emulator)
    {
        choose(fixture.window().kivuOptions()->UseKivu(), emulator);
        // The box is cleared first so the text read below can only come from this run.
        fixture.window().KVCommand()->clear();
        fixture.frontend().runGame(game);
        EXPECT_EQ(fixture.processes.runs().size(), 1);
        // Clearing the recorded runs lets the next call again expect exactly one.
        fixture.processes.clear();
        return fixture.window().KVCommand()->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    FrontendFixture fixture;
    QString game;
};

class EveryControlTest : public LaunchOptionsTest, public ::testing::WithParamInterface<int> {};

// Looks for run as consecutive words; for example, words [prog, -video, 3] contain run [-video, 3]
// at start 1. An empty run matches at once.
bool containsInOrder(const QStringList& words, const QStringList& run)
{
    // The bound keeps mid inside words; a run longer than words means no start is tried and the
    // result is false.
    for (qsizetype start = 0; start + run.size() <= words.size(); ++start) {
        if (words.mid(start, run.size()) == run)
            return true;
    }
    return false;
}

} // namespace

TEST_P(EveryControlTest, ControlReachesTheEmulatorsCommandLine)
{
    const ControlCase& row = cases().at(GetParam());
    const QStringList before = launchWords("KIVU.EXE");
    // The words must be missing before the control is set, so finding them afterwards proves this
    // control put them there rather than a default.
    ASSERT_FALSE(containsInOrder(before, row.tokens))
        << "already there untouched: " << before.join(' ').toStdString();

    row.setAsUser(fixture.window());
    const QStringList after = launchWords("KIVU.EXE");
    EXPECT_TRUE(containsInOrder(after, row.tokens))
        << row.name << ": expected " << row.tokens.join(' ').toStdString() << " in "
        << after.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryControl, EveryControlTest, ::testing::Range(0, int(cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             QString name = QString::fromLatin1(cases().at(info.param).name);
                             // Test names may contain only letters, digits and underscores, so
                             // everything else is dropped; "GBFormat Super Gameboy" becomes
                             // "GBFormatSuperGameboy".
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
                             return name.toStdString();
                         });

TEST_F(LaunchOptionsTest, UseKivuChoosesTheProgramThatRuns)
{
    const QStringList words = launchWords("OTHER.EXE");
    ASSERT_FALSE(words.isEmpty());
    // The first word is the program that was started, given as a path ending in its file name.
    EXPECT_TRUE(words.first().endsWith(QLatin1String("/OTHER.EXE"))) << words.first().toStdString();
}

TEST_F(LaunchOptionsTest, UntouchedWindowGivesTheDefaultTokens)
{
    const QStringList words = launchWords("KIVU.EXE");
    const QStringList defaults = {"-gb", "-video", "0", "-volume", "0"};
    // Word 0 is the program path, so the defaults are compared from word 1 on.
    EXPECT_EQ(words.mid(1, defaults.size()), defaults) << words.join(' ').toStdString();
}
