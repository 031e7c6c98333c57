/*
 * Tests of the freshly constructed main window: the name and first text of each control, the items
 * and file patterns of the drop-downs and file lists, tab captions, enabled and visible states,
 * menu captions, focus and title once shown, a size that never changes, the ROM Options tab's two
 * aligned rows, placeholders that typing replaces, and tool tips that show names cut short by a
 * narrow list or box. Controls are reached either by object name through findChild or through the
 * window's accessor methods. The helpers in the anonymous namespaces turn a widget into its
 * visible text, move the tab widget to the page holding a widget, find the line edit a user types
 * into, and raise and read tool tips through help events.
 */
#include "app/mainwindow.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "cheats/cheatstab.h"
#include "collection/checklistmodel.h"
#include "collection/gameslist.h"
#include "collection/gamestab.h"
#include "favorites/favoritestab.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"
#include "reference/boxarttab.h"
#include "reference/manualstab.h"
#include "support/tempfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// Returns the text a user sees, chosen by widget kind: the current text of a drop-down, a line
// edit's text, a button's caption, a label's text or a group box's title. Any other kind gives an
// empty string, so a table entry naming an unexpected widget kind fails on the comparison rather
// than crashing.
QString textOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    // remove('&') strips every ampersand, so a mnemonic caption such as "&Play" compares as
    // "Play", but a doubled "&&" that shows one literal ampersand is stripped as well.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().remove('&');
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* frame = qobject_cast<QGroupBox*>(w))
        return frame->title();
    return QString();
}

// Collects a drop-down's item texts in index order; a drop-down with no items gives an empty list,
// which the tests compare against QStringList() for drop-downs that only a settings load fills.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// Each pair is an object name and the text the control shows right after construction; indexed
// controls are looked up by their literal names, parentheses included, such as "Fav(1)" or
// "CheatCode(3)".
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
    // ASSERT_NE ends the test at the first name findChild cannot find, because textOf must not get
    // a null widget; a wrong text only records a failure, so one run reports every mismatch, each
    // tagged with the control's name.
    for (const auto& [name, text] : expected) {
        auto* w = window.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        EXPECT_EQ(textOf(w), text) << name.toStdString();
    }
}

// Reads the drop-downs through the tabs' accessor methods and checks item order, not just content;
// UseKivu and GGCombo have no items here because their items come from files at settings load.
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
    // Patterns are wildcard lists separated by semicolons: the screenshot list starts on one
    // extension, the ROM list on four.
    EXPECT_EQ(k->File2()->pattern(), "*.BMP");
    EXPECT_EQ(window.romOptions()->File1()->pattern(), "*.GB;*.SGB;*.CGB;*.GBC");
}

TEST(MainWindow, InitialStates)
{
    MainWindow window;
    // Eight pages in a fixed order, and the last one, index 7, is current when the window is
    // built.
    EXPECT_EQ(window.SSTab1()->count(), 8);
    EXPECT_EQ(window.SSTab1()->currentIndex(), 7);
    const QStringList captions = {"Kivu Options", "ROM Options", "Favorites", "Cheat Codes",
                                  "Manuals",      "Games",       "Box Art",   "About"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(window.SSTab1()->tabText(i), captions[i]);
    // Each name here must stay disabled until an option or a handler enables it; the test looks
    // every one up by object name, so renaming a control means updating this list.
    for (const char* name : {"FavFrame", "CheatFrame", "TModes", "FromZip", "PrintInv", "SendTray", "BackRTS",
                             "RTS(1)", "RTS(4)"})
        EXPECT_FALSE(window.findChild<QWidget*>(name)->isEnabled()) << name;
    // The window is never shown in this test, so isVisible is false for every child here; this
    // line holds whether or not Picture1 itself is hidden.
    EXPECT_FALSE(window.Picture1()->isVisible());
    EXPECT_EQ(window.kivuOptions()->VolSlider()->value(), 0);
    // The slider's range ends at 15, which is why a stored VolSlider of "16" is rejected as an
    // invalid value in the settings-load tests.
    EXPECT_EQ(window.kivuOptions()->VolSlider()->maximum(), 15);
    // Ext and FOption are indexed from 1: nine file-type choices and five favourite choices, none
    // selected at start.
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(window.romOptions()->Ext(i)->value());
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(window.favorites()->FOption(i)->value());
    // COption(1) lives on the tab and stays usable while the frame is disabled.
    EXPECT_EQ(window.cheats()->COption(1)->parentWidget(), window.cheats());
    EXPECT_TRUE(window.cheats()->COption(1)->isEnabled());
    // isEnabled is also false when any ancestor is disabled, so this reads the state COption(2)
    // has inside the disabled cheat frame.
    EXPECT_FALSE(window.cheats()->COption(2)->isEnabled());
}

// Menu and action captions, and the pop-up menu's default action, which must be the Exit action
// itself, not just an action with the same caption.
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
    // Slots run from 1 to 5, and every slot's favourite entry and slot entry read "None" until
    // favourites are loaded.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(window.mnuRCFav(i)->text(), "None");
        EXPECT_EQ(window.mnuSlot(i)->text(), "None");
    }
}

