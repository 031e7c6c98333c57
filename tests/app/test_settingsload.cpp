/*
 * Tests of saving and restoring the settings: SettingsPersistence::LoadSettings fills the
 * drop-downs and lists from the application folder, applies the stored keys of the [Options]
 * section and the per-slot sections to the controls, and returns one SettingsProblem for each
 * value it cannot apply, leaving that control as it was. SaveSettings writes the controls back in
 * a fixed key order, keeps the stored text of any control a failed load left untouched, updates
 * the start-with-desktop entry before writing, and reports failures to write through the message
 * box. FrontendFixture provides a temporary application folder, a settings store, a fake message
 * box and a fake start entry; each fx.start() builds a fresh front end over the same files, so
 * calling it again acts as a later run. snapshot reads every control a restore can touch into a
 * name-to-text map, so whole-window states before and after can be compared.
 */
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/settingspersistence.h"
#include "app/startupcontroller.h"
#include "app/startuperror.h"
#include "browser/drivelist.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "cheats/cheatstab.h"
#include "collection/gamestab.h"
#include "favorites/favoritestab.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"
#include "reference/boxarttab.h"
#include "reference/manualstab.h"
#include "support/frontendfixture.h"
#include "support/qstringprinter.h"
#include "support/savedoptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

using namespace qel;
using namespace qel::test;

namespace {

// A drop-down's item texts in index order; empty for a drop-down with no items.
QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// One line per row, "[x] " or "[ ] " by check state followed by the display text, so both the
// ticks and the order of a checklist are compared.
QStringList checklist(const QAbstractItemModel* list)
{
    QStringList lines;
    for (int i = 0; i < list->rowCount(); ++i) {
        const QModelIndex item = list->index(i, 0);
        lines << (item.data(Qt::CheckStateRole) == Qt::Checked ? "[x] " : "[ ] ") + item.data().toString();
    }
    return lines;
}

QString onOff(const QWidget* w)
{
    // Appended to a value so that a change in enabled state shows in the snapshot even when the
    // value itself stays the same.
    return w->isEnabled() ? "enabled" : "disabled";
}

// Everything the restore can touch, read straight from the controls.
QMap<QString, QString> snapshot(MainWindow& w)
{
    // Check boxes and sliders are stored as numbers, text controls as their text, and several
    // entries join the value with the enabled state of the control or its frame, so a handler's
    // side effect shows up. File1 joins its path and pattern with a space.
    QMap<QString, QString> s;
    const KivuOptionsTab& k = *w.kivuOptions();
    const RomOptionsTab& r = *w.romOptions();
    const CheatsTab& c = *w.cheats();
    const FavoritesTab& f = *w.favorites();
    const AboutTab& a = *w.about();
    s["CaptSW"] = QString::number(k.CaptSW()->value());
    s["BackRTS"] = QString::number(a.BackRTS()->value());
    s["KVCommand"] = w.KVCommand()->text();
    s["ManBox"] = w.manuals()->ManBox()->text();
    s["ManBox items"] = items(w.manuals()->ManBox()).join('|');
    s["UseKivu"] = k.UseKivu()->text();
    s["UseKivu items"] = items(k.UseKivu()).join('|');
    s["VidBox"] = k.VidBox()->text();
    s["BackBox"] = k.BackBox()->text();
    s["BackBox items"] = items(k.BackBox()).join('|');
    s["SoundBox"] = k.SoundBox()->text();
    s["StereoBox"] = k.StereoBox()->text();
    s["VolSlider"] = QString::number(k.VolSlider()->value());
    s["LastGame"] = w.LastGame()->text();
    s["GBFormat"] = r.GBFormat()->text();
    s["Drive1"] = r.Drive1()->drive();
    s["Dir1"] = r.Dir1()->path();
    s["File1"] = r.File1()->path() + " " + r.File1()->pattern();
    s["CRC"] = QString::number(k.CRC()->value());
    s["Delay"] = QString::number(k.Delay()->value());
    s["NoJoy"] = QString::number(k.NoJoy()->value());
    s["AutoFireA"] = QString::number(k.AutoFireA()->value()) + onOff(k.AutoFireA());
    s["AutoFireB"] = QString::number(k.AutoFireB()->value()) + onOff(k.AutoFireB());
    s["TwoPMode"] = QString::number(k.TwoPMode()->value()) + onOff(k.TwoPMode());
    s["TModes"] = k.TModes()->text() + " " + onOff(k.TModes());
    s["RTSDir"] = QString::number(k.RTSDir()->value());
    s["SAVDir"] = QString::number(k.SAVDir()->value());
    s["File2"] = k.File2()->path();
    s["File3"] = w.boxArt()->File3()->path();
    s["UseFav"] = QString::number(f.UseFav()->value()) + " frame " + onOff(f.FavFrame());
    s["InTray"] = QString::number(a.InTray()->value());
    s["StartWin"] = QString::number(a.StartWin()->value());
    s["NoSave"] = QString::number(a.NoSave()->value());
    s["DoCheat"] = QString::number(c.DoCheat()->value()) + " frame " + onOff(c.CheatFrame());
    for (int i = 1; i <= 6; ++i)
        s[QString("COption(%1)").arg(i)] = QString::number(c.COption(i)->value()) + onOff(c.COption(i));
    for (int i = 1; i <= 5; ++i) {
        s[QString("CheatCode(%1)").arg(i)] = c.CheatCode(i)->text();
        s[QString("GGDesc(%1)").arg(i)] = c.GGDesc(i)->text();
        s[QString("Fav(%1)").arg(i)] = f.Fav(i)->text();
        s[QString("mnuSlot(%1)").arg(i)] = w.mnuSlot(i)->text();
        s[QString("mnuRCFav(%1)").arg(i)] = w.mnuRCFav(i)->text();
        s[QString("FOption(%1)").arg(i)] = QString::number(f.FOption(i)->value());
    }
    // ExtCount takes in every file-type choice, including those with no settings key, as the
    // Ext(8) test below shows.
    for (int i = 1; i <= RomOptionsTab::ExtCount; ++i)
        s[QString("Ext(%1)").arg(i)] = QString::number(r.Ext(i)->value());
    s["GGCombo"] = c.GGCombo()->text();
    s["GGCombo items"] = items(c.GGCombo()).join('|');
    s["List1"] = checklist(w.games()->List1()->model()).join('|');
    s["Text5"] = a.Text5()->text();
    s["Text6"] = a.Text6()->text();
    s["Text7"] = a.Text7()->text();
    return s;
}

// Compares two snapshots entry by entry, naming the entries that differ.
void expectSame(const QMap<QString, QString>& actual, const QMap<QString, QString>& expected)
{
    // Comparing the key lists first reports a missing or extra entry; each value is then compared
    // by key, and value() gives an empty string for a key absent from actual.
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();
}

// The keys of section "Options" in the order they stand in the settings file.
QStringList optionKeysInFile(const QString& path)
{
    QStringList keys;
    // Keys of the [Options] section in the order the lines stand in the file, read by the shared
    // test support.
    for (const auto& line : test::optionLines(path))
        keys << line.first;
    return keys;
}

// The exit save's keys in the order they are written, from the shared test support, read once when
// the test program starts.
const QStringList TableOrder = test::exitSaveKeys();

class SettingsLoad : public ::testing::Test {
protected:
    // option and store read and write keys in the [Options] section directly, bypassing the
    // window; a key never written reads as an empty string, as the Fav1 and KivuPath checks below
    // rely on.
    QString option(const QString& key) { return fx.settings.read("Options", key); }
    void store(const QString& key, const QString& value) { fx.settings.write("Options", key, value); }
    SettingsPersistence& persistence() { return fx.frontend().settingsPersistence(); }
    MainWindow& window() { return fx.window(); }
    KivuOptionsTab& kivu() { return *window().kivuOptions(); }
    RomOptionsTab& rom() { return *window().romOptions(); }
    // Builds a fresh front end and loads into it, returning the problems the load met; an empty
    // list means every stored value was applied.
    QList<SettingsProblem> startAndLoad()
    {
        fx.start();
        return persistence().LoadSettings();
    }

