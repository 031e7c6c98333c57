/*
 * Tests the Kivu options tab of the main window against a frontend fixture that fakes the folder
 * picker, the settings store, message boxes, desktop hand-offs and launched processes. Each test
 * writes any settings it needs, then calls start() so the window is built from them, then drives
 * the tab's buttons, check boxes and lists. Results are read back from three places: the fixture's
 * recorded message boxes, the stored Options keys, and the About tab labels that describe the
 * chosen emulator program. The tests cover folder choice and storage, joystick and two-player
 * interlocks, picture previews and the key help.
 */
#include "kivuoptions/kivuoptionscontroller.h"
#include "support/pictures.h"

#include "app/mainwindow.h"
#include "browser/filelist.h"
#include "files/appfolder.h"
#include "files/filenames.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"
#include "support/frontendfixture.h"
#include "support/listrows.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// The settings section under which every key in these tests is read and written.
const QString Options = QStringLiteral("Options");

// A 1x1 GIF whose one pixel is red: header, screen with a two-colour table
// (red, black), one image with its LZW data (clear, index 0, end), trailer.
const QByteArray RedGif = QByteArray::fromHex("474946383961010001008000"
                                              "00ff0000000000"
                                              "2c000000000100010000"
                                              "0202440100"
                                              "3b");

// The fields of one recorded message box that the tests compare; the defaulted equality lets
// EXPECT_EQ compare whole vectors of them in order.
struct Shown {
    QString text;
    int style;
    QString title;
    bool operator==(const Shown&) const = default;
};

// Lets gtest print a Shown in a failure message, with its text and title in quotes.
std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << '"' << s.text.toStdString() << "\" style " << s.style << " title \""
               << s.title.toStdString() << '"';
}

class KivuOptionsControllerTest : public ::testing::Test {
protected:
    // Tests write settings before calling this so the new window is built from them. After a later
    // fixture.start() the cached pointers belong to the old window and must be fetched again, as
    // the RTS/SAV test does.
    void start()
    {
        fixture.start();
        tab = fixture.window().kivuOptions();
        about = fixture.window().about();
    }

    // Copies every recorded message into a Shown, keeping only text, style and title.
    std::vector<Shown> shown() const
    {
        std::vector<Shown> boxes;
        for (const auto& s : fixture.messages.shown())
            boxes.push_back({s.text, s.style, s.title});
        return boxes;
    }

    // The three About labels in order; InitialInfo below is what they hold while no program has
    // been described.
    QStringList info() const
    {
        return {about->Text5()->text(), about->Text6()->text(), about->Text7()->text()};
    }
    QString stored(const QString& key) { return fixture.settings.read(Options, key); }

    test::FrontendFixture fixture;
    // Holds the folders chosen in the pickers. It is kept apart from fixture.app, which is the
    // folder beside QEL.
    test::TempFolder emu;
    KivuOptionsTab* tab = nullptr;
    AboutTab* about = nullptr;
};

const QStringList InitialInfo = {"Kivu.exe", "File Size", "Date and Time"};

} // namespace

// Each queued answer serves one call in order. An empty answer and an answer of a single NUL both
// give an empty result, and every call's title is recorded.
TEST(BrowseForFolder, ReturnsTheChosenFolderOrNothing)
{
    test::FakeFolderPicker picker;
    picker.answerNext("/home/ann/kivu");
    picker.answerNext(QString());
    // A path that the platform left NUL-padded ends at its first NUL.
    picker.answerNext(QStringLiteral("/home/ann/rts") + QChar(u'\0') + QStringLiteral("junk"));
    picker.answerNext(QString(QChar(u'\0')));

    EXPECT_EQ(BrowseForFolder(picker, nullptr, "Pick one"), "/home/ann/kivu");
    EXPECT_EQ(BrowseForFolder(picker, nullptr, "Pick two"), "");
    EXPECT_EQ(BrowseForFolder(picker, nullptr, "Pick three"), "/home/ann/rts");
    EXPECT_EQ(BrowseForFolder(picker, nullptr, "Pick four"), "");
    EXPECT_EQ(picker.titles, QStringList({"Pick one", "Pick two", "Pick three", "Pick four"}));
}

