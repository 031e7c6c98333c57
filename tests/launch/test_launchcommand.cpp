/*
 * Table-driven tests pin down how a launch command is built from LaunchOptions. optionTokens turns
 * each set field into its flag in a fixed order. composeCommand joins the emulator folder, the
 * executable, those tokens and the quoted game path. extractCheatCode pulls the code out of a
 * code-list entry, and recogniseGameKind classifies an upper-cased path by its ending. planLaunch
 * bundles all of these, with the save-state and backup names, into one LaunchPlan. Combo texts are
 * matched exactly: in the cases shown, a text that differs from a listed choice, even only in
 * case, loses its token rather than falling back to a default.
 */
#include "launch/launchcommand.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace qel;

namespace {

// One row of an optionTokens table: a label printed when the row fails, a setter applied to
// default LaunchOptions, and the exact token text expected, trailing blank included.
struct TokenCase {
    const char* name;
    std::function<void(LaunchOptions&)> set;
    const char* tokens;
};

} // namespace

// Tokens keep the order format, video, sound, stereo, volume, crc, and each is followed by one
// blank. The game is the only quoted part, so the line ends with the last token's blank and then
// the quoted path.
TEST(ComposeCommand, GivesTheDocumentedExampleLine)
{
    LaunchOptions options;
    options.UseKivu = "KIVU.EXE";
    options.GBFormat = "Gameboy";
    options.VidBox = "320x200 without title screen";
    options.SoundBox = "Adlib";
    options.StereoBox = "Mono";
    options.VolSlider = 8;
    options.CRC = true;
    EXPECT_EQ(
        composeCommand(options, "/opt/KIVU", "/games/puzzle.gb"),
        QString(R"(/opt/KIVU/KIVU.EXE -gb -video 1 -sound 1 -stereo 0 -volume 8 -crc "/games/puzzle.gb")"));
}