    // An application folder with every kind of file the load lists.
    void layOutDataFiles()
    {
        // KIVU.EXE is 1234 bytes, the size the round-trip test reads back. Program names are
        // matched by extension without regard to case, so KIVU.EXE and setup.exe are listed but
        // readme.txt is not; likewise .gif and .GIF pictures and .txt and .TXT manuals. codes.txt
        // has CRLF lines, one of them empty, and a last line with no end. In GAMES.LST the line
        // with a leading "* " is the ticked one.
        fx.app.write("KIVU.EXE", QByteArray(1234, 'k'));
        fx.app.write("setup.exe", "s");
        fx.app.write("readme.txt", "not an exe");
        fx.app.write("art/Water.gif", "g");
        fx.app.write("art/bricks.GIF", "g");
        fx.app.write("art/notes.txt", "no");
        fx.app.write("BOXART/tetris.jpg", "j");
        fx.app.write("manuals/Zelda.txt", "z");
        fx.app.write("manuals/mario.TXT", "m");
        fx.app.write("codes.txt", "Tetris,00A-17B-C49,Infinite lives\r\n\r\nMario,01B-28C,Jump\r\nlast line");
        fx.app.write("GAMES.LST", "Tetris\r\n* Zelda\r\nalpha\r\n");
    }