// Every folder picker opens at the folder its choice stands for now, when that folder exists; at
// the home folder (an empty start) otherwise.
TEST_F(KivuOptionsControllerTest, EachFolderPickerStartsAtTheFolderItsChoiceHolds)
{
    const QString kivu = emu.mkdir("Kivu");
    const QString rts = emu.mkdir("States");
    fixture.settings.write(Options, "KivuPath", kivu);
    fixture.settings.write(Options, "RTSPath", rts);
    // This folder is never created, so the SAV picker must fall back to an empty start.
    fixture.settings.write(Options, "SAVPath", emu.filePath("gone"));
    start();
    struct Case {
        QPushButton* button;
        QString start;
    };
    const QList<Case> cases = {
        {tab->ChooseKivu(), kivu},
        {tab->CfgRTS(), rts},
        {tab->CfgSAV(), QString()}, // the stored folder is gone: the home folder
    };
    for (const Case& c : cases) {
        // Cleared on each round so that only this click's start folder is compared.
        fixture.folders.startFolders.clear();
        c.button->click();
        EXPECT_EQ(fixture.folders.startFolders, QStringList{c.start}) << c.button->objectName().toStdString();
    }

    // Without a stored emulator folder, the emulator lives beside QEL: the picker starts there.
    fixture.settings.write(Options, "KivuPath", "");
    fixture.folders.startFolders.clear();
    tab->ChooseKivu()->click();
    // With KivuPath empty, the start folder is the folder beside QEL.
    EXPECT_EQ(fixture.folders.startFolders, QStringList{fixture.app.path()});

    // A stored name in another case still finds its folder.
    fixture.settings.write(Options, "RTSPath", emu.filePath("STATES"));
    fixture.folders.startFolders.clear();
    tab->CfgRTS()->click();
    EXPECT_EQ(fixture.folders.startFolders, QStringList{rts});
}

TEST_F(KivuOptionsControllerTest, ChoosingTheEmulatorFolderStoresItAndDescribesTheProgramThere)
{
    // The file on disk is lower case while the tab asks for KIVU.EXE, and the program is still
    // found. Its size label reads "7", the byte count of "MZ12345".
    emu.write("kivu.exe", "MZ12345");
    start();
    tab->UseKivu()->setText("KIVU.EXE");
    fixture.folders.answerNext(emu.path());

    tab->ChooseKivu()->click();

    EXPECT_EQ(fixture.folders.titles, QStringList{"Select the location of KIVU.EXE"});
    // One message with style 64 names the chosen folder, and the picker title carries the program
    // name typed in UseKivu.
    EXPECT_EQ(shown(), std::vector<Shown>({{"Kivu files found in " + emu.path(), 64, ""}}));
    EXPECT_EQ(stored("KivuPath"), emu.path());
    EXPECT_EQ(about->Text5()->text(), joinPath(emu.path(), "KIVU.EXE"));
    EXPECT_EQ(about->Text6()->text(), "7");
    EXPECT_NE(about->Text7()->text(), "Date and Time");
    // The lists follow the new folder from the next start on.
    EXPECT_EQ(tab->UseKivu()->count(), 0);
}

// An emulator kept in a folder named in Latin-1 is described as any other.
TEST_F(KivuOptionsControllerTest, AnEmulatorInAFolderWhoseNameIsNotUtf8IsDescribed)
{
    // The folder name holds a byte that is not valid UTF-8. Paths are compared through
    // fs::encodeName so the bytes on disk are checked, not one QString form.
    const QString folder = emu.mkdirRaw("caf\xe9");
    emu.writeRaw("caf\xe9/kivu.exe", "MZ12345");
    start();
    tab->UseKivu()->setText("KIVU.EXE");
    fixture.folders.answerNext(folder);

    tab->ChooseKivu()->click();

    EXPECT_EQ(fs::encodeName(stored("KivuPath")), fs::encodeName(folder));
    EXPECT_EQ(about->Text5()->text(), joinPath(folder, "KIVU.EXE"));
    EXPECT_EQ(about->Text6()->text(), "7");
    EXPECT_NE(about->Text7()->text(), "Date and Time");
}