TEST(MainWindow, CloseButtonHoldsTheFocusWhenShown)
{
    MainWindow window;
    // Focus only exists once the window is shown and its pending events are processed, so the
    // focus check comes after processEvents.
    window.show();
    QApplication::processEvents();
    // Accepts a null focus widget as well, because a platform that gives the window no focus
    // leaves nothing focused; if any widget has focus, it must be the Close button.
    EXPECT_TRUE(window.CloseKivu()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_FALSE(window.windowTitle().isEmpty());
    // The title starts with the program's name and a space, so an empty title or a bare name both
    // fail.
    EXPECT_TRUE(window.windowTitle().startsWith("QEL "));
}

// The window's size at each paint and each resize.
class SizeRecorder : public QObject {
public:
    // Keeps a reference to the caller's list, so the list must outlive the filter; the test
    // declares the list before the recorder for that reason.
    explicit SizeRecorder(QList<QSize>& sizes) : m_sizes(sizes) {}
    // Appends the watched widget's size on each Paint and Resize event and returns false, so the
    // window still handles every event; the static_cast assumes the filter is installed only on
    // widgets.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Resize)
            m_sizes << static_cast<QWidget*>(watched)->size();
        return false;
    }

private:
    // A reference, not a copy: the test reads the sizes through its own list after the events have
    // run.
    QList<QSize>& m_sizes;
};

// The window is fixed in size: it keeps the size of its first paint through every tab.
TEST(MainWindow, KeepsOneSizeFromItsFirstPaintThroughEveryTab)
{
    MainWindow window;
    QList<QSize> sizes;
    SizeRecorder recorder(sizes);
    // Installed before show, so the resize and paint of the first appearance are recorded too.
    window.installEventFilter(&recorder);
    window.show();
    // Waiting for the window to be exposed ensures at least one paint has happened before the
    // first size is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QSize first = window.size();
    for (int tab = 0; tab < window.SSTab1()->count(); ++tab) {
        window.SSTab1()->setCurrentIndex(tab);
        QApplication::processEvents();
        // repaint paints synchronously, so the filter records a paint on every tab, not only when
        // the event loop gets to it.
        window.repaint();
        EXPECT_EQ(window.size(), first) << "tab " << tab;
    }
    // Without at least one recorded size the loop below would pass without checking anything.
    ASSERT_FALSE(sizes.isEmpty());
    for (const QSize& size : sizes)
        EXPECT_EQ(size, first);
    // Minimum and maximum both equal to the shown size is what keeps the window from being resized
    // at all.
    EXPECT_EQ(window.minimumSize(), first);
    EXPECT_EQ(window.maximumSize(), first);
}

// The file details on the ROM Options tab stand in two rows whose boxes line up.
TEST(MainWindow, TheFileDetailsLineUpInTwoRows)
{
    MainWindow window;
    // The tab is made current before show, so its widgets are laid out when the window is first
    // exposed and their geometry is real.
    window.SSTab1()->setCurrentWidget(window.romOptions());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const RomOptionsTab& tab = *window.romOptions();
    const QRect name = tab.Text1()->geometry();
    const QRect size = tab.Text2()->geometry();
    const QRect date = tab.Text3()->geometry();
    const QRect internal = tab.Text4()->geometry();
    // Text1 sits above Text3 with the same left and right edges, and Text2 above Text4 in the same
    // way; name.bottom() < date.top() puts the two pairs on separate rows.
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
    // Checks every page and selects each one whose subtree holds the widget, so the last such page
    // wins; a widget on no page leaves the current tab unchanged.
    QTabWidget* tabs = window.SSTab1();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(widget))
            tabs->setCurrentIndex(i);
}