    FrontendFixture fx;
};

TEST_F(SettingsLoad, FirstStartWithAnEmptyStoreFillsTheListsAndKeepsEveryInitialState)
{
    layOutDataFiles();
    fx.start();
    // The snapshot before the load is taken after start, so it holds the states the window is
    // built with.
    const QMap<QString, QString> before = snapshot(window());
    EXPECT_TRUE(persistence().LoadSettings().isEmpty());
    QMap<QString, QString> after = snapshot(window());

    EXPECT_EQ(after["UseKivu items"], "KIVU.EXE|setup.exe");
    EXPECT_EQ(after["File2"], fx.app.path());
    EXPECT_EQ(after["BackBox items"], "None|bricks.GIF|Water.gif");
    EXPECT_EQ(after["File3"], fx.app.path() + "/BOXART");
    EXPECT_EQ(after["ManBox items"], "None|mario.TXT|Zelda.txt");
    // Each line of the code list becomes one item as it stands, the empty line as an empty item
    // and the unterminated last line as well.
    EXPECT_EQ(after["GGCombo items"], "Tetris,00A-17B-C49,Infinite lives||Mario,01B-28C,Jump|last line");
    // Items come back sorted without regard to case: "* " sorts before letters and lower-case
    // "alpha" before the capitalised third line, and the starred line is ticked while keeping its
    // "* " in the text.
    EXPECT_EQ(after["List1"], "[x] * Zelda|[ ] alpha|[ ] Tetris");
    // Only the lists changed: every value keeps its initial state.
    for (const char* list :
         {"UseKivu items", "File2", "BackBox items", "File3", "ManBox items", "GGCombo items", "List1"}) {
        after.remove(list);
    }
    QMap<QString, QString> initial = before;
    for (const char* list :
         {"UseKivu items", "File2", "BackBox items", "File3", "ManBox items", "GGCombo items", "List1"}) {
        initial.remove(list);
    }
    expectSame(after, initial);
    EXPECT_EQ(after["UseKivu"], "Select EXE to use");
    EXPECT_EQ(after["GGCombo"], "Select Game Genie Code");
    EXPECT_EQ(after["Text5"], "Kivu.exe");
    EXPECT_EQ(after["Fav(1)"], "None");
    // Loading writes nothing.
    EXPECT_FALSE(QFile::exists(fx.settings.filePath()));
    EXPECT_TRUE(fx.messages.shown().isEmpty());
}

TEST_F(SettingsLoad, MissingDataFilesSkipTheirStepsAndOnlyTheCodeListSaysSo)
{
    // BOXART holds only .gif pictures, which the box-art step does not look for.
    fx.app.write("BOXART/cover.gif", "g");
    // The background folder exists but is empty, so the background list keeps only its "None"
    // entry.
    fx.app.mkdir("art");
    fx.start();
    const QMap<QString, QString> before = snapshot(window());
    EXPECT_TRUE(persistence().LoadSettings().isEmpty());
    const QMap<QString, QString> after = snapshot(window());

    // Without programs, pictures, manuals, codes file or games list, each list stays as it was
    // built; the code list alone puts a notice into GGCombo's text, and no message box is shown.
    EXPECT_EQ(after["UseKivu items"], "");
    EXPECT_EQ(after["File2"], before["File2"]);
    EXPECT_EQ(after["BackBox items"], "None");
    EXPECT_EQ(after["File3"], before["File3"]);
    EXPECT_EQ(after["ManBox items"], "None");
    EXPECT_EQ(after["GGCombo items"], "");
    EXPECT_EQ(after["GGCombo"], "CODES.TXT not found.");
    EXPECT_EQ(after["List1"], "");
    EXPECT_TRUE(fx.messages.shown().isEmpty());
}

TEST_F(SettingsLoad, AnEmptyCodeListGivesAnEmptyListAndKeepsThePlaceholder)
{
    // An empty codes file is found, so unlike a missing one it leaves GGCombo's placeholder in
    // place, with no items.
    fx.app.write("codes.txt", "");
    startAndLoad();
    EXPECT_EQ(window().cheats()->GGCombo()->count(), 0);
    EXPECT_EQ(window().cheats()->GGCombo()->text(), "Select Game Genie Code");
}

TEST_F(SettingsLoad, StoredEmulatorFolderGivesTheProgramsTheScreenshotsAndTheInformationFields)
{
    TempFolder emulator;
    // 4096 bytes, the size Text6 must show.
    const QString exe = emulator.write("Kivu.EXE", QByteArray(4096, 'x'));
    emulator.write("other.exe", "o");
    emulator.write("shot1.bmp", "b");
    fx.app.write("apponly.exe", "a");
    // A stored KivuPath takes the programs and screenshots from that folder, so apponly.exe in the
    // application folder is not listed.
    store("KivuPath", emulator.path());
    store("UseKivu", "kivu.exe");

    EXPECT_TRUE(startAndLoad().isEmpty());
    EXPECT_EQ(items(kivu().UseKivu()), QStringList({"Kivu.EXE", "other.exe"}));
    EXPECT_EQ(kivu().File2()->path(), emulator.path());
    EXPECT_EQ(kivu().File2()->names(), QStringList({"shot1.bmp"}));
    // The stored name "kivu.exe" is kept as stored even though the file on disk is "Kivu.EXE", and
    // Text5 joins the folder and that stored name with a "/".
    EXPECT_EQ(kivu().UseKivu()->text(), "kivu.exe");
    const AboutTab& about = *window().about();
    EXPECT_EQ(about.Text5()->text(), emulator.path() + "/kivu.exe");
    EXPECT_EQ(about.Text6()->text(), "4096");
    // The date is shown in the current locale's short format, taken from the file's last
    // modification time.
    EXPECT_EQ(about.Text7()->text(), QLocale().toString(QFileInfo(exe).lastModified(), QLocale::ShortFormat));
}

TEST_F(SettingsLoad, ProgramNameNotInTheEmulatorFolderLeavesTheInformationFields)
{
    // The load lists KIVU.EXE, but the stored name gone.exe is not in the folder, so the About
    // fields keep their initial texts.
    fx.app.write("KIVU.EXE", "k");
    store("UseKivu", "gone.exe");
    EXPECT_TRUE(startAndLoad().isEmpty());
    const AboutTab& about = *window().about();
    EXPECT_EQ(about.Text5()->text(), "Kivu.exe");
    EXPECT_EQ(about.Text6()->text(), "File Size");
    EXPECT_EQ(about.Text7()->text(), "Date and Time");
}

TEST_F(SettingsLoad, ShowKivuInfoDescribesTheChosenProgramOfAnyFolder)
{
    TempFolder other;
    other.write("kivu.exe", "12345");
    fx.start();
    kivu().UseKivu()->setText("kivu.exe");
    // The name comes from UseKivu and the folder from the argument; the application folder has no
    // such file, so the fields stay as they were.
    persistence().ShowKivuInfo(fx.app.path()); // not there: nothing changes
    EXPECT_EQ(window().about()->Text5()->text(), "Kivu.exe");
    persistence().ShowKivuInfo(other.path());
    EXPECT_EQ(window().about()->Text5()->text(), other.path() + "/kivu.exe");
    // The file holds five bytes, so the size field reads "5".
    EXPECT_EQ(window().about()->Text6()->text(), "5");
}

TEST_F(SettingsLoad, SavedSettingsComeBackInAFreshWindow)
{
    layOutDataFiles();
    const QString roms = fx.app.mkdir("roms/Puzzle");
    fx.app.write("roms/Puzzle/tetris.rts", "r");
    // A store from an earlier run, partly filled.
    store("VidBox", "180x144");
    store("CRC", "1");
    fx.settings.write("Fav2", "Fav2", "/roms/mario.gb");

    ASSERT_TRUE(startAndLoad().isEmpty());
    EXPECT_EQ(kivu().VidBox()->text(), "180x144");
    EXPECT_EQ(kivu().CRC()->value(), 1);
    EXPECT_EQ(window().favorites()->Fav(2)->text(), "/roms/mario.gb");

    // The user changes everything that is saved.
    KivuOptionsTab& k = kivu();
    CheatsTab& c = *window().cheats();
    AboutTab& a = *window().about();
    k.CaptSW()->setValue(1);
    a.BackRTS()->setValue(1);
    // Spaces at both ends, quotes, a semicolon and a percent sign must all come back unchanged.
    window().KVCommand()->setText("  kivu -crc \"x=y\" ; 100% ");
    window().manuals()->ManBox()->setText("Zelda.txt");
    k.UseKivu()->setText("KIVU.EXE");
    k.VidBox()->setText("360x144");
    k.BackBox()->setText("Water.gif");
    k.SoundBox()->setText("Adlib");
    k.StereoBox()->setText("Reversed");
    k.VolSlider()->setValue(11);
    // Leading and trailing spaces and backslashes must survive as well.
    window().LastGame()->setText(" C:\\Roms\\Tetris.gb ");
    rom().Drive1()->setDrive(DriveList::rootOf(roms));
    rom().Dir1()->setPath(roms);
    rom().Ext(7)->setValue(true);
    k.CRC()->setValue(0);
    k.Delay()->setValue(1);
    k.AutoFireA()->setValue(1);
    k.AutoFireB()->setValue(1);
    k.TwoPMode()->setValue(1);
    k.TModes()->setText("1P Joystick / 2P Keyboard");
    k.RTSDir()->setValue(1);
    k.SAVDir()->setValue(1);
    window().favorites()->UseFav()->setValue(1);
    a.InTray()->setValue(1);
    a.StartWin()->setValue(1);
    c.DoCheat()->setValue(1);
    c.COption(2)->setValue(1);
    c.COption(5)->setValue(1);
    for (int i = 1; i <= 5; ++i) {
        c.CheatCode(i)->setText(QString("0%1A-B2C").arg(i));
        c.GGDesc(i)->setText(QString::fromUtf8("Beschreibung Nr. %1 – äöü").arg(i));
    }
    QAbstractItemModel* games = window().games()->List1()->model();
    // Ticks the third row; the save does not store ticks, so the restore shows the file's own
    // ticks instead.
    games->setData(games->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    persistence().SaveSettings();
    QMap<QString, QString> saved = snapshot(window());

    // A fresh front end over the same store and files, as a second run of the program would see
    // them.
    fx.start();
    ASSERT_TRUE(persistence().LoadSettings().isEmpty());
    QMap<QString, QString> restored = snapshot(window());

    // Ticks of the checklist live in GAMES.LST only, and come back as the file has them.
    EXPECT_EQ(restored["List1"], "[x] * Zelda|[ ] alpha|[ ] Tetris");
    // The information fields now describe the program chosen in the last run.
    EXPECT_EQ(restored["Text5"], fx.app.path() + "/KIVU.EXE");
    // The About fields describe KIVU.EXE, the 1234-byte file written by layOutDataFiles, since
    // that program was chosen before the save.
    EXPECT_EQ(restored["Text6"], "1234");
    // These four entries change between runs by design, so they are taken out before the rest is
    // compared.
    for (const char* changed : {"List1", "Text5", "Text6", "Text7"}) {
        saved.remove(changed);
        restored.remove(changed);
    }
    expectSame(restored, saved);
    EXPECT_EQ(restored["Dir1"], roms);
    EXPECT_EQ(restored["Ext(7)"], "1");
}

TEST_F(SettingsLoad, SaveWritesEveryKeyInTableOrderAndNothingElse)
{
    // A new file: the save's order is the file's order.
    fx.start();
    // Into a file that does not yet exist, so the order of the saved lines is exactly the order
    // the save writes them in.
    persistence().LoadSettings();
    persistence().SaveSettings();
    EXPECT_EQ(optionKeysInFile(fx.settings.filePath()), TableOrder);
    EXPECT_EQ(persistence().savedKeys(), TableOrder);

    // The slot keys and KivuPath are written into [Options] but empty; the slot paths themselves
    // are read from their own sections.
    for (const char* key : {"Fav1", "Slot1", "Fav5", "Slot5", "KivuPath"})
        EXPECT_EQ(option(key), "") << key;
    EXPECT_EQ(option("RTSDir"), "0");
    EXPECT_EQ(option("SAVDir"), "0");
    // Booleans are saved as the words "True" and "False", numeric check boxes as "0" or "1", and
    // LastGame's placeholder as plain text.
    EXPECT_EQ(option("Ext1"), "False");
    EXPECT_EQ(option("LastGame"), "Last Game Run");
    EXPECT_EQ(option("VolSlider"), "0");
}

TEST_F(SettingsLoad, SaveLeavesTheFolderKeysAndTheSlotSectionsAlone)
{
    store("RTSPath", "/saves/rts");
    store("SAVPath", "/saves/sav");
    store("KivuPath", fx.app.path());
    store("RTSDir", "1");
    fx.settings.write("Fav3", "Fav3", "/roms/c.gb");
    startAndLoad();
    kivu().RTSDir()->setValue(0);
    persistence().SaveSettings();
    // The folder keys and the slot sections come back as they were stored, while RTSDir, which the
    // user changed, takes its new value.
    EXPECT_EQ(option("RTSPath"), "/saves/rts");
    EXPECT_EQ(option("SAVPath"), "/saves/sav");
    EXPECT_EQ(option("KivuPath"), fx.app.path());
    EXPECT_EQ(option("RTSDir"), "0");
    EXPECT_EQ(fx.settings.read("Fav3", "Fav3"), "/roms/c.gb");
}

TEST_F(SettingsLoad, AnEmptyTextIsSavedEmptyAndComesBackAsTheInitialText)
{
    store("LastGame", "/roms/old.gb");
    startAndLoad();
    window().LastGame()->setText("");
    persistence().SaveSettings();
    // An empty text is saved as an empty value, and on the next load an empty value leaves the
    // control's initial text, the placeholder.
    EXPECT_EQ(option("LastGame"), "");
    startAndLoad();
    EXPECT_EQ(window().LastGame()->text(), "Last Game Run");
}

TEST_F(SettingsLoad, SlotPathsComeFromTheirOwnSections)
{
    fx.settings.write("Fav1", "Fav1", "/roms/tetris.gb");
    fx.settings.write("Fav3", "Fav3", "/roms/zelda & link.gbc");
    // An empty [Fav4] value leaves slot 4 at "None".
    fx.settings.write("Fav4", "Fav4", "");
    // Copies in "Options" are not read.
    store("Fav2", "/roms/ignored.gb");
    store("Slot2", "/roms/ignored.gb");
    startAndLoad();
    // Slots 2 and 4 read "None" despite their keys in [Options]; only the sections named after the
    // slots count.
    const QStringList expected = {"/roms/tetris.gb", "None", "/roms/zelda & link.gbc", "None", "None"};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window().favorites()->Fav(i)->text(), expected[i - 1]);
        // A menu caption doubles an ampersand so that it shows as one.
        const QString caption = QString(expected[i - 1]).replace("&", "&&");
        EXPECT_EQ(window().mnuSlot(i)->text(), caption);
        EXPECT_EQ(window().mnuRCFav(i)->text(), caption);
    }
}