// The folder is stored and reported as found even though it holds no program; the About labels
// stay as they were built.
TEST_F(KivuOptionsControllerTest, AFolderWithoutTheProgramIsStillTakenButDescribesNothing)
{
    start();
    tab->UseKivu()->setText("KIVU.EXE");
    fixture.folders.answerNext(emu.path());

    tab->ChooseKivu()->click();

    EXPECT_EQ(shown(), std::vector<Shown>({{"Kivu files found in " + emu.path(), 64, ""}}));
    EXPECT_EQ(stored("KivuPath"), emu.path());
    EXPECT_EQ(info(), InitialInfo);
}

// Cancelling shows the style-16 not-found message yet refreshes the About labels from the stored
// folder, whose two-byte "MZ" gives the size "2".
TEST_F(KivuOptionsControllerTest, CancellingKeepsTheStoredFolderAndRefreshesFromIt)
{
    emu.write("KIVU.EXE", "MZ");
    fixture.settings.write(Options, "KivuPath", emu.path());
    start();
    tab->UseKivu()->setText("KIVU.EXE");
    fixture.folders.answerNext(QString());

    tab->ChooseKivu()->click();

    EXPECT_EQ(shown(), std::vector<Shown>({{"KIVU.EXE not found.", 16, ""}}));
    EXPECT_EQ(stored("KivuPath"), emu.path());
    EXPECT_EQ(about->Text5()->text(), joinPath(emu.path(), "KIVU.EXE"));
    EXPECT_EQ(about->Text6()->text(), "2");
}

// No answer is queued for the picker. The description comes from the five-byte copy beside QEL,
// size "5", never from the copy in emu.
TEST_F(KivuOptionsControllerTest, CancellingWithNoStoredFolderLooksBesideQel)
{
    fixture.app.write("KIVU.EXE", "MZ123");
    emu.write("KIVU.EXE", "MZ"); // somewhere else: must not be the one described
    start();
    tab->UseKivu()->setText("KIVU.EXE");

    tab->ChooseKivu()->click();

    EXPECT_EQ(stored("KivuPath"), "");
    EXPECT_EQ(about->Text5()->text(), joinPath(fixture.app.path(), "KIVU.EXE"));
    EXPECT_EQ(about->Text6()->text(), "5");
}

TEST_F(KivuOptionsControllerTest, AChosenEmulatorFolderIsUsedByTheNextLaunch)
{
    emu.write("KIVU.EXE", "MZ");
    const QString game = fixture.app.write("roms/tetris.gb", "rom");
    start();
    tab->UseKivu()->setText("KIVU.EXE");
    fixture.folders.answerNext(emu.path());
    tab->ChooseKivu()->click();

    // The launch may change the process's current folder, so it is saved and restored so later
    // tests are not affected.
    const QString current = QDir::currentPath();
    fixture.frontend().runGame(game);
    QDir::setCurrent(current);

    ASSERT_EQ(fixture.processes.runs().size(), 1);
    // The trailing space in the prefix checks that the full program path is followed at once by
    // the arguments.
    EXPECT_TRUE(fixture.processes.commandTexts()[0].startsWith(joinPath(emu.path(), "KIVU.EXE ")))
        << qPrintable(fixture.processes.commandTexts()[0]);
}

