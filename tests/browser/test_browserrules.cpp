/*
 * Tests the browser's widget-free rules: the file-type table, which option wins, and how
 * save-state and preview names derive from a ROM name.
 */
#include "browser/browserrules.h"
#include "settings/choices.h"
#include "settings/settingschema.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(FileTypeFilter, EachOptionHasItsRow)
{
    struct Row {
        const char* caption;
        const char* format;
        const char* pattern;
        const char* toZip;
        bool toZipOn;
        bool fromZipOn;
    };
    // Sized by FileTypeCount so that adding an option fails to compile until its row is added
    // here; rows[i - 1] belongs to option i.
    const Row rows[FileTypeCount] = {
        {".GB", "Gameboy", "*.GB", "Convert GB to ZIP", true, false},
        {".SGB", "Super Gameboy", "*.SGB", "Convert SGB to ZIP", true, false},
        {".CGB", "Color Gameboy", "*.CGB", "Convert CGB to ZIP", true, false},
        {".GBC", "Color Gameboy", "*.GBC", "Convert GBC to ZIP", true, false},
        {".ZIP", "Compressed", "*.ZIP", "Convert xx to ZIP", false, true},
        {"All", "Game Format", "*.GB;*.SGB;*.CGB;*.GBC;*.ZIP;*.RTS", "Convert All to ZIP", true, false},
        {".RT*", "Game Format", "*.RT*", "Convert RT* to ZIP", true, false},
        {".JPG", "Screenshots", "*.JPG", "Convert JPG to ZIP", true, false},
        {".GBZ", "Compressed", "*.GBZ", "Convert xx to ZIP", false, false},
    };
    for (int i = 1; i <= FileTypeCount; ++i) {
        const Row& want = rows[i - 1];
        const FileTypeRow& row = fileTypeRow(i);
        EXPECT_EQ(row.caption, want.caption) << "Ext(" << i << ")";
        EXPECT_EQ(row.format, want.format) << "Ext(" << i << ")";
        EXPECT_EQ(row.pattern, want.pattern) << "Ext(" << i << ")";
        EXPECT_EQ(row.toZipCaption, want.toZip) << "Ext(" << i << ")";
        EXPECT_EQ(row.toZipEnabled, want.toZipOn) << "Ext(" << i << ")";
        EXPECT_EQ(row.fromZipEnabled, want.fromZipOn) << "Ext(" << i << ")";
    }
    // Before any option is chosen, the pattern covers the four ROM types but not .ZIP or .RTS.
    EXPECT_EQ(initialFilePattern(), "*.GB;*.SGB;*.CGB;*.GBC");
}

// Choosing a ROM type puts its format in GBFormat, whose item the launch turns into the
// emulator's format word: the filter's texts are the list's own items.
TEST(FileTypeFilter, EachRomTypeGivesAFormatTheLaunchHasAWordFor)
{
    const struct {
        int option;
        const char* word;
    } cases[] = {{1, "-gb "}, {2, "-sgb "}, {3, "-cgb "}, {4, "-cgb "}};
    for (const auto& c : cases)
        EXPECT_EQ(choices::token(choices::GameFormats, fileTypeRow(c.option).format), c.word)
            << "Ext(" << c.option << ")";
    // Every option's format must be either the schema's starting GameFormat or an item of the
    // GameFormats list.
    for (int option = 1; option <= FileTypeCount; ++option) {
        const QString format = fileTypeRow(option).format;
        EXPECT_TRUE(format == QLatin1String(schema::initial::GameFormat) ||
                    choices::items(choices::GameFormats).contains(format))
            << "Ext(" << option << ") gives " << format.toStdString();
    }
}

TEST(FileTypeFilter, FirstSelectedOptionWinsAndNoneSelectedGivesNothing)
{
    // Indices start at 0, so selected[4] is option 5, .ZIP. The lowest selected index wins, so
    // adding .GBZ at 8 changes nothing while .SGB at 1 takes over.
    std::array<bool, FileTypeCount> selected{};
    EXPECT_FALSE(selectedFileType(selected).has_value());
    selected[4] = true;
    EXPECT_EQ(selectedFileType(selected)->caption, ".ZIP");
    selected[8] = true;
    EXPECT_EQ(selectedFileType(selected)->caption, ".ZIP");
    selected[1] = true;
    EXPECT_EQ(selectedFileType(selected)->caption, ".SGB");
}

TEST(BrowserPaths, CandidatesReplaceTheLastExtension)
{
    struct Case {
        const char* name;
        const char* stem;
    };
    // Only the last dot suffix goes. "a.b.GB" keeps "a.b", ".GB" has no stem dot and stays whole,
    // "GAME." loses its trailing dot, and empty stays empty.
    const Case cases[] = {
        {"GAME.GB", "GAME"},  {"GAME.SGB", "GAME"}, {"tetris.gbc", "tetris"}, {"a.b.GB", "a.b"},
        {"README", "README"}, {".GB", ".GB"},       {"GAME.", "GAME"},        {"", ""},
    };
    for (const Case& c : cases) {
        const QString stem = QString::fromUtf8(c.stem);
        EXPECT_EQ(nameWithoutExtension(c.name), stem) << c.name;
        EXPECT_EQ(previewName(c.name), stem + ".JPG") << c.name;
        const std::array<QString, 5> states = saveStateNames(c.name);
        // Slot 0 is always .RTS and slots 1 to 4 are .RT1 to .RT4, each built on the same stem as
        // the preview.
        EXPECT_EQ(states[0], stem + ".RTS") << c.name;
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(states[std::size_t(n)], stem + ".RT" + QString::number(n)) << c.name;
    }
}

TEST(BrowserPaths, OnlyALowerCaseJpgEndingPreviewsItself)
{
    struct Case {
        const char* name;
        bool itself;
    };
    // Only the exact lowercase ending "jpg" counts, with or without a dot, so "shotjpg" and "jpg"
    // qualify while ".JPG", ".Jpg" and ".jpeg" do not.
    const Case cases[] = {
        {"game.jpg", true},  {"GAME.jpg", true},   {"shotjpg", true}, {"GAME.JPG", false},
        {"game.Jpg", false}, {"game.jpeg", false}, {"jpg", true},     {"pg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewsItself(c.name), c.itself) << c.name;
}