TEST(ComposeCommand, ShapesPathAndExecutable)
{
    // folder and exe are joined with a single '/', and command is the whole expected line; an
    // empty command means composeCommand refused the path.
    struct Case {
        const char* folder;
        const char* exe;
        const char* path;
        const char* command;
    };
    const Case cases[] = {
        // naming no file, the game goes in as the caller wrote it: on Linux the upper-cased
        // text would name another file
        {"/kivu", "KIVU.EXE", "/Roms/Tetris.gb",
         R"(/kivu/KIVU.EXE -gb -video 0 -volume 0 "/Roms/Tetris.gb")"},
        // a save state reaches the emulator without ".RTS", whatever its case
        {"/kivu", "KIVU.EXE", "/roms/tetris.rts", R"(/kivu/KIVU.EXE -gb -video 0 -volume 0 "/roms/tetris")"},
        {"/kivu", "KIVU.EXE", "/roms/t.Rts", R"(/kivu/KIVU.EXE -gb -video 0 -volume 0 "/roms/t")"},
        {"/kivu", "KIVU.EXE", "/roms/t.zip", R"(/kivu/KIVU.EXE -gb -video 0 -volume 0 "/roms/t.zip")"},
        {"/kivu", "KIVU.EXE", "/roms/t.gbc", R"(/kivu/KIVU.EXE -gb -video 0 -volume 0 "/roms/t.gbc")"},
        // the kind is told by the upper-cased ending
        {"/kivu", "KIVU.EXE", "/roms/t.sGb", R"(/kivu/KIVU.EXE -gb -video 0 -volume 0 "/roms/t.sGb")"},
        // an emulator folder at the root gives two separators in a row
        {"/", "kivu2.exe", "/t.sgb", R"(//kivu2.exe -gb -video 0 -volume 0 "/t.sgb")"},
        // blanks and quotes go in as they stand
        {"/my emu", "KIVU 2.EXE", "/a b/it's \"x\".cgb",
         R"(/my emu/KIVU 2.EXE -gb -video 0 -volume 0 "/a b/it's "x".cgb")"},
        // no recognised kind: nothing to run
        {"/kivu", "KIVU.EXE", "/roms/shot.jpg", ""},
        {"/kivu", "KIVU.EXE", "/roms/t.rt1", ""},
        {"/kivu", "KIVU.EXE", "/roms/t.gbz", ""},
        {"/kivu", "KIVU.EXE", "None", ""},
    };
    // Only UseKivu is set, so every non-empty command carries the default tokens. An unrecognised
    // kind gives an empty string, not a command line without a game.
    for (const Case& c : cases) {
        LaunchOptions options;
        options.UseKivu = c.exe;
        EXPECT_EQ(composeCommand(options, c.folder, QString::fromUtf8(c.path)), QString::fromUtf8(c.command))
            << c.path;
    }
}

// Default LaunchOptions already give -gb, -video 0 and -volume 0, so each row shows only what its
// setter changes. The "Compressed" and "Screenshots" formats give no format token, "No Sound"
// gives no -sound, and "Stereo" maps to 2 just as "Reversed" does.
TEST(OptionTokens, EachConditionGivesItsToken)
{
    const TokenCase cases[] = {
        {"window defaults", [](LaunchOptions&) {}, "-gb -video 0 -volume 0 "},
        {"Gameboy", [](LaunchOptions& o) { o.GBFormat = "Gameboy"; }, "-gb -video 0 -volume 0 "},
        {"Super Gameboy", [](LaunchOptions& o) { o.GBFormat = "Super Gameboy"; }, "-sgb -video 0 -volume 0 "},
        {"Color Gameboy", [](LaunchOptions& o) { o.GBFormat = "Color Gameboy"; }, "-cgb -video 0 -volume 0 "},
        {"Compressed", [](LaunchOptions& o) { o.GBFormat = "Compressed"; }, "-video 0 -volume 0 "},
        {"typed format", [](LaunchOptions& o) { o.GBFormat = "gameboy"; }, "-video 0 -volume 0 "},
        {"video 0", [](LaunchOptions& o) { o.VidBox = "320x200 with title screen"; },
         "-gb -video 0 -volume 0 "},
        {"video 1", [](LaunchOptions& o) { o.VidBox = "320x200 without title screen"; },
         "-gb -video 1 -volume 0 "},
        {"video 2", [](LaunchOptions& o) { o.VidBox = "360x144"; }, "-gb -video 2 -volume 0 "},
        {"video 3", [](LaunchOptions& o) { o.VidBox = "180x144"; }, "-gb -video 3 -volume 0 "},
        {"video 4", [](LaunchOptions& o) { o.VidBox = "256x200 with title screen"; },
         "-gb -video 4 -volume 0 "},
        {"video 5", [](LaunchOptions& o) { o.VidBox = "256x200 without title screen"; },
         "-gb -video 5 -volume 0 "},
        {"typed video", [](LaunchOptions& o) { o.VidBox = "640x480"; }, "-gb -volume 0 "},
        {"Adlib", [](LaunchOptions& o) { o.SoundBox = "Adlib"; }, "-gb -video 0 -sound 1 -volume 0 "},
        {"No Sound", [](LaunchOptions& o) { o.SoundBox = "No Sound"; }, "-gb -video 0 -volume 0 "},
        {"Mono", [](LaunchOptions& o) { o.StereoBox = "Mono"; }, "-gb -video 0 -stereo 0 -volume 0 "},
        {"Normal", [](LaunchOptions& o) { o.StereoBox = "Normal"; }, "-gb -video 0 -stereo 1 -volume 0 "},
        {"Reversed", [](LaunchOptions& o) { o.StereoBox = "Reversed"; }, "-gb -video 0 -stereo 2 -volume 0 "},
        {"Stereo", [](LaunchOptions& o) { o.StereoBox = "Stereo"; }, "-gb -video 0 -stereo 2 -volume 0 "},
        {"mono typed", [](LaunchOptions& o) { o.StereoBox = "mono"; }, "-gb -video 0 -volume 0 "},
        {"volume 15", [](LaunchOptions& o) { o.VolSlider = 15; }, "-gb -video 0 -volume 15 "},
        {"CRC", [](LaunchOptions& o) { o.CRC = true; }, "-gb -video 0 -volume 0 -crc "},
        {"Delay", [](LaunchOptions& o) { o.Delay = true; }, "-gb -video 0 -volume 0 -delay "},
        {"AutoFireA", [](LaunchOptions& o) { o.AutoFireA = true; }, "-gb -video 0 -volume 0 -autoa 1 "},
        {"AutoFireB", [](LaunchOptions& o) { o.AutoFireB = true; }, "-gb -video 0 -volume 0 -autob 1 "},
        {"CaptSW without SGB", [](LaunchOptions& o) { o.CaptSW = true; }, "-gb -video 0 -volume 0 "},
        {"CaptSW with SGB",
         [](LaunchOptions& o) {
             // -captsw appears only with Super Gameboy, and it sits right after -video rather than
             // among the later flags.
             o.CaptSW = true;
             o.GBFormat = "Super Gameboy";
         },
         "-sgb -video 0 -captsw -volume 0 "},
        {"NoJoy with Color",
         [](LaunchOptions& o) {
             // -nojoy is dropped with Color Gameboy but kept with Screenshots and Super Gameboy,
             // and it comes after the autofire flags.
             o.NoJoy = true;
             o.GBFormat = "Color Gameboy";
         },
         "-cgb -video 0 -volume 0 "},
        {"NoJoy with Screenshots",
         [](LaunchOptions& o) {
             o.NoJoy = true;
             o.GBFormat = "Screenshots";
         },
         "-video 0 -volume 0 -nojoy "},
        // NoJoy disables the autofire boxes, but a ticked one still counts
        {"NoJoy with autofire",
         [](LaunchOptions& o) {
             o.NoJoy = true;
             o.AutoFireA = true;
             o.GBFormat = "Super Gameboy";
         },
         "-sgb -video 0 -volume 0 -autoa 1 -nojoy "},
        {"two players keyboard first",
         [](LaunchOptions& o) {
             // -2p or -2pk needs TwoPMode and a mode text. It is dropped with the default Gameboy
             // format but kept with Super Gameboy and Compressed; the joystick-first mode gives
             // -2pk.
             o.TwoPMode = true;
             o.TModes = "1P Keyboard / 2P Joystick";
             o.GBFormat = "Super Gameboy";
         },
         "-sgb -video 0 -volume 0 -2p "},
        {"two players joystick first",
         [](LaunchOptions& o) {
             o.TwoPMode = true;
             o.TModes = "1P Joystick / 2P Keyboard";
             o.GBFormat = "Compressed";
         },
         "-video 0 -volume 0 -2pk "},
        {"two players without a mode",
         [](LaunchOptions& o) {
             o.TwoPMode = true;
             o.GBFormat = "Super Gameboy";
         },
         "-sgb -video 0 -volume 0 "},
        {"two players without SGB",
         [](LaunchOptions& o) {
             o.TwoPMode = true;
             o.TModes = "1P Keyboard / 2P Joystick";
         },
         "-gb -video 0 -volume 0 "},
        {"mode chosen but two players off",
         [](LaunchOptions& o) {
             o.TModes = "1P Keyboard / 2P Joystick";
             o.GBFormat = "Super Gameboy";
         },
         "-sgb -video 0 -volume 0 "},
        {"background None", [](LaunchOptions& o) { o.BackBox = "None"; },
         "-gb -video 0 -volume 0 -background None "},
        {"background picture", [](LaunchOptions& o) { o.BackBox = "Castle.gif"; },
         "-gb -video 0 -volume 0 -background Castle.gif "},
        {"background with typed video",
         [](LaunchOptions& o) {
             // With an unrecognised video text the -video token goes, but the background stays, as
             // it does under the default video 0.
             o.BackBox = "Castle.gif";
             o.VidBox = "640x480";
         },
         "-gb -volume 0 -background Castle.gif "},
        {"background in video 1",
         [](LaunchOptions& o) {
             // Under video 1 and video 5 the background is dropped, whether it names a picture or
             // "None".
             o.BackBox = "Castle.gif";
             o.VidBox = "320x200 without title screen";
         },
         "-gb -video 1 -volume 0 "},
        {"background in video 5",
         [](LaunchOptions& o) {
             o.BackBox = "None";
             o.VidBox = "256x200 without title screen";
         },
         "-gb -video 5 -volume 0 "},
        {"every token in order",
         [](LaunchOptions& o) {
             // All fields set at once fix the full order: format, video, captsw, sound, stereo,
             // volume, crc, delay, autoa, autob, nojoy, two-player, background, cheat.
             o.GBFormat = "Super Gameboy";
             o.VidBox = "360x144";
             o.CaptSW = true;
             o.SoundBox = "Adlib";
             o.StereoBox = "Reversed";
             o.VolSlider = 7;
             // The chained assignment sets all six flags to true.
             o.CRC = o.Delay = o.AutoFireA = o.AutoFireB = o.NoJoy = o.TwoPMode = true;
             o.TModes = "1P Joystick / 2P Keyboard";
             o.BackBox = "Sky.gif";
             o.DoCheat = true;
             // Cheat slots are indexed from 1. Index 6 is the code-list tick, as the next test
             // shows.
             o.COption[1] = true;
             o.CheatCode[1] = "00A-17B-C49";
         },
         "-sgb -video 2 -captsw -sound 1 -stereo 2 -volume 7 -crc -delay -autoa 1 -autob 1 -nojoy -2pk "
         "-background Sky.gif -cheat 00A-17B-C49 "},
    };
    // Each row gets fresh options, so no setter leaks into the next row.
    for (const TokenCase& c : cases) {
        LaunchOptions options;
        c.set(options);
        EXPECT_EQ(optionTokens(options), QString::fromUtf8(c.tokens)) << c.name;
    }
}

TEST(OptionTokens, CheatCodesAreGatheredFromTickedSlots)
{
    // Builds a setter that turns cheats on, fills slots 1 to 5 with AAA to EEE and ticks the given
    // indices; ticking 6 selects the code list.
    auto withSlots = [](std::vector<int> ticked) {
        return [ticked](LaunchOptions& o) {
            o.DoCheat = true;
            const char* codes[] = {"", "AAA", "BBB", "CCC", "DDD", "EEE"};
            for (int i = 1; i <= 5; ++i)
                o.CheatCode[i] = codes[i];
            for (int i : ticked)
                o.COption[i] = true;
        };
    };
    // Runs two setters in order, so the second can overwrite a code the first one filled.
    auto then = [](std::function<void(LaunchOptions&)> first, std::function<void(LaunchOptions&)> second) {
        return [first, second](LaunchOptions& o) {
            first(o);
            second(o);
        };
    };
    // The expected texts follow one pattern. Slot 1 adds its code, and slots 2 to 5 each add a
    // blank, the code and a blank. The whole run is written as "-cheat " + run + " ", and only
    // when the run is not empty. For slots 1 and 3 that gives "AAA" + " CCC " → "-cheat AAA CCC
    // ". With an empty slot-1 code the run is empty, so no token appears; with an empty slot-2
    // code it is two blanks, so the token is kept.
    const TokenCase cases[] = {
        {"cheats off",
         [](LaunchOptions& o) {
             o.COption[1] = true;
             o.CheatCode[1] = "AAA";
         },
         ""},
        {"no slot ticked", withSlots({}), ""},
        {"slot 1", withSlots({1}), "-cheat AAA "},
        {"slots 1 and 3", withSlots({1, 3}), "-cheat AAA CCC  "},
        {"slot 5 alone", withSlots({5}), "-cheat  EEE "},
        {"all five", withSlots({1, 2, 3, 4, 5}), "-cheat AAA BBB  CCC  DDD  EEE "},
        {"slot 1 empty", then(withSlots({1}), [](LaunchOptions& o) { o.CheatCode[1] = ""; }), ""},
        {"slot 2 empty", then(withSlots({2}), [](LaunchOptions& o) { o.CheatCode[2] = ""; }), "-cheat    "},
        {"placeholder passes as a code",
         then(withSlots({1}), [](LaunchOptions& o) { o.CheatCode[1] = "Enter Game Genie Code"; }),
         "-cheat Enter Game Genie Code "},
        {"code list replaces the slots",
         then(withSlots({1, 2, 6}),
              [](LaunchOptions& o) { o.GGCombo = "Tetris, 00A-17B-C49 ,infinite lives"; }),
         "-cheat  00A-17B-C49  "},
        {"code list placeholder keeps the slots", withSlots({1, 6}), "-cheat AAA "},
        {"code list entry without a code",
         then(withSlots({1, 6}), [](LaunchOptions& o) { o.GGCombo = "CODES.TXT not found."; }), ""},
    };
    for (const TokenCase& c : cases) {
        LaunchOptions options;
        c.set(options);
        // Cheats come last, so every row expects the default tokens followed by its cheat part.
        const QString base = QStringLiteral("-gb -video 0 -volume 0 ");
        EXPECT_EQ(optionTokens(options), base + QString::fromUtf8(c.tokens)) << c.name;
    }
}

TEST(ExtractCheatCode, TakesTheTextBetweenTheFirstTwoCommas)
{
    // Blanks around the code are kept, an empty field gives an empty code, and an entry with fewer
    // than two commas gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"Tetris,00A-17B-C49,lives", "00A-17B-C49"},
        {"a,b,c,d", "b"},
        {"a,,c", ""},
        {"a , b ,c", " b "},
        {",x,", "x"},
        {"CODES.TXT not found.", ""},
        {"one,comma", ""},
        {"", ""},
    };
    for (const auto& [entry, code] : cases)
        EXPECT_EQ(extractCheatCode(entry), QString(code)) << entry;
}

