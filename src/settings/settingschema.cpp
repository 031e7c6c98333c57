/*
 * Holds one table row per stored key of section Options and derives every ordered key list from
 * it. The rows stand in exit-save order, and each rank column gives a separate order. ranked()
 * drops the rows whose rank is NotListed and sorts the rest by that column. setting() finds a row
 * by key without regard to case, and controlName() gives the object name of its control. The same
 * file builds the favourite slots' section names and picks the emulator's folder, falling back
 * when KivuPath is empty.
 */
#include "settings/settingschema.h"

#include "settings/settingsstore.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace qel::schema {

namespace {

using enum Kind;
// A rank of No is 0, so ranked() leaves that row out of that column's list.
constexpr int No = NotListed;

// clang-format off
constexpr Setting Rows[] = {
    // The last column names the control where its name is not the key.
    // key          kind      initial                restore write load tray  control
    {"CaptSW",       CheckBox, initial::Unticked,         1,  No,  No,  No},
    {"BackRTS",      CheckBox, initial::Unticked,         2,  No,  No,  No},
    {"CommandLine",  Text,     initial::CommandLine,      4,  No,  No,  No, "KVCommand"},
    {"ManBox",       Text,     initial::Manuals,          3,  No,  No,  No},
    {"UseKivu",      Text,     initial::EmulatorProgram,  5,  No,  No,  No},
    {"VidBox",       Text,     initial::VideoMode,        6,   1,   1,   1},
    {"BackBox",      Text,     initial::Background,       7,   2,   2,   2},
    {"SoundBox",     Text,     initial::SoundOptions,     8,   3,   3,   3},
    {"StereoBox",    Text,     initial::StereoMode,       9,   4,   4,   4},
    {"VolSlider",    Slider,   initial::LowestVolume,    10,   5,   5,   5},
    {"LastGame",     Text,     initial::LastGame,        11,  No,  No,  No},
    {"GBFormat",     Text,     initial::GameFormat,      12,   6,   6,   6},
    // The drive before the folder: changing the drive moves the folder list.
    {"LastDrive",    Drive,    initial::Machine,         13,  No,  No,  No, "Drive1"},
    {LastFolderKey,  Folder,   initial::Machine,         14,  No,  No,  No, "Dir1"},
    {"CRC",          CheckBox, initial::Unticked,        15,   7,   7,   7},
    {"Delay",        CheckBox, initial::Unticked,        16,   8,   8,   8},
    // A tray launch leaves the joystick switch and the two-player mode alone.
    {"NoJoy",        CheckBox, initial::Unticked,        17,   9,   9,  No},
    {"AutoFireA",    CheckBox, initial::Unticked,        18,  11,  10,   9},
    {"AutoFireB",    CheckBox, initial::Unticked,        19,  12,  11,  10},
    {"TwoPMode",     CheckBox, initial::Unticked,        20,  13,  12,  11},
    // Restored after the joystick and two-player ticks, whose handlers enable it.
    {"TModes",       Text,     initial::TwoPlayerModes,  23,  10,  13,  No},
    // Only the ticks: the folders picked for RTS and SAV files are RTSPath and SAVPath.
    {"RTSDir",       CheckBox, initial::Unticked,        21,  No,  No,  No},
    {"SAVDir",       CheckBox, initial::Unticked,        22,  No,  No,  No},
    {"UseFav",       CheckBox, initial::Unticked,        24,  No,  No,  No},
    {"InTray",       CheckBox, initial::Unticked,        25,  No,  No,  No},
    {"StartWin",     CheckBox, initial::Unticked,        26,  No,  No,  No},
    {"Cheat",        CheckBox, initial::Unticked,        27,  14,  14,  12, "DoCheat"},
    {"COption1",     CheckBox, initial::Unticked,        35,  No,  No,  No, "COption(1)"},
    {"COption2",     CheckBox, initial::Unticked,        36,  No,  No,  No, "COption(2)"},
    {"COption3",     CheckBox, initial::Unticked,        37,  No,  No,  No, "COption(3)"},
    {"COption4",     CheckBox, initial::Unticked,        38,  No,  No,  No, "COption(4)"},
    {"COption5",     CheckBox, initial::Unticked,        39,  No,  No,  No, "COption(5)"},
    {"CheatCode1",   Text,     initial::CheatCode,       40,  No,  No,  No, "CheatCode(1)"},
    {"CheatCode2",   Text,     initial::CheatCode,       41,  No,  No,  No, "CheatCode(2)"},
    {"CheatCode3",   Text,     initial::CheatCode,       42,  No,  No,  No, "CheatCode(3)"},
    {"CheatCode4",   Text,     initial::CheatCode,       43,  No,  No,  No, "CheatCode(4)"},
    {"CheatCode5",   Text,     initial::CheatCode,       44,  No,  No,  No, "CheatCode(5)"},
    {"GGDesc1",      Text,     initial::CodeDescription, 45,  No,  No,  No, "GGDesc(1)"},
    {"GGDesc2",      Text,     initial::CodeDescription, 46,  No,  No,  No, "GGDesc(2)"},
    {"GGDesc3",      Text,     initial::CodeDescription, 47,  No,  No,  No, "GGDesc(3)"},
    {"GGDesc4",      Text,     initial::CodeDescription, 48,  No,  No,  No, "GGDesc(4)"},
    {"GGDesc5",      Text,     initial::CodeDescription, 49,  No,  No,  No, "GGDesc(5)"},
    // The file-type buttons come back before the cheat codes.
    {"Ext1",         Option,   initial::OptionOff,       28,  No,  No,  No, "Ext(1)"},
    {"Ext2",         Option,   initial::OptionOff,       29,  No,  No,  No, "Ext(2)"},
    {"Ext3",         Option,   initial::OptionOff,       30,  No,  No,  No, "Ext(3)"},
    {"Ext4",         Option,   initial::OptionOff,       31,  No,  No,  No, "Ext(4)"},
    {"Ext5",         Option,   initial::OptionOff,       32,  No,  No,  No, "Ext(5)"},
    {"Ext6",         Option,   initial::OptionOff,       33,  No,  No,  No, "Ext(6)"},
    {"Ext7",         Option,   initial::OptionOff,       34,  No,  No,  No, "Ext(7)"},
};
// clang-format on

QStringList ranked(int Setting::*rank)
{
    // Pointers into the static table, so the sort moves no rows and the keys' text stays valid.
    std::vector<const Setting*> rows;
    for (const Setting& row : Rows)
        if (row.*rank != NotListed)
            rows.push_back(&row);
    // Sorts by the rank column through a projection. In slotWrite, TModes has rank 10 and
    // AutoFireA has 11, so TModes comes first although its row stands later.
    std::ranges::sort(rows, {}, [rank](const Setting* row) { return row->*rank; });
    // The keys are copied into QStrings from the Latin-1 literals in the table.
    QStringList keys;
    for (const Setting* row : rows)
        keys << QLatin1String(row->key);
    return keys;
}

} // namespace