TEST_F(KivuOptionsControllerTest, RtsAndSavFoldersAreStoredApartFromTheirCheckBoxes)
{
    struct Case {
        const char* button;
        QString title;
        QString key;
        QString chosen;
        QString notChosen;
    };
    const Case cases[] = {
        {"CfgRTS", "Select the location for your RTS files", "RTSPath", "RTS files saved in ",
         "RTS folder not found."},
        {"CfgSAV", "Select the location for your SAV files", "SAVPath", "SAV files saved in ",
         "SAV folder not found."},
    };
    // Check-box values that must survive choosing and cancelling the RTS and SAV folders
    // untouched.
    fixture.settings.write(Options, "RTSDir", "1");
    fixture.settings.write(Options, "SAVDir", "0");
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = fixture.window().findChild<QPushButton*>(c.button);
        ASSERT_NE(button, nullptr);
        // Cleared for each case so that only this button's two messages and two titles are
        // compared.
        fixture.messages.clear();
        fixture.folders.titles.clear();

        // The first click takes the folder and the second is cancelled; the stored path must still
        // be the first one.
        fixture.folders.answerNext(emu.path());
        button->click();
        fixture.folders.answerNext(QString());
        button->click();

        EXPECT_EQ(fixture.folders.titles, QStringList({c.title, c.title}));
        EXPECT_EQ(shown(), std::vector<Shown>({{c.chosen + emu.path(), 64, ""}, {c.notChosen, 16, ""}}));
        EXPECT_EQ(stored(c.key), emu.path()); // a cancel leaves the stored folder alone
    }
    EXPECT_EQ(stored("RTSDir"), "1");
    EXPECT_EQ(stored("SAVDir"), "0");
    // No settings load has run since start(), so the boxes still show their built value of 0
    // whatever RTSDir and SAVDir hold.
    EXPECT_EQ(tab->RTSDir()->value(), 0);
    EXPECT_EQ(tab->SAVDir()->value(), 0);

    // The next start restores the check boxes without a problem.
    fixture.start();
    tab = fixture.window().kivuOptions();
    EXPECT_NO_THROW(fixture.frontend().loadSettings());
    EXPECT_EQ(tab->RTSDir()->value(), 1);
    EXPECT_EQ(tab->SAVDir()->value(), 0);
}

// A folder sits where the settings file would be written, so every store fails. Each choice
// therefore shows its success message followed by a "QEL (Error)" box, which gives four boxes for
// two choices.
TEST_F(KivuOptionsControllerTest, AFolderTheStoreCannotKeepIsReported)
{
    // A folder where the settings file belongs cannot be replaced by a file.
    fixture.app.mkdir("config/QEL/Kivu.ini");
    start();
    fixture.folders.answerNext(emu.path());
    fixture.folders.answerNext(emu.path());

    tab->CfgRTS()->click();
    tab->ChooseKivu()->click();

    const auto boxes = shown();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], (Shown{"RTS files saved in " + emu.path(), 64, ""}));
    EXPECT_EQ(boxes[1].style, 16);
    EXPECT_EQ(boxes[1].title, "QEL (Error)");
    EXPECT_TRUE(boxes[1].text.contains(emu.path())) << qPrintable(boxes[1].text);
    // The error names both the folder that could not be kept and the settings file path.
    EXPECT_TRUE(boxes[1].text.contains(fixture.settings.filePath())) << qPrintable(boxes[1].text);
    EXPECT_EQ(boxes[2], (Shown{"Kivu files found in " + emu.path(), 64, ""}));
    EXPECT_EQ(boxes[3].title, "QEL (Error)");
    // This run still goes on with the folder.
    EXPECT_EQ(stored("KivuPath"), emu.path());
}