// What a restore's handlers do, and in which order they run.

TEST_F(SettingsLoad, DriveThenFolderMoveTheBrowserToTheStoredFolder)
{
    // The folder is created as "ROMS" but stored in lower case; the restored path is the one on
    // disk.
    const QString roms = fx.app.mkdir("ROMS");
    fx.app.write("ROMS/tetris.gb", "t");
    // The drive is applied before the folder; the drive is the root of the stored folder.
    store("LastDrive", DriveList::rootOf(roms));
    store("LastPath", fx.app.path() + "/roms"); // found without regard to case
    EXPECT_TRUE(startAndLoad().isEmpty());
    EXPECT_EQ(rom().Dir1()->path(), roms);
    // The file list follows the folder and lists its one ROM.
    EXPECT_EQ(rom().File1()->path(), roms);
    EXPECT_EQ(rom().File1()->names(), QStringList({"tetris.gb"}));
}

TEST_F(SettingsLoad, RestoredFileTypeRunsTheFilterWhichReplacesTheStoredFormat)
{
    store("GBFormat", "Stored format");
    // Ext1 is the only choice stored as true, so its handler runs after GBFormat is restored and
    // replaces the stored format text.
    store("Ext1", "True");
    for (int i = 2; i <= 7; ++i)
        store(QString("Ext%1").arg(i), "False");
    EXPECT_TRUE(startAndLoad().isEmpty());
    EXPECT_TRUE(rom().Ext(1)->value());
    // The handler sets the format and the file pattern to that one extension.
    EXPECT_EQ(rom().GBFormat()->text(), "Gameboy");
    EXPECT_EQ(rom().File1()->pattern(), "*.GB");
}

