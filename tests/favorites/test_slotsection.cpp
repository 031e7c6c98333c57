/*
 * Checks how favorite slots map onto the settings file. Each slot from 1 to schema::SlotCount gets
 * its own section, and that section's path key has the same name. A slot is stored as that path,
 * followed by the snapshot keys in snapshotWriteOrder. slotMenuCaption doubles every ampersand so
 * that a menu shows it literally.
 */
#include "favorites/slotsection.h"

#include "settings/settingschema.h"
#include "settings/settingsstore.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace qel {
namespace {

TEST(SlotSection, EachSlotOwnsASectionWhosePathKeyHasItsName)
{
    for (int slot = 1; slot <= schema::SlotCount; ++slot) {
        EXPECT_EQ(favorites::slotSection(slot), QStringLiteral("Fav%1").arg(slot));
        EXPECT_EQ(favorites::slotPathKey(slot), favorites::slotSection(slot));
    }
}

// The layout as it lands in the settings file: the path first, then the
// snapshot in the order Add and Update write it.
TEST(SlotSection, ASlotIsWrittenAsItsPathThenItsSnapshot)
{
    test::TempFolder folder;
    const QString file = folder.filePath(QStringLiteral("Kivu.ini"));
    SettingsStore store(file);
    const QString section = favorites::slotSection(3);
    // The path is written first, so it lands right under the section header, before any snapshot
    // key.
    ASSERT_TRUE(store.write(section, favorites::slotPathKey(3), QStringLiteral("/roms/Tetris & Co.gb")));
    for (const QString& key : favorites::snapshotWriteOrder())
        ASSERT_TRUE(store.write(section, key, key.toLower()));

    // The value is expected unquoted, with its spaces and ampersand exactly as given.
    QByteArray expected = "[Fav3]\nFav3=/roms/Tetris & Co.gb\n";
    for (const QString& key : favorites::snapshotWriteOrder())
        expected += (key + QLatin1Char('=') + key.toLower() + QLatin1Char('\n')).toUtf8();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
}

TEST(SlotSection, AMenuCaptionShowsEveryAmpersandAsItIs)
{
    const struct {
        const char* text;
        const char* caption;
    } cases[] = {
        {"None", "None"},  {"/roms/Tom & Jerry.gb", "/roms/Tom && Jerry.gb"},
        {"&&&", "&&&&&&"}, {"/roms/R&D/&1.gb", "/roms/R&&D/&&1.gb"},
        {"", ""},
    };
    // Each ampersand becomes two, so three in a row give six, and an empty text stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(favorites::slotMenuCaption(QString::fromUtf8(c.text)), QString::fromUtf8(c.caption))
            << c.text;
    EXPECT_EQ(favorites::emptySlotText(), QStringLiteral("None"));
}

} // namespace
} // namespace qel