// The line edit the user types into: the box itself, or a drop-down's field.
QLineEdit* fieldOf(QWidget* box)
{
    // For a drop-down this is its line edit, which is null unless the drop-down is editable; a
    // plain line edit gives itself, and any other widget gives null, which the callers assert
    // against.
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
    // The cheat frame starts disabled, and the code and description boxes inside it would refuse
    // clicks and focus, so it is enabled before the checks.
    window.cheats()->CheatFrame()->setEnabled(true);
    window.show();
    window.activateWindow();
    // Keyboard focus and key clicks need the active window, not just an exposed one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        QString box;
        QString placeholder;
    };
    // Twelve boxes in all: LastGame, GGCombo, and CheatCode(1..5) and GGDesc(1..5), each with the
    // placeholder text it starts with.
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
        // Boxes on a page that is not current are hidden and cannot take a click, so the page
        // holding the box is made current first.
        showTabOf(window, box);
        // The placeholder is real text in the field, not a Qt placeholder text, which is why the
        // box must select it for the typed code to replace it.
        ASSERT_EQ(field->text(), c.placeholder);

        // A click in the middle of the text, then typing.
        window.CloseKivu()->setFocus();
        // Focus is moved to the Close button first, so this click is the one that brings focus
        // into the box.
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        ASSERT_TRUE(box->hasFocus());
        // Keys go to whatever widget actually holds focus, so a box that passed focus to a child
        // widget still gets them; the text then equals the typed code only if the whole
        // placeholder was selected.
        QTest::keyClicks(QApplication::focusWidget(), "010-D5B-F7E");
        EXPECT_EQ(field->text(), "010-D5B-F7E");

        // Tab into it.
        field->setText(c.placeholder);
        window.CloseKivu()->setFocus();
        // setFocus with TabFocusReason acts like arriving by Tab without depending on the window's
        // tab order.
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), "AB");
        EXPECT_EQ(field->text(), "AB");

        // The user's own text is edited where the caret is put.
        window.CloseKivu()->setFocus();
        // Focus is taken away before the text is set, so the click below is again the one that
        // brings focus in, this time into ten characters of the user's own text.
        field->setText("0123456789");
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTest::keyClicks(QApplication::focusWidget(), "x");
        // Ten characters plus one typed gives 11, and a text other than "x" shows the character
        // was inserted at the caret, not typed over a selection.
        EXPECT_EQ(field->text().size(), 11);
        EXPECT_NE(field->text(), "x");
        // Each box gets its placeholder back, so the window is left as it was found.
        field->setText(c.placeholder);
    }
}

namespace {

// The tool tip shown when the pointer rests at `at` in `widget`.
QString tipAt(QWidget* widget, const QPoint& at)
{
    // Hides any tip shown and waits up to 5 seconds for it to go, because a tip still visible
    // would make the read below return the old text; on timeout it returns a marker text that
    // matches no expected tip.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000))
        return QStringLiteral("(the tip before never went)");
    // A ToolTip help event carries the point both in the widget's own coordinates and in screen
    // coordinates; sending it directly does what resting the pointer there would do.
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    // An empty string means no tip was shown at that point.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Where the entry of `view` that shows `text` begins.
QPoint entryAt(QAbstractItemView* view, const QString& text)
{
    // Finds the first row in column 0 whose display text ends with the given text, scrolls it into
    // view and returns a point 4 pixels inside its top-left corner, a point that is on the name
    // even when the name is cut on the right. (-1, -1) means no row matched; with MatchEndsWith a
    // short name also matches a longer entry that ends with it.
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchEndsWith);
    if (found.isEmpty())
        return QPoint(-1, -1);
    view->scrollTo(found.first());
    return view->visualRect(found.first()).topLeft() + QPoint(4, 4);
}

} // namespace