TEST_F(SettingsLoad, NoStoredFileTypeLeavesTheStoredFormatAndTheInitialPattern)
{
    fx.start();
    const QString initialPattern = rom().File1()->pattern();
    // ".JPG" was selected at exit: it has no key, so every key reads "False".
    rom().Ext(8)->setValue(true);
    persistence().SaveSettings();
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(option(QString("Ext%1").arg(i)), "False");
    EXPECT_EQ(option("GBFormat"), "Screenshots");

    EXPECT_TRUE(startAndLoad().isEmpty());
    // With no stored choice true, no filter handler runs: the stored format stays and the file
    // list keeps its initial pattern.
    for (int i = 1; i <= RomOptionsTab::ExtCount; ++i)
        EXPECT_FALSE(rom().Ext(i)->value()) << i;
    EXPECT_EQ(rom().GBFormat()->text(), "Screenshots");
    EXPECT_EQ(rom().File1()->pattern(), initialPattern);
}

TEST_F(SettingsLoad, JoystickOffAfterTwoPlayerModeLeavesTwoPlayerModeTickedButDisabled)
{
    // NoJoy is restored before TwoPMode, so the order of the two handlers decides the final
    // enabled states.
    store("NoJoy", "1");
    store("TwoPMode", "1");
    EXPECT_TRUE(startAndLoad().isEmpty());
    EXPECT_EQ(kivu().TwoPMode()->value(), 1);
    EXPECT_FALSE(kivu().TwoPMode()->isEnabled());
    // NoJoy's handler disables two-player mode and both auto-fire boxes; TwoPMode keeps its tick.
    EXPECT_FALSE(kivu().AutoFireA()->isEnabled());
    EXPECT_FALSE(kivu().AutoFireB()->isEnabled());
    // TwoPMode's handler runs after NoJoy's and enables the mode chooser.
    EXPECT_TRUE(kivu().TModes()->isEnabled());
}

TEST_F(SettingsLoad, RestoringUnticksIntoInitialControlsRunsNoHandler)
{
    // Every stored value equals the control's initial state, so no change event fires and no
    // handler runs.
    store("NoJoy", "0");
    store("TwoPMode", "0");
    store("Cheat", "0");
    store("UseFav", "0");
    fx.start();
    const QMap<QString, QString> before = snapshot(window());
    EXPECT_TRUE(persistence().LoadSettings().isEmpty());
    const QMap<QString, QString> after = snapshot(window());
    // TModes and AutoFireA would change their enabled state if a handler ran, and LastGame stays
    // on its placeholder.
    for (const char* key : {"NoJoy", "TwoPMode", "TModes", "AutoFireA", "DoCheat", "UseFav", "LastGame"})
        EXPECT_EQ(after[key], before[key]) << key;
}

// Stored values that cannot be applied.

struct BadValue {
    // The settings key, a function that gives the stored text from the application folder so paths
    // inside it can be built, the StartupError number expected, and the snapshot entry that must
    // keep its initial state.
    const char* key;
    std::function<QString(const TempFolder&)> stored;
    int number;
    const char* control; // the snapshot entry that must keep its initial state
};

class SettingsLoadBadValue : public SettingsLoad, public ::testing::WithParamInterface<BadValue> {};

TEST_P(SettingsLoadBadValue, IsSkippedReportedAndKeptAtSave)
{
    const BadValue& bad = GetParam();
    const QString stored = bad.stored(fx.app);
    // The bad value is stored first, and the keys and lists below stand on both sides of it in the
    // load, so a load that stopped at the problem would leave them unrestored.
    store(bad.key, stored);
    // Keys and lists on both sides of it.
    store("VidBox", "360x144");
    store("GGDesc5", "restored after the bad value");
    store("Ext2", "True");
    fx.settings.write("Fav5", "Fav5", "/roms/later.gb");
    fx.app.write("GAMES.LST", "Tetris\r\n");
    fx.start();
    const QMap<QString, QString> before = snapshot(window());

    const QList<SettingsProblem> problems = persistence().LoadSettings();
    // Exactly one problem, for this key only: the neighbouring keys load without any.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].key, bad.key);
    EXPECT_EQ(problems[0].stored, stored);
    EXPECT_EQ(problems[0].number, bad.number);
    // The description names both the key and the stored text.
    EXPECT_TRUE(problems[0].description().contains(bad.key));
    EXPECT_TRUE(problems[0].description().contains(stored));

    const QMap<QString, QString> after = snapshot(window());
    EXPECT_EQ(after[bad.control], before[bad.control]);
    EXPECT_EQ(kivu().VidBox()->text(), "360x144");
    EXPECT_EQ(window().cheats()->GGDesc(5)->text(), "restored after the bad value");
    EXPECT_TRUE(rom().Ext(2)->value());
    EXPECT_EQ(window().favorites()->Fav(5)->text(), "/roms/later.gb");
    EXPECT_EQ(window().games()->List1()->model()->rowCount(), 1);

    // The control was left alone, so the stored text survives the exit save.
    persistence().SaveSettings();
    // The save writes back the stored text of a control the load left untouched, so a bad value is
    // not replaced by the control's default.
    EXPECT_EQ(option(bad.key), stored);
    EXPECT_EQ(option("VidBox"), "360x144");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoadBadValue,
    ::testing::Values(
        BadValue{"CRC", [](const TempFolder&) { return QString("yes"); }, StartupError::TypeMismatch, "CRC"},
        BadValue{"CRC", [](const TempFolder&) { return QString("2"); }, StartupError::InvalidPropertyValue,
                 "CRC"},
        BadValue{"Cheat", [](const TempFolder&) { return QString("-1"); }, StartupError::InvalidPropertyValue,
                 "DoCheat"},
        // A folder that an older version kept under the check box's key.
        BadValue{"RTSDir", [](const TempFolder&) { return QString("/home/ann/rts"); },
                 StartupError::TypeMismatch, "RTSDir"},
        BadValue{"VolSlider", [](const TempFolder&) { return QString("loud"); }, StartupError::TypeMismatch,
                 "VolSlider"},
        BadValue{"VolSlider", [](const TempFolder&) { return QString("16"); },
                 StartupError::InvalidPropertyValue, "VolSlider"},
        BadValue{"VolSlider", [](const TempFolder&) { return QString("99999999999"); },
                 StartupError::TypeMismatch, "VolSlider"},
        BadValue{"Ext3", [](const TempFolder&) { return QString("Maybe"); }, StartupError::TypeMismatch,
                 "Ext(3)"},
        BadValue{"LastDrive", [](const TempFolder&) { return QString("/media/qel-no-such-drive [USB]"); },
                 StartupError::DeviceUnavailable, "Drive1"},
        BadValue{"LastPath", [](const TempFolder& app) { return app.filePath("gone/roms"); },
                 StartupError::PathNotFound, "Dir1"},
        BadValue{"LastPath", [](const TempFolder& app) { return app.filePath("GAMES.LST"); },
                 StartupError::PathNotFound, "Dir1"}),
    [](const ::testing::TestParamInfo<BadValue>& info) {
        // Key plus index gives each case a unique test name, since CRC, VolSlider and LastPath
        // each appear more than once.
        return std::string(info.param.key) + "_" + std::to_string(info.index);
    });

