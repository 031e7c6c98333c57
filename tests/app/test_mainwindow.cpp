#include "app/mainwindow.h"
#include "browser/filelist.h"
#include "browser/romoptionstab.h"
#include "cheats/cheatstab.h"
#include "favorites/favoritestab.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel;

namespace {

QString textOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().remove('&');
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* frame = qobject_cast<QGroupBox*>(w))
        return frame->title();
    return QString();
}

QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

TEST(MainWindow, ControlsHaveTheirNamesAndInitialTexts)
{
    MainWindow window;
    const QList<QPair<QString, QString>> expected = {
        {"KVCommand", "Kivu Command Line"},
        {"LastGame", "Last Game Run"},
        {"PlayGame", "Play"},
        {"ClearGame", "Clear Last Game"},
        {"CloseKivu", "Close"},
        {"VidBox", "Video Mode"},
        {"SoundBox", "Sound Options"},
        {"StereoBox", "Stereo Mode"},
        {"TModes", "Two Player Modes"},
        {"UseKivu", "Select EXE to use"},
        {"BackBox", "Background"},
        {"GBFormat", "Game Format"},
        {"GGCombo", "Select Game Genie Code"},
        {"ManBox", "Manuals"},
        {"ToZip", "Convert xx to ZIP"},
        {"FromZip", "Convert ZIP to xx"},
        {"RenameRom", "Rename (RomTally)"},
        {"Text1", "Game Name"},
        {"Text2", "File Size"},
        {"Text3", "Date and Time"},
        {"Text4", "Game Name (Internal)"},
        {"Text5", "Kivu.exe"},
        {"Text6", "File Size"},
        {"Text7", "Date and Time"},
        {"Fav(1)", "None"},
        {"Fav(5)", "None"},
        {"CheatCode(3)", "Enter Game Genie Code"},
        {"GGDesc(5)", "Enter Game Genie Code Description"},
        {"Ext(6)", "All"},
        {"Ext(7)", ".RT*"},
        {"KivuFrame", "Kivu Options"},
        {"Frame2", "ROMs"},
        {"Frame4", "Files"},
        {"FavFrame", "Favorites"},
        {"CheatFrame", "Cheat Codes"},
        {"Frame7", "Manuals"},
        {"Frame9", "Box Art Images"},
        {"AppTitle", "Title"},
        {"VerLabel", "Version"},
        {"SendTray", "Send to Tray"},
        {"BackRTS", "Backup RTS (Real Time Save) Files"},
        {"NoSave", "Do Not Save Settings on Exit"},
        {"StartWin", "Start QEL with the desktop"},
        {"InTray", "Run QEL in System Tray"},
        {"HomePage", "HomePage"},
        {"Email", "Email"},
        {"UseFav", "Use Favorites"},
        {"DoCheat", "Use Cheat Codes"},
        {"KVCommands", "Kivu Commands"},
        {"ResetCheat", "Remove Selected Cheat Code"},
        {"RTS(2)", "2"},
        {"Label9", "Save"},
    };
    for (const auto& [name, text] : expected) {
        auto* w = window.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        EXPECT_EQ(textOf(w), text) << name.toStdString();
    }
}

TEST(MainWindow, ListsHoldTheirItemsInOrder)
{
    MainWindow window;
    KivuOptionsTab* k = window.kivuOptions();
    EXPECT_EQ(itemsOf(k->VidBox()),
              QStringList({"320x200 with title screen", "320x200 without title screen", "360x144", "180x144",
                           "256x200 with title screen", "256x200 without title screen"}));
    EXPECT_EQ(itemsOf(k->SoundBox()), QStringList({"No Sound", "Adlib"}));
    EXPECT_EQ(itemsOf(k->StereoBox()), QStringList({"Mono", "Normal", "Reversed"}));
    EXPECT_EQ(itemsOf(k->TModes()), QStringList({"1P Keyboard / 2P Joystick", "1P Joystick / 2P Keyboard"}));
    EXPECT_EQ(itemsOf(k->UseKivu()), QStringList());
    EXPECT_EQ(itemsOf(k->BackBox()), QStringList({"None"}));
    EXPECT_EQ(itemsOf(window.romOptions()->GBFormat()),
              QStringList({"Gameboy", "Super Gameboy", "Color Gameboy", "Compressed", "Screenshots"}));
    EXPECT_EQ(itemsOf(window.cheats()->GGCombo()), QStringList());
    EXPECT_EQ(k->File2()->pattern(), "*.BMP");
    EXPECT_EQ(window.romOptions()->File1()->pattern(), "*.GB;*.SGB;*.CGB;*.GBC");
}