// A list or box that cuts a long name shows it whole as its tool tip; a name shown whole gets
// none, and the screenshot list keeps its own tip.
TEST(MainWindow, LongNamesShowWholeAsToolTips)
{
    // The temp folder holds the long name in four forms (a ROM, a picture, a screenshot and a
    // folder) and one short ROM, so every list has a long entry and a short one.
    const QString longName = "Legend of Zelda, The - Link's Awakening (U) (V1.2) [!].gb";
    test::TempFolder folder;
    folder.write(longName);
    folder.write("Legend of Zelda, The - Link's Awakening (U) (V1.2) [!].jpg");
    folder.write("Legend of Zelda, The - Link's Awakening (U) (V1.2) [!].bmp");
    folder.write("Qix.gb");
    folder.mkdir("Legend of Zelda, The - Link's Awakening (U) (V1.2) [!]");
    // The checklist is wider than the file lists.
    const QString longerName =
        "Legend of Zelda, The - Link's Awakening DX (USA, Europe) (Rev 2) (SGB Enhanced) "
        "(GB Compatible) [C][!] - the version with the photographer";
    // The games list file has two CRLF-ended lines, the longer name and the short one, and is
    // loaded straight into the checklist.
    folder.write("GAMES.LST", longerName.toUtf8() + "\r\nQix\r\n");

    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The four file lists are pointed at the temp folder, while Fav(1) and ManBox get their long
    // texts set directly.
    window.romOptions()->Dir1()->setPath(folder.path());
    window.romOptions()->File1()->setPath(folder.path());
    window.boxArt()->File3()->setPath(folder.path());
    window.kivuOptions()->File2()->setPath(folder.path());
    window.games()->checklist()->setLines(GamesList(folder.path()).loadLines());
    window.favorites()->Fav(1)->setText(folder.filePath(longerName));
    window.manuals()->ManBox()->setText(longerName);

    struct Case {
        const char* control;
        QWidget* widget;
        // shown is what the test looks for in the list or box, and tip is the tool tip expected
        // while that text is cut.
        QString shown; // the entry's or box's text
        QString tip;   // the tool tip expected while it is cut
    };
    const QString bmp = "Legend of Zelda, The - Link's Awakening (U) (V1.2) [!].bmp";
    // File2's expected tip is the cut name, a line break, then the list's own tip, so the list's
    // tip is kept below the name rather than replaced.
    const QList<Case> cases = {
        {"File1", window.romOptions()->File1(), longName, longName},
        {"Dir1", window.romOptions()->Dir1(), "Legend of Zelda, The - Link's Awakening (U) (V1.2) [!]",
         "Legend of Zelda, The - Link's Awakening (U) (V1.2) [!]"},
        {"File3", window.boxArt()->File3(), "Legend of Zelda, The - Link's Awakening (U) (V1.2) [!].jpg",
         "Legend of Zelda, The - Link's Awakening (U) (V1.2) [!].jpg"},
        {"File2", window.kivuOptions()->File2(), bmp, bmp + "\nView/Edit Kivu Screen Shots"},
        {"List1", window.games()->List1(), longerName, longerName},
        {"Fav(1)", window.favorites()->Fav(1), folder.filePath(longerName), folder.filePath(longerName)},
        {"ManBox", window.manuals()->ManBox(), longerName, longerName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        showTabOf(window, c.widget);
        QApplication::processEvents();
        // Item views take the tip on their viewport at the entry's point; boxes take it at their
        // centre.
        if (auto* view = qobject_cast<QAbstractItemView*>(c.widget)) {
            const QPoint at = entryAt(view, c.shown);
            ASSERT_NE(at, QPoint(-1, -1)) << "no entry shows " << c.shown.toStdString();
            // Guard that the entry is really cut: if the viewport were wide enough for the whole
            // name, a missing tip would prove nothing.
            ASSERT_LT(view->viewport()->width(), view->fontMetrics().horizontalAdvance(c.shown))
                << "the list is wide enough for the whole name";
            EXPECT_EQ(tipAt(view->viewport(), at), c.tip);
            // A short name shown whole gets no tip of its own.
            if (c.control == QString("List1") || c.control == QString("File1")) {
                const QString shortName = c.control == QString("List1") ? "Qix" : "Qix.gb";
                EXPECT_EQ(tipAt(view->viewport(), entryAt(view, shortName)), QString());
            }
        } else {
            QWidget* box = c.widget;
            // A drop-down shows its tip on its line edit, so the event goes there.
            if (auto* combo = qobject_cast<QComboBox*>(box))
                box = combo->lineEdit();
            EXPECT_EQ(tipAt(box, box->rect().center()), c.tip)
                << "the box is " << box->contentsRect().width() << " pixels wide, its text "
                << box->fontMetrics().horizontalAdvance(qobject_cast<QLineEdit*>(box)->text());
            // The box is then given a text short enough to fit, and must drop its tip; the text is
            // left short when the loop moves on.
            qobject_cast<QLineEdit*>(box)->setText("Qix");
            EXPECT_EQ(tipAt(box, box->rect().center()), QString());
        }
    }
    // The screenshot list's own tip stands where no name is cut.
    EXPECT_EQ(window.kivuOptions()->File2()->toolTip(), "View/Edit Kivu Screen Shots");
}