// A view of the static table, valid for the whole run, in exit-save order.
std::span<const Setting> settings()
{
    return Rows;
}

// A linear search that returns the first row whose key matches without regard to case, so "vidbox"
// finds the VidBox row.
const Setting& setting(const QString& key)
{
    for (const Setting& row : Rows)
        if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return row;
    // Any key not in the table ends here, including the section names and the keys that no control
    // shows, such as KivuPath.
    throw std::out_of_range("no setting has the key " + key.toStdString());
}

QString controlName(const Setting& row)
{
    // "CommandLine" gives "KVCommand", and "VidBox", which has no control column, gives "VidBox".
    return QLatin1String(row.control != nullptr ? row.control : row.key);
}

// Table order, not restore order: the Ext rows come last here though they restore before the cheat
// codes.
QStringList savedKeys()
{
    QStringList keys;
    for (const Setting& row : Rows)
        keys << QLatin1String(row.key);
    return keys;
}

// restore ranks run from 1 to 49, and every row has one, so this lists every key.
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

// NoJoy and TModes have no tray rank, so a tray launch leaves them out.
QStringList trayLaunchOrder()
{
    return ranked(&Setting::trayLaunch);
}

QString slotSection(int slot)
{
    // slotSection(3) gives "Fav3". The slot number is not checked against SlotCount.
    return QStringLiteral("Fav%1").arg(slot);
}

QString emulatorFolder(const SettingsStore& store, const QString& applicationFolder)
{
    // The store reads a missing key as empty, so an unset KivuPath falls back to the application
    // folder.
    return emulatorFolder(store.read(Options, KivuPath), applicationFolder);
}

QString emulatorFolder(const QString& kivuPath, const QString& applicationFolder)
{
    // Only an empty KivuPath falls back. Any other text is returned as it stands, without being
    // checked as a folder.
    return kivuPath.isEmpty() ? applicationFolder : kivuPath;
}

} // namespace qel::schema