TEST_F(SettingsLoad, AControlTheUserChangedIsSavedWithItsNewValue)
{
    store("VolSlider", "loud");
    store("LastPath", fx.app.filePath("gone"));
    store("Delay", "x");
    const QString roms = fx.app.mkdir("roms");
    startAndLoad();
    // The user sets the slider and the folder after the failed load, so the save writes their new
    // values.
    kivu().VolSlider()->setValue(7);
    rom().Dir1()->setPath(roms);
    persistence().SaveSettings();
    EXPECT_EQ(option("VolSlider"), "7");
    EXPECT_EQ(option("LastPath"), roms);
    // Untouched: the stored text stays.
    EXPECT_EQ(option("Delay"), "x");
}

TEST_F(SettingsLoad, TheStartUpSequenceReportsEveryProblemInOneMessage)
{
    store("CRC", "yes");
    store("VolSlider", "16");
    store("LastPath", fx.app.filePath("gone"));
    store("GGDesc1", "still restored");
    fx.start();
    try {
        // loadSettings turns the load's problems into one StartupError and throws it when there is
        // at least one.
        fx.frontend().loadSettings();
        FAIL() << "no error raised";
    } catch (const StartupError& error) {
        // In the order the load meets them; the number is the first one's.
        EXPECT_EQ(error.number(), StartupError::InvalidPropertyValue);
        // One line per problem, separated by "\r", in the order the load meets the keys, which
        // differs from the order they were stored in; the error number is that of the first line,
        // VolSlider's invalid value.
        const QStringList lines = error.description().split('\r');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith("Setting VolSlider (\"16\")"));
        EXPECT_TRUE(lines[1].startsWith("Setting LastPath (\"" + fx.app.filePath("gone") + "\")"));
        EXPECT_TRUE(lines[2].startsWith("Setting CRC (\"yes\")"));
    }
    // Keys after the bad values are still restored.
    EXPECT_EQ(window().cheats()->GGDesc(1)->text(), "still restored");

    // Through the real load sequence: one box, and the window is still shown.
    fx.start();
    // The start-up sequence catches the error and shows it in one error box whose text begins with
    // the error code and the first problem's description, and the window is still shown.
    fx.frontend().startup().load({});
    ASSERT_EQ(fx.messages.shown().size(), 1);
    EXPECT_EQ(fx.messages.shown()[0].style, 16);
    EXPECT_EQ(fx.messages.shown()[0].title, "QEL (Error)");
    EXPECT_TRUE(
        fx.messages.shown()[0].text.startsWith("Error Code: 380\rError Description: Setting VolSlider"));
    EXPECT_TRUE(window().isVisible());
    window().hide();
}

TEST_F(SettingsLoad, ABadTrayModeValueStillShowsTheWindowAndKeepsTheStoredValue)
{
    // "on" is not a number the tray key takes, yet the window is shown and the exit save on close
    // keeps the stored text.
    store("InTray", "on");
    fx.start();
    fx.frontend().startup().load({});
    EXPECT_TRUE(window().isVisible());
    window().close(); // the exit save
    EXPECT_EQ(option("InTray"), "on");
}

// The start-with-the-desktop entry follows StartWin at every save.

TEST_F(SettingsLoad, TickedStartWinWritesTheEntryBeforeAnySetting)
{
    startAndLoad();
    window().about()->StartWin()->setValue(1);
    QString storedAtUpdate = "not updated";
    // The callback reads the stored StartWin when the entry is updated; a value other than "1"
    // there shows the entry is written before the setting.
    fx.startEntry.onUpdate = [&] { storedAtUpdate = option("StartWin"); };
    persistence().SaveSettings();
    ASSERT_EQ(fx.startEntry.updates().size(), 1);
    EXPECT_TRUE(fx.startEntry.present());
    // The entry's command is the program's path in the application folder.
    EXPECT_EQ(fx.startEntry.command(), QStringList{fx.app.filePath("QEL")});
    EXPECT_NE(storedAtUpdate, "1");
    EXPECT_EQ(option("StartWin"), "1");
}

TEST_F(SettingsLoad, UntickedStartWinRemovesTheEntry)
{
    store("StartWin", "1");
    startAndLoad();
    fx.startEntry.update(true, {"/old/QEL"});
    EXPECT_EQ(window().about()->StartWin()->value(), 1);
    window().about()->StartWin()->setValue(0);
    persistence().SaveSettings();
    EXPECT_FALSE(fx.startEntry.present());
    // Unticking removes the entry: the last update carries startWithDesktop false.
    EXPECT_FALSE(fx.startEntry.updates().last().startWithDesktop);
    EXPECT_EQ(option("StartWin"), "0");
    // Nothing there to remove: still quiet.
    persistence().SaveSettings();
    EXPECT_FALSE(fx.startEntry.present());
    EXPECT_TRUE(fx.messages.shown().isEmpty());
}