TEST(MainWindow, InitialStates)
{
    MainWindow window;
    EXPECT_EQ(window.SSTab1()->count(), 8);
    EXPECT_EQ(window.SSTab1()->currentIndex(), 7);
    const QStringList captions = {"Kivu Options", "ROM Options", "Favorites", "Cheat Codes",
                                  "Manuals",      "Games",       "Box Art",   "About"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(window.SSTab1()->tabText(i), captions[i]);
    for (const char* name : {"FavFrame", "CheatFrame", "TModes", "FromZip", "PrintInv", "SendTray", "BackRTS",
                             "RTS(1)", "RTS(4)"})
        EXPECT_FALSE(window.findChild<QWidget*>(name)->isEnabled()) << name;
    EXPECT_FALSE(window.Picture1()->isVisible());
    EXPECT_EQ(window.kivuOptions()->VolSlider()->value(), 0);
    EXPECT_EQ(window.kivuOptions()->VolSlider()->maximum(), 15);
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(window.romOptions()->Ext(i)->value());
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(window.favorites()->FOption(i)->value());
    // COption(1) lives on the tab and stays usable while the frame is disabled.
    EXPECT_EQ(window.cheats()->COption(1)->parentWidget(), window.cheats());
    EXPECT_TRUE(window.cheats()->COption(1)->isEnabled());
    EXPECT_FALSE(window.cheats()->COption(2)->isEnabled());
}

TEST(MainWindow, MenusHaveTheirItems)
{
    MainWindow window;
    EXPECT_EQ(window.mnuPopUp()->title(), "PopUp");
    EXPECT_EQ(window.mnuFav()->title(), "Favorites");
    EXPECT_EQ(window.mnuExit()->text(), "Exit");
    EXPECT_EQ(window.mnuPopUp()->defaultAction(), window.mnuExit());
    EXPECT_EQ(window.mnuRC()->title(), "FileRightClick");
    EXPECT_EQ(window.mnuRCPlay()->text(), "Play");
    EXPECT_EQ(window.mnuRCFavorite()->title(), "Add to Favorites");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(window.mnuRCFav(i)->text(), "None");
        EXPECT_EQ(window.mnuSlot(i)->text(), "None");
    }
}

TEST(MainWindow, CloseButtonHoldsTheFocusWhenShown)
{
    MainWindow window;
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.CloseKivu()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_FALSE(window.windowTitle().isEmpty());
    EXPECT_TRUE(window.windowTitle().startsWith("QEL "));
}

// The window's size at each paint and each resize.
class SizeRecorder : public QObject {
public:
    explicit SizeRecorder(QList<QSize>& sizes) : m_sizes(sizes) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Resize)
            m_sizes << static_cast<QWidget*>(watched)->size();
        return false;
    }

private:
    QList<QSize>& m_sizes;
};

// The window is fixed in size: it keeps the size of its first paint through every tab.
TEST(MainWindow, KeepsOneSizeFromItsFirstPaintThroughEveryTab)
{
    MainWindow window;
    QList<QSize> sizes;
    SizeRecorder recorder(sizes);
    window.installEventFilter(&recorder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QSize first = window.size();
    for (int tab = 0; tab < window.SSTab1()->count(); ++tab) {
        window.SSTab1()->setCurrentIndex(tab);
        QApplication::processEvents();
        window.repaint();
        EXPECT_EQ(window.size(), first) << "tab " << tab;
    }
    ASSERT_FALSE(sizes.isEmpty());
    for (const QSize& size : sizes)
        EXPECT_EQ(size, first);
    EXPECT_EQ(window.minimumSize(), first);
    EXPECT_EQ(window.maximumSize(), first);
}

// The file details on the ROM Options tab stand in two rows whose boxes line up.
TEST(MainWindow, TheFileDetailsLineUpInTwoRows)
{
    MainWindow window;
    window.SSTab1()->setCurrentWidget(window.romOptions());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const RomOptionsTab& tab = *window.romOptions();
    const QRect name = tab.Text1()->geometry();
    const QRect size = tab.Text2()->geometry();
    const QRect date = tab.Text3()->geometry();
    const QRect internal = tab.Text4()->geometry();
    EXPECT_EQ(name.left(), date.left());
    EXPECT_EQ(name.right(), date.right());
    EXPECT_EQ(size.left(), internal.left());
    EXPECT_EQ(size.right(), internal.right());
    EXPECT_LT(name.bottom(), date.top());
}

namespace {

// Shows the tab that holds `widget`.
void showTabOf(MainWindow& window, QWidget* widget)
{
    QTabWidget* tabs = window.SSTab1();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(widget))
            tabs->setCurrentIndex(i);
}

// The line edit the user types into: the box itself, or a drop-down's field.
QLineEdit* fieldOf(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(box);
}

} // namespace

// A box that shows its placeholder gives way to typing: a click into the middle of it, or Tab,
// selects the whole placeholder, so the code typed replaces it. A box with the user's own text
// takes the caret where the click was.
TEST(MainWindow, BoxesThatShowTheirPlaceholderGiveWayToTyping)
{
    MainWindow window;
    window.cheats()->CheatFrame()->setEnabled(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        QString box;
        QString placeholder;
    };
    QList<Case> cases = {{"LastGame", "Last Game Run"}, {"GGCombo", "Select Game Genie Code"}};
    for (int i = 1; i <= 5; ++i) {
        cases << Case{QStringLiteral("CheatCode(%1)").arg(i), "Enter Game Genie Code"};
        cases << Case{QStringLiteral("GGDesc(%1)").arg(i), "Enter Game Genie Code Description"};
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        auto* box = window.findChild<QWidget*>(c.box);
        ASSERT_NE(box, nullptr);
        QLineEdit* field = fieldOf(box);
        ASSERT_NE(field, nullptr);
        showTabOf(window, box);
        ASSERT_EQ(field->text(), c.placeholder);

        // A click in the middle of the text, then typing.
        window.CloseKivu()->setFocus();
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "010-D5B-F7E");
        EXPECT_EQ(field->text(), "010-D5B-F7E");

        // Tab into it.
        field->setText(c.placeholder);
        window.CloseKivu()->setFocus();
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), "AB");
        EXPECT_EQ(field->text(), "AB");

        // The user's own text is edited where the caret is put.
        window.CloseKivu()->setFocus();
        field->setText("0123456789");
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTest::keyClicks(QApplication::focusWidget(), "x");
        EXPECT_EQ(field->text().size(), 11);
        EXPECT_NE(field->text(), "x");
        field->setText(c.placeholder);
    }
}

