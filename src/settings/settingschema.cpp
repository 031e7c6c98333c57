#include "settings/settingschema.h"

#include "settings/settingsstore.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace qel::schema {

namespace {

using enum Kind;
constexpr int No = NotListed;

// clang-format off
constexpr Setting Rows[] = {
    // key           kind      initial                                restore write load tray
    {"CaptSW",       CheckBox, "0",                                     1,  No,  No,  No},
    {"BackRTS",      CheckBox, "0",                                     2,  No,  No,  No},
    {"CommandLine",  Text,     "Kivu Command Line",                     4,  No,  No,  No},
    {"ManBox",       Text,     "Manuals",                               3,  No,  No,  No},
    {"UseKivu",      Text,     "Select EXE to use",                     5,  No,  No,  No},
    {"VidBox",       Text,     "Video Mode",                            6,   1,   1,   1},
    {"BackBox",      Text,     "Background",                            7,   2,   2,   2},
    {"SoundBox",     Text,     "Sound Options",                         8,   3,   3,   3},
    {"StereoBox",    Text,     "Stereo Mode",                           9,   4,   4,   4},
    {"VolSlider",    Slider,   "0",                                    10,   5,   5,   5},
    {"LastGame",     Text,     "Last Game Run",                        11,  No,  No,  No},
    {"GBFormat",     Text,     "Game Format",                          12,   6,   6,   6},
    // The drive before the folder: changing the drive moves the folder list.
    {"LastDrive",    Drive,    "",                                     13,  No,  No,  No},
    {"LastPath",     Folder,   "",                                     14,  No,  No,  No},
    {"CRC",          CheckBox, "0",                                    15,   7,   7,   7},
    {"Delay",        CheckBox, "0",                                    16,   8,   8,   8},
    // A tray launch leaves the joystick switch and the two-player mode alone.
    {"NoJoy",        CheckBox, "0",                                    17,   9,   9,  No},
    {"AutoFireA",    CheckBox, "0",                                    18,  11,  10,   9},
    {"AutoFireB",    CheckBox, "0",                                    19,  12,  11,  10},
    {"TwoPMode",     CheckBox, "0",                                    20,  13,  12,  11},
    // Restored after the joystick and two-player ticks, whose handlers enable it.
    {"TModes",       Text,     "Two Player Modes",                     23,  10,  13,  No},
    // Only the ticks: the folders picked for RTS and SAV files are RTSPath and SAVPath.
    {"RTSDir",       CheckBox, "0",                                    21,  No,  No,  No},
    {"SAVDir",       CheckBox, "0",                                    22,  No,  No,  No},
    {"UseFav",       CheckBox, "0",                                    24,  No,  No,  No},
    {"InTray",       CheckBox, "0",                                    25,  No,  No,  No},
    {"StartWin",     CheckBox, "0",                                    26,  No,  No,  No},
    {"Cheat",        CheckBox, "0",                                    27,  14,  14,  12},
    {"COption1",     CheckBox, "0",                                    35,  No,  No,  No},
    {"COption2",     CheckBox, "0",                                    36,  No,  No,  No},
    {"COption3",     CheckBox, "0",                                    37,  No,  No,  No},
    {"COption4",     CheckBox, "0",                                    38,  No,  No,  No},
    {"COption5",     CheckBox, "0",                                    39,  No,  No,  No},
    {"CheatCode1",   Text,     "Enter Game Genie Code",                40,  No,  No,  No},
    {"CheatCode2",   Text,     "Enter Game Genie Code",                41,  No,  No,  No},
    {"CheatCode3",   Text,     "Enter Game Genie Code",                42,  No,  No,  No},
    {"CheatCode4",   Text,     "Enter Game Genie Code",                43,  No,  No,  No},
    {"CheatCode5",   Text,     "Enter Game Genie Code",                44,  No,  No,  No},
    {"GGDesc1",      Text,     "Enter Game Genie Code Description",    45,  No,  No,  No},
    {"GGDesc2",      Text,     "Enter Game Genie Code Description",    46,  No,  No,  No},
    {"GGDesc3",      Text,     "Enter Game Genie Code Description",    47,  No,  No,  No},
    {"GGDesc4",      Text,     "Enter Game Genie Code Description",    48,  No,  No,  No},
    {"GGDesc5",      Text,     "Enter Game Genie Code Description",    49,  No,  No,  No},
    // The file-type buttons come back before the cheat codes.
    {"Ext1",         Option,   "False",                                28,  No,  No,  No},
    {"Ext2",         Option,   "False",                                29,  No,  No,  No},
    {"Ext3",         Option,   "False",                                30,  No,  No,  No},
    {"Ext4",         Option,   "False",                                31,  No,  No,  No},
    {"Ext5",         Option,   "False",                                32,  No,  No,  No},
    {"Ext6",         Option,   "False",                                33,  No,  No,  No},
    {"Ext7",         Option,   "False",                                34,  No,  No,  No},
};
// clang-format on

QStringList ranked(int Setting::*rank)
{
    std::vector<const Setting*> rows;
    for (const Setting& row : Rows)
        if (row.*rank != NotListed)
            rows.push_back(&row);
    std::ranges::sort(rows, {}, [rank](const Setting* row) { return row->*rank; });
    QStringList keys;
    for (const Setting* row : rows)
        keys << QLatin1String(row->key);
    return keys;
}

} // namespace

std::span<const Setting> settings()
{
    return Rows;
}

const Setting& setting(const QString& key)
{
    for (const Setting& row : Rows)
        if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return row;
    throw std::out_of_range("no setting has the key " + key.toStdString());
}

QStringList savedKeys()
{
    QStringList keys;
    for (const Setting& row : Rows)
        keys << QLatin1String(row.key);
    return keys;
}

QStringList restoreOrder()
{
    return ranked(&Setting::restore);
}

QStringList slotWriteOrder()
{
    return ranked(&Setting::slotWrite);
}

QStringList slotLoadOrder()
{
    return ranked(&Setting::slotLoad);
}

QStringList trayLaunchOrder()
{
    return ranked(&Setting::trayLaunch);
}

QString slotSection(int slot)
{
    return QStringLiteral("Fav%1").arg(slot);
}

QString emulatorFolder(const SettingsStore& store, const QString& applicationFolder)
{
    const QString stored = store.read(Options, KivuPath);
    return stored.isEmpty() ? applicationFolder : stored;
}

} // namespace qel::schema