// An entry that cannot be written is said once: the box then shows what is true and is saved so,
// and the next save does not try again.
TEST_F(SettingsLoad, AnEntryThatCannotBeWrittenIsSaidOnceAndTheBoxShowsTheTruth)
{
    startAndLoad();
    const QString reason =
        "The entry that starts QEL with the desktop could not be written in /home/ann/.config/autostart: "
        "Permission denied.";
    // While failure is set, the fake start entry refuses every update with this reason.
    fx.startEntry.failure = reason;
    window().about()->StartWin()->setValue(1);

    persistence().SaveSettings();
    ASSERT_EQ(fx.messages.shown().size(), 1);
    EXPECT_EQ(fx.messages.shown()[0].text, reason);
    EXPECT_EQ(fx.messages.shown()[0].style, 16);
    EXPECT_EQ(fx.messages.shown()[0].title, "QEL (Error)");
    // After the failure the box is unticked and saved as "0", so it matches the entry that
    // actually exists.
    EXPECT_EQ(window().about()->StartWin()->value(), 0);
    EXPECT_EQ(option("StartWin"), "0");

    // Unticked now, the next save removes an entry that is not there, which is no failure.
    fx.startEntry.failure.clear();
    // The next save removes an entry that is not there, which succeeds, so no second message is
    // shown.
    persistence().SaveSettings();
    EXPECT_FALSE(fx.startEntry.updates().last().startWithDesktop);
    EXPECT_EQ(fx.messages.shown().size(), 1);
}

TEST_F(SettingsLoad, WithSavingOffClosingTouchesNeitherTheEntryNorTheStore)
{
    store("VidBox", "360x144");
    startAndLoad();
    const QByteArray storeBefore = fx.app.read("config/QEL/Kivu.ini");
    window().about()->StartWin()->setValue(1);
    kivu().VidBox()->setText("180x144");
    window().about()->NoSave()->setValue(1);
    // With NoSave ticked, close neither updates the start entry nor changes the settings file,
    // byte for byte, even though StartWin and VidBox changed.
    window().close();
    EXPECT_TRUE(fx.startEntry.updates().isEmpty());
    EXPECT_EQ(fx.app.read("config/QEL/Kivu.ini"), storeBefore);
}

TEST_F(SettingsLoad, ClosingTheWindowSavesWhenSavingIsOn)
{
    startAndLoad();
    window().about()->StartWin()->setValue(1);
    kivu().VidBox()->setText("180x144");
    window().close();
    EXPECT_TRUE(fx.startEntry.present());
    // Closing the window runs the exit save: the entry is written and VidBox is stored.
    EXPECT_EQ(option("VidBox"), "180x144");
}

TEST_F(SettingsLoad, AnUnreadableSettingsFileIsReportedOnceAndNeverSavedOver)
{
    // A file that even root cannot read: reading the start of this process's memory fails.
    const QString ini = fx.app.filePath("config/QEL/Kivu.ini");
    fx.app.mkdir("config/QEL");
    // The settings file is a link to a file that cannot be read, so the load fails at the file
    // itself, not at any key.
    ASSERT_TRUE(QFile::link("/proc/self/mem", ini));
    fx.start();
    fx.frontend().startup().load({});

    ASSERT_EQ(fx.messages.shown().size(), 1);
    EXPECT_EQ(fx.messages.shown()[0].style, 16);
    EXPECT_EQ(fx.messages.shown()[0].title, "QEL (Error)");
    // One error box names the file and says it could not be read, and the window is still shown.
    EXPECT_TRUE(fx.messages.shown()[0].text.contains("The settings file " + ini + " could not be read"))
        << fx.messages.shown()[0].text.toStdString();
    EXPECT_TRUE(window().isVisible());

    kivu().VidBox()->setText("180x144");
    window().close(); // the exit save
    // The exit save writes nothing and says nothing more: the link still points to the same place,
    // and no other file is left beside it.
    EXPECT_EQ(fx.messages.shown().size(), 1);
    EXPECT_EQ(QFileInfo(ini).symLinkTarget(), "/proc/self/mem");
    EXPECT_EQ(
        QDir(fx.app.filePath("config/QEL")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"Kivu.ini"});
}

// A Kivu.ini as an editor on any system leaves it: the settings come back, and the exit save
// changes them in place, in the one [Options] section, leaving every other line as it was.
class SettingsLoadLineEnds : public SettingsLoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsLoadLineEnds, SettingsComeBackAndTheExitSaveKeepsOneSection)
{
    const QByteArray end = GetParam();
    // Joins the given lines, each followed by the line end this case uses.
    const auto lines = [&end](std::initializer_list<const char*> texts) {
        QByteArray out;
        for (const char* text : texts)
            out += text + end;
        return out;
    };
    // The slot section follows a blank line and must come through the save unchanged at the end of
    // the file.
    const QByteArray slotSections = end + lines({"[Fav2]", "Fav2=/roms/b.gb"});
    fx.app.write("config/QEL/Kivu.ini",
                 lines({"; kept by hand", "[Options]", "VidBox=360x144", "CRC=1"}) + slotSections);
    ASSERT_TRUE(startAndLoad().isEmpty());
    EXPECT_EQ(kivu().VidBox()->text(), "360x144");
    EXPECT_EQ(kivu().CRC()->value(), 1);
    EXPECT_EQ(window().favorites()->Fav(2)->text(), "/roms/b.gb");

    kivu().VidBox()->setText("180x144");
    persistence().SaveSettings();
    const QByteArray saved = fx.app.read("config/QEL/Kivu.ini");
    // The comment line and the section head stay first, VidBox is changed in place, and CRC keeps
    // its line.
    EXPECT_TRUE(saved.startsWith(lines({"; kept by hand", "[Options]", "VidBox=180x144", "CRC=1"})))
        << saved.constData();
    EXPECT_TRUE(saved.endsWith(slotSections)) << saved.constData();
    // The save adds no second [Options] section; its missing keys go into the one that is there.
    EXPECT_EQ(saved.count("[Options]"), 1);
    // The lines the save added end as the file's own lines do.
    const QByteArray withoutEnds = QByteArray(saved).replace(end, "");
    // Once every line end of this case is removed, no "\r" or "\n" is left, so no added line uses
    // another line end.
    EXPECT_EQ(withoutEnds.count('\r') + withoutEnds.count('\n'), 0);
    // Seven line ends in the original file (four lines, the blank line and two slot lines) plus
    // one for each key the save adds: every key in TableOrder except VidBox and CRC, which were
    // already there.
    EXPECT_EQ(saved.count(end), 7 + TableOrder.size() - 2);

