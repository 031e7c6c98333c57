#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace qel {

class SettingsStore;

// Every setting the program keeps, declared once: one row per stored key of
// section "Options", with the kind of control that shows it, the text that
// control shows when the window opens, its place in each ordered list that
// reads or writes it (the start-up restore and a favourite slot's write, load
// and tray launch), and the control's object name where that is not the key.
// The rows stand in the order the exit save writes them. The window's
// controls are bound to the rows by those names; nothing else spells a key.
namespace schema {

// The kind of control a key's value lives in, which decides how its text reads.
enum class Kind {
    CheckBox, // "0" or "1"
    Text,     // any text: a text box or a list
    Option,   // "True" or "False"
    Slider,   // a whole number in the slider's range
    Drive,    // a drive's root path
    Folder,   // a folder path
};

// What the controls show when the window opens, as the store keeps it. The
// rows, the tabs and the launch's defaults all take them from here.
namespace initial {
inline constexpr char Unticked[] = "0";
inline constexpr char OptionOff[] = "False";
inline constexpr int LowestVolumeLevel = 0;
inline constexpr char LowestVolume[] = "0";
static_assert(LowestVolume[0] == '0' + LowestVolumeLevel && LowestVolume[1] == '\0');
inline constexpr char CommandLine[] = "Kivu Command Line";
inline constexpr char Manuals[] = "Manuals";
inline constexpr char EmulatorProgram[] = "Select EXE to use";
inline constexpr char VideoMode[] = "Video Mode";
inline constexpr char Background[] = "Background";
inline constexpr char SoundOptions[] = "Sound Options";
inline constexpr char StereoMode[] = "Stereo Mode";
inline constexpr char LastGame[] = "Last Game Run";
inline constexpr char GameFormat[] = "Game Format";
inline constexpr char TwoPlayerModes[] = "Two Player Modes";
inline constexpr char CheatCode[] = "Enter Game Genie Code";
inline constexpr char CodeDescription[] = "Enter Game Genie Code Description";
// The code list's box, which is not stored.
inline constexpr char CodeListPrompt[] = "Select Game Genie Code";
// The drive and folder lists start where the program starts; no fixed text.
inline constexpr char Machine[] = "";
} // namespace initial

// A rank of 0: the key is not in that list.
inline constexpr int NotListed = 0;

struct Setting {
    const char* key;
    Kind kind;
    // What the control shows when the window opens, as the store keeps it;
    // empty where that depends on the machine (the current drive and folder).
    const char* initial;
    int restore;    // rank in the start-up restore
    int slotWrite;  // rank in a slot's Add and Update, after the path
    int slotLoad;   // rank in a slot's Load
    int trayLaunch; // rank in a launch from the tray menu
    // The object name of the control that shows the key, where that is not
    // the key itself: a control named for what it does (KVCommand, DoCheat)
    // or one of an array (Ext(1)).
    const char* control = nullptr;
};

// The object name of the row's control.
QString controlName(const Setting& row);

// Every row, in the order the exit save writes them.
std::span<const Setting> settings();
// The row of a key (compared without regard to case, as the store does);
// std::out_of_range for any other key.
const Setting& setting(const QString& key);

// The keys of every row, in the exit save's order.
QStringList savedKeys();
// The keys of the rows that one of the ranks lists, in rank order.
QStringList restoreOrder();
QStringList slotWriteOrder();
QStringList slotLoadOrder();
QStringList trayLaunchOrder();

// The restore shows the chosen emulator's file details once the keys up to
// this rank (the emulator program's among them) are back.
inline constexpr int EmulatorChosenRank = 5;

// The section of the window's own settings.
inline const QString Options = QStringLiteral("Options");
// Keys of section Options that no control shows: folders picked in the set-up panel.
inline const QString KivuPath = QStringLiteral("KivuPath"); // the emulator's folder
inline const QString RTSPath = QStringLiteral("RTSPath");   // where RTS files go
inline const QString SAVPath = QStringLiteral("SAVPath");   // where SAV files go

// The key of the folder the file list showed last, which the program reads ahead of
// the window to list that folder while the window is built.
inline constexpr char LastFolderKey[] = "LastPath";

// Ext1..Ext7: the first seven file-type buttons keep their state.
inline constexpr int StoredFileTypes = 7;

// The favourite slots, numbered from 1.
inline constexpr int SlotCount = 5;
// Slot n's section "Fav<n>", which also names the key of the slot's game path.
QString slotSection(int slot);

// The folder the emulator program lives in: the stored KivuPath when it is
// not empty, else the application folder.
QString emulatorFolder(const SettingsStore& store, const QString& applicationFolder);
// The same for a KivuPath already read.
QString emulatorFolder(const QString& kivuPath, const QString& applicationFolder);

} // namespace schema

} // namespace qel
