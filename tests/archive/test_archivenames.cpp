/*
 * Checks the pure naming helpers with tables of cases: zipArchiveFileName turns a file name into
 * its archive's name, zipArchivePath joins that name to a folder, and romTallyCommand,
 * romTallyProgramPath and romTallyQuestion compose the lister's command, its program path and the
 * question asked before it runs. Each case feeds one input through its helper and compares the
 * exact strings.
 */
#include "archive/archivenames.h"
#include "archive/romtally.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

struct NameCase {
    const char* fileName;
    const char* archiveName;
};

class ZipArchiveNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ZipArchiveNameTest, NamesTheArchive)
{
    EXPECT_EQ(zipArchiveFileName(QString::fromUtf8(GetParam().fileName)),
              QString::fromUtf8(GetParam().archiveName));
}

// Suffix rules match the last letters without regard to case and need no dot: "MEGB" loses three
// characters, leaving "M", and then ".ZIP" is appended. "GB", "SGB" and ".gb" are exactly as long
// as their cut, so they are kept whole. An empty name gives an empty result, with no ".ZIP".
INSTANTIATE_TEST_SUITE_P(Rules, ZipArchiveNameTest,
                         ::testing::Values(
                             // ROMs: the rules cut their extension and keep the base name's case
                             NameCase{"Tetris.gb", "Tetris.ZIP"}, NameCase{"Tetris.GB", "Tetris.ZIP"},
                             NameCase{"Tetris.SGB", "Tetris.ZIP"}, // "GB" cuts three, then "SGB" cuts four
                             NameCase{"Tetris.sgb", "Tetris.ZIP"}, NameCase{"Tetris.CGB", "Tetris.ZIP"},
                             NameCase{"Zelda DX.GBC", "Zelda DX.ZIP"}, NameCase{"zelda.gbc", "zelda.ZIP"},
                             NameCase{"Pokémon Gelb.gb", "Pokémon Gelb.ZIP"}, NameCase{"a.b.gb", "a.b.ZIP"},
                             // the rules look only at the last letters, as they always have
                             NameCase{"MEGB", "M.ZIP"}, NameCase{"X.GB", "X.ZIP"},
                             // a rule never cuts the whole name away
                             NameCase{"GB", "GB.ZIP"}, NameCase{"SGB", "SGB.ZIP"}, NameCase{".gb", ".gb.ZIP"},
                             // other kinds lose their last extension
                             NameCase{"Tetris.RTS", "Tetris.ZIP"}, NameCase{"Tetris.RT1", "Tetris.ZIP"},
                             NameCase{"shot.jpg", "shot.ZIP"}, NameCase{"game.gbz", "game.ZIP"},
                             NameCase{"backup.tar.gz", "backup.tar.ZIP"}, NameCase{"README", "README.ZIP"},
                             NameCase{".hidden", ".hidden.ZIP"},
                             // an archive names itself; packing refuses that
                             NameCase{"Game.ZIP", "Game.ZIP"}, NameCase{"game.zip", "game.ZIP"},
                             NameCase{"", ""}));

// The folder and name are joined with one "/" and not normalised, so the root folder gives
// "//Tetris.ZIP"; an empty file name gives an empty path, not the folder.
TEST(ZipArchivePath, JoinsTheFolder)
{
    EXPECT_EQ(zipArchivePath(QStringLiteral("/home/ann/roms"), QStringLiteral("Tetris.SGB")),
              QStringLiteral("/home/ann/roms/Tetris.ZIP"));
    EXPECT_EQ(zipArchivePath(QStringLiteral("/"), QStringLiteral("Tetris.gb")),
              QStringLiteral("//Tetris.ZIP"));
    EXPECT_EQ(zipArchivePath(QStringLiteral("/home/ann/roms"), QString()), QString());
}

struct RomTallyCase {
    const char* applicationFolder;
    const char* currentFolder;
    const char* command;
    const char* program;
    const char* question;
};

class RomTallyTest : public ::testing::TestWithParam<RomTallyCase> {};

TEST_P(RomTallyTest, ComposesTheRun)
{
    const RomTallyCase& c = GetParam();
    const QString app = QString::fromUtf8(c.applicationFolder);
    const QString current = QString::fromUtf8(c.currentFolder);
    EXPECT_EQ(romTallyCommand(app, current), QString::fromUtf8(c.command));
    EXPECT_EQ(romTallyProgramPath(app), QString::fromUtf8(c.program));
    EXPECT_EQ(romTallyQuestion(current), QString::fromUtf8(c.question));
}

// The command drops ".EXE" and joins program, folder and -rename with single blanks, while the
// program path keeps ".EXE"; the root folder again doubles the slash.
INSTANTIATE_TEST_SUITE_P(
    Commands, RomTallyTest,
    ::testing::Values(
        RomTallyCase{"/opt/qel", "/home/ann/roms", "/opt/qel/ROMTALLY /home/ann/roms -rename",
                     "/opt/qel/ROMTALLY.EXE", "Rename .GB file(s) in /home/ann/roms ?"},
        // blanks stay unquoted: the lister receives several words
        RomTallyCase{"/opt/qel", "/home/ann/my roms", "/opt/qel/ROMTALLY /home/ann/my roms -rename",
                     "/opt/qel/ROMTALLY.EXE", "Rename .GB file(s) in /home/ann/my roms ?"},
        RomTallyCase{"/", "/", "//ROMTALLY / -rename", "//ROMTALLY.EXE", "Rename .GB file(s) in / ?"}));

} // namespace