    ASSERT_TRUE(startAndLoad().isEmpty());
    EXPECT_EQ(kivu().VidBox()->text(), "180x144");
    EXPECT_EQ(kivu().CRC()->value(), 1);
    EXPECT_EQ(window().favorites()->Fav(2)->text(), "/roms/b.gb");
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsLoadLineEnds, ::testing::Values("\n", "\r\n", "\r"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names from the line end: LF, CRLF or CR.
                             return std::string(info.param) == "\n"     ? "LF"
                                    : std::string(info.param) == "\r\n" ? "CRLF"
                                                                        : "CR";
                         });

TEST_F(SettingsLoad, TheExitSaveMakesQelsOwnFolderWhenItIsMissing)
{
    // The settings folder does not exist yet, and the save creates it.
    ASSERT_FALSE(QFileInfo::exists(fx.app.filePath("config")));
    startAndLoad();
    kivu().VidBox()->setText("180x144");
    persistence().SaveSettings();
    EXPECT_EQ(option("VidBox"), "180x144");
    EXPECT_TRUE(fx.messages.shown().isEmpty());
}

TEST_F(SettingsLoad, TheExitSaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink)
{
    const QString ini = fx.app.filePath("config/QEL/Kivu.ini");
    // The real file lives elsewhere and the settings path is a link to it.
    const QString target = fx.app.write("dotfiles/qel.ini", "[Options]\nVidBox=360x144\n");
    fx.app.mkdir("config/QEL");
    ASSERT_TRUE(QFile::link(target, ini));
    startAndLoad();
    EXPECT_EQ(kivu().VidBox()->text(), "360x144");
    kivu().VidBox()->setText("180x144");
    persistence().SaveSettings();
    EXPECT_TRUE(fx.messages.shown().isEmpty());
    // The save rewrites the file the link points to and leaves the link itself in place.
    EXPECT_EQ(QFileInfo(ini).symLinkTarget(), target);
    // The target then holds every key of the exit save, with VidBox changed in place at the top.
    EXPECT_EQ(optionKeysInFile(target).size(), TableOrder.size());
    EXPECT_TRUE(fx.app.read("dotfiles/qel.ini").startsWith("[Options]\nVidBox=180x144\n"));
}

// QEL makes no folder outside its own: settings that cannot reach the file a link names are said,
// since the program is about to end and they are lost with it.
TEST_F(SettingsLoad, TheExitSaveThroughALinkIntoAMissingFolderMakesNothingAndSaysSo)
{
    const QString ini = fx.app.filePath("config/QEL/Kivu.ini");
    const QString elsewhere = fx.app.filePath("usb/QEL/Kivu.ini");
    fx.app.mkdir("config/QEL");
    // The link points into a folder that does not exist; the load treats the missing file as an
    // empty store and shows nothing.
    ASSERT_TRUE(QFile::link(elsewhere, ini));
    fx.start();
    fx.frontend().startup().load({});
    EXPECT_TRUE(fx.messages.shown().isEmpty());

    kivu().VidBox()->setText("180x144");
    window().close(); // the exit save
    ASSERT_EQ(fx.messages.shown().size(), 1);
    EXPECT_EQ(fx.messages.shown()[0].style, 16);
    EXPECT_EQ(fx.messages.shown()[0].title, "QEL (Error)");
    // The message names the link, its target and the missing folder, and says that no folder
    // outside the program's own is created.
    EXPECT_EQ(fx.messages.shown()[0].text, "The settings could not be saved in " + ini + " (a link to " +
                                               elsewhere + "): the folder " + fx.app.filePath("usb/QEL") +
                                               " does not exist, and QEL makes no folder outside its own.");
    // Nothing is created outside: no usb folder, the link still points where it did, and no file
    // is left beside it.
    EXPECT_FALSE(QFileInfo::exists(fx.app.filePath("usb")));
    EXPECT_EQ(QFileInfo(ini).symLinkTarget(), elsewhere);
    EXPECT_EQ(QDir(fx.app.filePath("config/QEL"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"Kivu.ini"});
}

TEST_F(SettingsLoad, AnExitSaveThatCannotWriteTheFileSaysWhichFileAndWhy)
{
    // A plain file stands where the settings folder should be, so the folder cannot be created and
    // the file cannot be written.
    fx.app.write("config/QEL", "a file where QEL's folder should be");
    EXPECT_TRUE(startAndLoad().isEmpty());
    kivu().VidBox()->setText("180x144");
    persistence().SaveSettings();
    ASSERT_EQ(fx.messages.shown().size(), 1);
    // The message names the file and gives the system's text for ENOTDIR, followed by a full stop.
    EXPECT_EQ(fx.messages.shown()[0].text, "The settings could not be saved in " +
                                               fx.app.filePath("config/QEL/Kivu.ini") + ": " +
                                               qt_error_string(ENOTDIR) + ".");
    EXPECT_EQ(fx.messages.shown()[0].style, 16);
    // The file in the way keeps its content.
    EXPECT_EQ(fx.app.read("config/QEL"), "a file where QEL's folder should be");
}

TEST_F(SettingsLoad, AGamesListUnreadableAtStartIsNeverReplacedByUpdate)
{
    // A file that even root cannot read: reading the start of this process's memory fails.
    const QString list = fx.app.filePath("GAMES.LST");
    // The games list is a link to a file that cannot be read, so the load reports it and the
    // checklist stays empty.
    ASSERT_TRUE(QFile::link("/proc/self/mem", list));
    fx.start();
    fx.frontend().startup().load({});
    ASSERT_EQ(fx.messages.shown().size(), 1);
    EXPECT_TRUE(fx.messages.shown()[0].text.contains("Could not read " + list))
        << fx.messages.shown()[0].text.toStdString();
    EXPECT_EQ(window().games()->List1()->model()->rowCount(), 0);

    // SaveInv would write the checklist back to the games list.
    window().games()->SaveInv()->click();

    ASSERT_EQ(fx.messages.shown().size(), 2);
    // The second message says the list could not be read; the link is not replaced, and GAMES.NEW
    // is never created.
    EXPECT_TRUE(fx.messages.shown()[1].text.startsWith(list + " could not be read"));
    EXPECT_EQ(fx.messages.shown()[1].style, 16);
    EXPECT_EQ(QFileInfo(list).symLinkTarget(), "/proc/self/mem");
    EXPECT_FALSE(QFileInfo::exists(fx.app.filePath("GAMES.NEW")));
    window().hide();
}

} // namespace