// Each step letter names a box: upper case ticks it and lower case unticks it. The expected
// enabled states are given in the order TwoPMode, TModes, AutoFireA, AutoFireB. For "NT", ticking
// NoJoy disables TwoPMode and both autofires; the disabled TwoPMode is then set from code, and
// that enables TModes, giving "0100".
TEST_F(KivuOptionsControllerTest, JoystickAndTwoPlayerInterlocks)
{
    struct Case {
        const char* steps;     // N/n: tick/untick NoJoy, T/t: TwoPMode
        QString enabled;       // TwoPMode, TModes, AutoFireA, AutoFireB: 1 enabled
        bool fromCode = false; // set as the settings load does, else clicked where clickable
    };
    const Case cases[] = {
        {"", "1011"}, // as built: TModes waits for two-player mode
        {"N", "0000"},
        {"Nn", "1111"}, // TModes comes back even with TwoPMode unticked
        {"T", "1111"},
        {"Tt", "1011"},
        {"NT", "0100"}, // TwoPMode is disabled, but a tick from
                        // code still enables TModes
        {"TN", "0000"},
        {"TNn", "1111"},
        {"NnTt", "1011"},
        {"NT", "0100", true},
        {"NTn", "1111", true},
        {"TtN", "0000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.steps) + (c.fromCode ? " from code" : ""));
        // A fresh window for each case, so every case starts from the built state.
        start();
        int noJoy = 0;
        int twoPMode = 0;
        for (const char step : std::string(c.steps)) {
            // QChar comparisons fold the letter's case; isUpper alone decides between tick and
            // untick.
            const bool isNoJoy = QChar(step).toUpper() == 'N';
            const int value = QChar(step).isUpper() ? 1 : 0;
            (isNoJoy ? noJoy : twoPMode) = value;
            CheckBox* box = isNoJoy ? tab->NoJoy() : tab->TwoPMode();
            // A disabled box cannot be clicked; the settings load still sets it.
            if (box->isEnabled() && !c.fromCode)
                box->click();
            else
                box->setValue(value);
        }
        QString enabled;
        // The casts give the braced list one element type so that it forms an initializer_list of
        // QWidget pointers.
        for (QWidget* w : {static_cast<QWidget*>(tab->TwoPMode()), static_cast<QWidget*>(tab->TModes()),
                           static_cast<QWidget*>(tab->AutoFireA()), static_cast<QWidget*>(tab->AutoFireB())})
            enabled += w->isEnabled() ? '1' : '0';
        EXPECT_EQ(enabled, c.enabled);
        // Only enabled states change: the ticks stay as set.
        EXPECT_EQ(tab->NoJoy()->value(), noJoy);
        EXPECT_EQ(tab->TwoPMode()->value(), twoPMode);
    }
}

// With NoJoy restored ticked, TwoPMode and both autofires are disabled; the restored TwoPMode tick
// still enables TModes. AutoFireA keeps its restored tick while disabled.
TEST_F(KivuOptionsControllerTest, TheInterlocksFollowTheRestoredTicks)
{
    fixture.settings.write(Options, "NoJoy", "1");
    fixture.settings.write(Options, "TwoPMode", "1");
    fixture.settings.write(Options, "AutoFireA", "1");
    start();
    fixture.frontend().loadSettings();

    EXPECT_EQ(tab->TwoPMode()->value(), 1);
    EXPECT_FALSE(tab->TwoPMode()->isEnabled());
    EXPECT_FALSE(tab->AutoFireA()->isEnabled());
    EXPECT_FALSE(tab->AutoFireB()->isEnabled());
    EXPECT_TRUE(tab->TModes()->isEnabled());
    EXPECT_EQ(tab->AutoFireA()->value(), 1);
}

TEST_F(KivuOptionsControllerTest, BackgroundPreviewFromTheArtFolder)
{
    // The picture on disk is named in mixed case, and it is later previewed as "sky.gif".
    fixture.app.write("ART/Sky.GIF", RedGif);
    fixture.app.write("ART/broken.gif", "GIF89a not really a picture");
    start();
    PictureView* view = tab->Image1();

    // Nothing to show yet: no picture appears from nothing.
    for (const QString& text : {QString("None"), QString("Background"), QString("sky")}) {
        tab->BackBox()->setText(text);
        tab->PrevBack()->click();
        EXPECT_FALSE(view->hasPicture()) << qPrintable(text);
    }

    tab->BackBox()->setText("sky.gif");
    tab->PrevBack()->click();
    ASSERT_TRUE(view->hasPicture());
    EXPECT_EQ(test::shownColour(view), QColor(Qt::red));

    // None, the placeholder, a name that is not there, a pattern and a damaged picture keep it.
    for (const QString& text : {QString("None"), QString("Background"), QString("missing.gif"),
                                QString("*.gif"), QString("broken.gif"), QString("")}) {
        tab->BackBox()->setText(text);
        tab->PrevBack()->click();
        EXPECT_EQ(test::shownColour(view), QColor(Qt::red)) << qPrintable(text);
    }
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

TEST_F(KivuOptionsControllerTest, ScreenshotsPreviewOnClickAndOpenOnDoubleClick)
{
    test::writePicture(emu.filePath("SHOT1.BMP"), Qt::blue, "BMP");
    test::writePicture(emu.filePath("shot2.bmp"), Qt::green, "BMP");
    emu.write("damaged.BMP", "BM garbage");
    start();
    // Points the screenshot list at emu; an ASSERT is used because the later clicks depend on the
    // list rows.
    ASSERT_TRUE(tab->File2()->setPath(emu.path()));
    fixture.window().SSTab1()->setCurrentWidget(tab);
    fixture.window().resize(900, 700);
    // The window is shown and waited on until exposed so that mouse events reach the list's
    // viewport at the rows' positions.
    fixture.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window()));

    FileList* list = tab->File2();
    auto pointOf = [list](const QString& name) { return test::pointOfName(*list, name); };

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOf("SHOT1.BMP"));
    EXPECT_EQ(test::shownColour(tab->Image1()), QColor(Qt::blue));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOf("shot2.bmp"));
    EXPECT_EQ(test::shownColour(tab->Image1()), QColor(Qt::green));
    // A file that cannot be read as a picture leaves the previous green preview in place.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOf("damaged.BMP"));
    EXPECT_EQ(test::shownColour(tab->Image1()), QColor(Qt::green));

    // A user's double-click: a click, then the second press reported as a double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOf("SHOT1.BMP"));
    // The preceding click matters: the double-click alone would not reproduce what a user's two
    // presses send.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, pointOf("SHOT1.BMP"));
    // The double-clicked file is handed to the desktop by its full path, and no message is shown.
    EXPECT_EQ(fixture.desktop.files, QStringList{joinPath(emu.path(), "SHOT1.BMP")});
    EXPECT_TRUE(fixture.messages.shown().isEmpty());

    // With no picture viewer set, that is said.
    fixture.desktop.takesHandOffs = false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOf("SHOT1.BMP"));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, pointOf("SHOT1.BMP"));
    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].text,
              "No program is set to show pictures, so " + joinPath(emu.path(), "SHOT1.BMP") +
                  " could not be opened. Install xdg-utils and a picture viewer.");
    fixture.window().hide();
}