TEST(GameKind, RecognisedByTheEndOfThePath)
{
    // Matching is on the text's ending, not on a dotted extension: "/R/TGB" counts as Gameboy.
    // .GBC counts as Color like .CGB, while endings such as .RT1, .RT4 and .GBZ are unrecognised.
    const std::pair<const char*, GameKind> cases[] = {
        {"/R/T.GB", GameKind::Gameboy},       {"/R/T.SGB", GameKind::Super},
        {"/R/T.CGB", GameKind::Color},        {"/R/T.GBC", GameKind::Color},
        {"/R/T.ZIP", GameKind::Zip},          {"/R/T.RTS", GameKind::SaveState},
        {"/R/TGB", GameKind::Gameboy},        {"/R/T.JPG", GameKind::Unrecognised},
        {"/R/T.RT1", GameKind::Unrecognised}, {"/R/T.RT4", GameKind::Unrecognised},
        {"/R/T.GBZ", GameKind::Unrecognised}, {"NONE", GameKind::Unrecognised},
        {"/R/T.gb", GameKind::Unrecognised}, // only upper-cased paths are tested
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(recogniseGameKind(path), kind) << path;
}

TEST(LaunchPlan, NamesTheSaveStateAndItsBackup)
{
    struct Case {
        const char* path;
        const char* saveState;
        const char* backup;
    };
    // The expected names upper-case the whole path, folders included, and replace only the last
    // extension with .RTS and .RT_. A path with no extension, such as "/g.d/puzzlegb", gets .RTS
    // appended.
    const Case cases[] = {
        {"/g/puzzle.gb", "/G/PUZZLE.RTS", "/G/PUZZLE.RT_"},
        {"/g/puzzle.cgb", "/G/PUZZLE.RTS", "/G/PUZZLE.RT_"},
        {"/g/puzzle.sgb", "/G/PUZZLE.RTS", "/G/PUZZLE.RT_"},
        {"/g/puzzle.zip", "/G/PUZZLE.RTS", "/G/PUZZLE.RT_"},
        // a save-state launch keeps the state it was started with
        {"/g/puzzle.rts", "/G/PUZZLE.RTS", "/G/PUZZLE.RT_"},
        {"/g/puzzle.gb.rts", "/G/PUZZLE.GB.RTS", "/G/PUZZLE.GB.RT_"},
        // a dot in a folder is not an extension
        {"/g.d/puzzlegb", "/G.D/PUZZLEGB.RTS", "/G.D/PUZZLEGB.RT_"},
    };
    // Only the default options are given, so the names depend on the path alone and not on the
    // executable.
    for (const Case& c : cases) {
        LaunchOptions options;
        const LaunchPlan plan = planLaunch(options, "/kivu", c.path);
        EXPECT_EQ(plan.saveState, QString(c.saveState)) << c.path;
        EXPECT_EQ(plan.saveBackup, QString(c.backup)) << c.path;
    }
}

TEST(LaunchPlan, KeepsTheGamePathApartFromTheHead)
{
    LaunchOptions options;
    options.UseKivu = "KIVU.EXE";
    // The game path holds a literal quote pair, which stays unescaped in both gamePath and
    // commandText.
    const LaunchPlan plan = planLaunch(options, "/kivu", "/g/a \"b\".rts");
    // For a save state, gamePath is the path without ".rts", while program and arguments stay
    // separate from the game. The program and arguments are what gets run; commandHead and
    // commandText are for display.
    EXPECT_EQ(plan.kind, GameKind::SaveState);
    EXPECT_EQ(plan.gamePath, QString("/g/a \"b\""));
    EXPECT_EQ(plan.program, QString("/kivu/KIVU.EXE"));
    EXPECT_EQ(plan.arguments, QStringList({"-gb", "-video", "0", "-volume", "0"}));
    EXPECT_EQ(plan.commandHead, QString("/kivu/KIVU.EXE -gb -video 0 -volume 0 "));
    EXPECT_EQ(plan.commandText, plan.commandHead + "\"" + plan.gamePath + "\"");
}

TEST(LaunchPlan, HandsOverTheFilesFoundOnDisk)
{
    LaunchOptions options;
    options.UseKivu = "KIVU.EXE";
    // the caller's text decides the kind and the save-state names; the files found are run
    const LaunchPlan game = planLaunch(options, "/kivu", "/G/STRAßE.GB", "/g/Straße.gb", "/kivu/kivu.exe");
    EXPECT_EQ(game.kind, GameKind::Gameboy);
    EXPECT_EQ(game.gamePath, QString("/g/Straße.gb"));
    EXPECT_EQ(game.program, QString("/kivu/kivu.exe"));
    EXPECT_EQ(game.commandText, QString("/kivu/kivu.exe -gb -video 0 -volume 0 \"/g/Straße.gb\""));
    EXPECT_EQ(game.saveState, QString("/G/STRAßE.RTS"));
    EXPECT_EQ(game.saveBackup, QString("/G/STRAßE.RT_"));

    const LaunchPlan state = planLaunch(options, "/kivu", "/g/ﬁnal.rts", "/g/ﬁnal.Rts");
    EXPECT_EQ(state.kind, GameKind::SaveState);
    EXPECT_EQ(state.gamePath, QString("/g/ﬁnal"));
    // The expected save-state names keep ß and ﬁ as they are while the other letters are
    // upper-cased.
    EXPECT_EQ(state.saveState, QString("/G/ﬁNAL.RTS"));
}
