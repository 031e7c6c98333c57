#include "settings/settingschema.h"

#include "settings/settingsstore.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace qel {
namespace {

using schema::Setting;

// A list's ranks must run 1..n with no gap and no repeat, or a key would be
// read or written out of its place.
void expectRanksRunFromOne(int Setting::*rank, const char* list)
{
    std::vector<int> ranks;
    for (const Setting& row : schema::settings())
        if (row.*rank != schema::NotListed)
            ranks.push_back(row.*rank);
    std::ranges::sort(ranks);
    for (size_t i = 0; i < ranks.size(); ++i)
        EXPECT_EQ(ranks[i], int(i) + 1) << list;
}

TEST(SettingSchema, EachKeyHasOneRowWhateverItsCase)
{
    QSet<QString> seen;
    for (const Setting& row : schema::settings()) {
        const QString folded = QString::fromLatin1(row.key).toCaseFolded();
        EXPECT_FALSE(seen.contains(folded)) << row.key;
        seen.insert(folded);
    }
    for (const QString& unbound : {schema::KivuPath, schema::RTSPath, schema::SAVPath})
        EXPECT_FALSE(seen.contains(unbound.toCaseFolded())) << qPrintable(unbound);
}

// The control column is only for names that differ from the key, and no two rows name one
// control, or one control would show two keys.
TEST(SettingSchema, EachRowNamesAControlOfItsOwn)
{
    QSet<QString> names;
    for (const Setting& row : schema::settings()) {
        const QString name = schema::controlName(row);
        if (row.control != nullptr)
            EXPECT_NE(name, QLatin1String(row.key));
        else
            EXPECT_EQ(name, QLatin1String(row.key));
        EXPECT_FALSE(names.contains(name)) << qPrintable(name);
        names.insert(name);
    }
    EXPECT_EQ(schema::controlName(schema::setting(QStringLiteral("Ext2"))), QStringLiteral("Ext(2)"));
}

// Written out here, not taken from the schema: two rows that swapped their controls' names
// would still save and restore without a fault, each key in the other's control.
TEST(SettingSchema, TheControlsNamedOtherwiseAreTheseAndTheArrays)
{
    QMap<QString, QString> expected{
        {"CommandLine", "KVCommand"}, {"LastDrive", "Drive1"}, {"LastPath", "Dir1"}, {"Cheat", "DoCheat"}};
    for (const char* array : {"COption", "CheatCode", "GGDesc"})
        for (int i = 1; i <= 5; ++i)
            expected.insert(QStringLiteral("%1%2").arg(array).arg(i),
                            QStringLiteral("%1(%2)").arg(array).arg(i));
    for (int i = 1; i <= 7; ++i)
        expected.insert(QStringLiteral("Ext%1").arg(i), QStringLiteral("Ext(%1)").arg(i));
    QMap<QString, QString> named;
    for (const Setting& row : schema::settings())
        if (row.control != nullptr)
            named.insert(QLatin1String(row.key), QLatin1String(row.control));
    EXPECT_EQ(named, expected);
}

TEST(SettingSchema, EveryRankColumnRunsFromOneWithoutGaps)
{
    expectRanksRunFromOne(&Setting::restore, "restore");
    expectRanksRunFromOne(&Setting::slotWrite, "slot write");
    expectRanksRunFromOne(&Setting::slotLoad, "slot load");
    expectRanksRunFromOne(&Setting::trayLaunch, "tray launch");
}

TEST(SettingSchema, TheRestoreTakesEverySavedKey)
{
    QStringList restored = schema::restoreOrder();
    QStringList saved = schema::savedKeys();
    EXPECT_EQ(restored.size(), saved.size());
    restored.sort();
    saved.sort();
    EXPECT_EQ(restored, saved);
}

TEST(SettingSchema, TheSlotListsHoldTheSameSnapshotInTheirOwnOrders)
{
    QStringList written = schema::slotWriteOrder();
    QStringList loaded = schema::slotLoadOrder();
    EXPECT_NE(written, loaded);
    written.sort();
    loaded.sort();
    EXPECT_EQ(written, loaded);
    for (const QString& key : schema::trayLaunchOrder())
        EXPECT_TRUE(loaded.contains(key)) << qPrintable(key);
}

// Written out here, not taken from the schema: the orders a slot's handlers
// depend on (the joystick and two-player ticks before the mode text on Load;
// a tray launch leaves those three alone).
TEST(SettingSchema, TheSlotListsKeepTheirOrders)
{
    const QStringList head{"VidBox",    "BackBox",  "SoundBox", "StereoBox",
                           "VolSlider", "GBFormat", "CRC",      "Delay"};
    const QStringList written =
        head + QStringList{"NoJoy", "TModes", "AutoFireA", "AutoFireB", "TwoPMode", "Cheat"};
    const QStringList loaded =
        head + QStringList{"NoJoy", "AutoFireA", "AutoFireB", "TwoPMode", "TModes", "Cheat"};
    const QStringList trayLaunch = head + QStringList{"AutoFireA", "AutoFireB", "TwoPMode", "Cheat"};
    EXPECT_EQ(schema::slotWriteOrder(), written);
    EXPECT_EQ(schema::slotLoadOrder(), loaded);
    EXPECT_EQ(schema::trayLaunchOrder(), trayLaunch);
}

TEST(SettingSchema, TheEmulatorIsChosenByTheRankThatShowsItsDetails)
{
    EXPECT_EQ(schema::restoreOrder().at(schema::EmulatorChosenRank - 1), QStringLiteral("UseKivu"));
}

TEST(SettingSchema, ARowIsFoundByItsKeyInAnyCaseAndNoOtherKeyIs)
{
    EXPECT_STREQ(schema::setting(QStringLiteral("volslider")).key, "VolSlider");
    EXPECT_EQ(schema::setting(QStringLiteral("VolSlider")).kind, schema::Kind::Slider);
    EXPECT_THROW(schema::setting(schema::KivuPath), std::out_of_range);
    EXPECT_THROW(schema::setting(QString()), std::out_of_range);
}

TEST(SettingSchema, SlotSectionsAreNumberedFromOne)
{
    EXPECT_EQ(schema::slotSection(1), QStringLiteral("Fav1"));
    EXPECT_EQ(schema::slotSection(schema::SlotCount), QStringLiteral("Fav5"));
}

TEST(SettingSchema, TheEmulatorFolderIsTheStoredOneElseTheApplicationFolder)
{
    test::TempFolder folder;
    SettingsStore store(folder.filePath(QStringLiteral("Kivu.ini")));
    const QString app = folder.path();
    EXPECT_EQ(schema::emulatorFolder(store, app), app);

    ASSERT_TRUE(store.write(schema::Options, schema::KivuPath, QStringLiteral("/opt/kivu emu")));
    EXPECT_EQ(schema::emulatorFolder(store, app), QStringLiteral("/opt/kivu emu"));

    ASSERT_TRUE(store.write(schema::Options, schema::KivuPath, QString()));
    EXPECT_EQ(schema::emulatorFolder(store, app), app);

    // Read from the file: a folder another store wrote is the one used.
    SettingsStore other(folder.filePath(QStringLiteral("Kivu.ini")));
    ASSERT_TRUE(other.write(schema::Options, schema::KivuPath, QStringLiteral(" /srv/kivu ")));
    EXPECT_EQ(schema::emulatorFolder(store, app), QStringLiteral(" /srv/kivu "));
}

} // namespace
} // namespace qel