// Screenshots named in Latin-1, or in a folder named so, preview as any other.
TEST_F(KivuOptionsControllerTest, ScreenshotsWhoseNamesAreNotUtf8Preview)
{
    const QString folder = emu.mkdirRaw("caf\xe9");
    test::writePicture(folder + "/SHOT1.BMP", Qt::blue, "BMP");
    // fs::decodeName turns the non-UTF-8 bytes into the QString form that the list shows and that
    // pointOfName looks up.
    test::writePicture(folder + '/' + fs::decodeName("pok\xe9mon.bmp"), Qt::green, "BMP");
    start();
    ASSERT_TRUE(tab->File2()->setPath(folder));
    fixture.window().SSTab1()->setCurrentWidget(tab);
    fixture.window().resize(900, 700);
    fixture.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window()));

    FileList* list = tab->File2();
    auto pointOf = [list](const QString& name) { return test::pointOfName(*list, name); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOf("SHOT1.BMP"));
    EXPECT_EQ(test::shownColour(tab->Image1()), QColor(Qt::blue));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOf(fs::decodeName("pok\xe9mon.bmp")));
    EXPECT_EQ(test::shownColour(tab->Image1()), QColor(Qt::green));
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
    fixture.window().hide();
}

TEST_F(KivuOptionsControllerTest, KivuCommandsShowsTheKeys)
{
    start();
    tab->KVCommands()->click();

    // Lines are separated by '\r' alone, and the message is expected with style 0 and no title.
    const QString expected =
        "Controls\r----------------------\rControl Pad Arrow Keys\rA ALT\rB CTRL\r"
        "Start Shift\rSelect TAB\rScreenshot 0\rSave state 1,2,3,4\rRestore state 5,6,7,8";
    EXPECT_EQ(shown(), std::vector<Shown>({{expected, 0, ""}}));
    // The help text has ten lines split on '\r' and holds no '\n'.
    EXPECT_EQ(kivuKeyHelp().split('\r').size(), 10);
    EXPECT_FALSE(kivuKeyHelp().contains('\n'));
}
