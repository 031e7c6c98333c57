#include "widgets/controls.h"

#include "files/filenames.h"
#include "support/pictures.h"
#include "support/tempfolder.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qel;

TEST(CheckBoxControl, HandlerRunsOnlyWhenTheValueChanges)
{
    CheckBox box("x");
    QSignalSpy spy(&box, &CheckBox::valueChanged);
    box.setValue(0);
    EXPECT_EQ(spy.count(), 0);
    box.setValue(1);
    box.setValue(1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    box.click(); // the user's click toggles and runs the handler
    EXPECT_EQ(box.value(), 0);
    EXPECT_EQ(spy.count(), 2);
}

TEST(OptionButtonControl, SettingOneClearsTheOthersAndCanBeClearedFromCode)
{
    OptionButton a("a"), b("b"), c("c");
    OptionButton::makeGroup({&a, &b, &c});
    QSignalSpy spyA(&a, &OptionButton::selected);
    QSignalSpy spyB(&b, &OptionButton::selected);
    a.setValue(true);
    EXPECT_EQ(spyA.count(), 1);
    a.setValue(true); // no change, no handler
    EXPECT_EQ(spyA.count(), 1);
    b.click();
    EXPECT_FALSE(a.value());
    EXPECT_TRUE(b.value());
    EXPECT_EQ(spyB.count(), 1);
    b.click(); // a click on the set button keeps it set
    EXPECT_TRUE(b.value());
    b.setValue(false); // cleared from code: no button set
    EXPECT_FALSE(a.value() || b.value() || c.value());
}

// The box is as wide as twelve characters and an icon, as the toolkit sizes an editable box told
// to show that many, and a long item does not widen it.
TEST(ComboBoxControl, KeepsTheSizeOfAnEditableBoxForTwelveCharacters)
{
    for (const QStringList& items : {QStringList{}, QStringList{"None", std::string(80, 'W').c_str()}}) {
        ComboBox box("Background", items);
        QComboBox toolkit;
        toolkit.setEditable(true);
        toolkit.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        toolkit.setMinimumContentsLength(ComboBox::ShownCharacters);
        toolkit.addItems(items);
        EXPECT_EQ(box.sizeHint(), toolkit.sizeHint()) << items.size();
        EXPECT_EQ(box.minimumSizeHint(), toolkit.minimumSizeHint()) << items.size();
        box.setFont(QFont("DejaVu Sans", 20));
        toolkit.setFont(QFont("DejaVu Sans", 20));
        EXPECT_EQ(box.sizeHint(), toolkit.sizeHint()) << "larger font";
    }
}

// Typing into the box completes to the first item that starts with the letters, whatever their
// case, items added later included; the drop-down list shows twenty items at most, with a scroll
// bar for the rest.
TEST(ComboBoxControl, CompletesWhatIsTypedAndScrollsALongList)
{
    QStringList items{"KIVU.EXE"};
    for (int i = 0; i < 30; ++i)
        items << QStringLiteral("item%1").arg(i, 2, 10, QLatin1Char('0'));
    QWidget window;
    auto* other = new QLineEdit;
    auto* box = new ComboBox("Select EXE to use", items);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(box);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(box->isEditable());
    EXPECT_EQ(box->lineEdit()->palette(), box->palette());

    box->setFocus(); // as the Tab key or a click gives it
    box->lineEdit()->clear();
    QTest::keyClicks(box, "kiv");
    EXPECT_EQ(box->lineEdit()->text(), "kivU.EXE");
    EXPECT_EQ(box->lineEdit()->selectedText(), "U.EXE");

    box->appendItem("Zelda.gb");
    box->lineEdit()->clear();
    QTest::keyClicks(box, "zel");
    EXPECT_EQ(box->lineEdit()->text(), "zelda.gb");

    box->showPopup();
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_TRUE(box->view()->verticalScrollBar()->isVisible());
    EXPECT_LE(box->view()->height(), 21 * box->view()->sizeHintForRow(0));
    box->hidePopup();
}

// A box that takes a new font from its window shows its list in that font, whether or not the
// list was opened before.
TEST(ComboBoxControl, ListTakesTheFontTheBoxTakesFromItsWindow)
{
    for (const bool openedBefore : {false, true}) {
        QWidget window;
        auto* box = new ComboBox("Background", {"None", "Stars"});
        (new QVBoxLayout(&window))->addWidget(box);
        window.show();
        if (openedBefore) {
            box->showPopup();
            box->hidePopup();
        }
        window.setFont(QFont("DejaVu Sans", 21));
        box->showPopup();
        EXPECT_EQ(box->view()->font().pointSize(), 21) << openedBefore;
        EXPECT_EQ(box->lineEdit()->font().pointSize(), 21) << openedBefore;
        box->hidePopup();
    }
}

TEST(ComboBoxControl, AddingItemsKeepsThePlaceholderText)
{
    ComboBox box("Background", {"None"});
    EXPECT_EQ(box.text(), "Background");
    box.appendItems({"a.gif", "b.gif"});
    EXPECT_EQ(box.text(), "Background");
    EXPECT_EQ(box.count(), 3);
    box.setText("typed text not in the list");
    EXPECT_EQ(box.text(), "typed text not in the list");
    ComboBox empty("Select EXE to use");
    empty.appendItem("KIVU.EXE");
    EXPECT_EQ(empty.text(), "Select EXE to use");
}

TEST(FrameControl, DisablingKeepsTheChildrensOwnStates)
{
    QGroupBox frame("f");
    auto* on = new CheckBox("on");
    auto* off = new CheckBox("off");
    auto* layout = new QVBoxLayout(&frame);
    layout->addWidget(on);
    layout->addWidget(off);
    off->setEnabled(false);
    frame.setEnabled(false);
    EXPECT_FALSE(on->isEnabled());
    frame.setEnabled(true);
    EXPECT_TRUE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
}

TEST(PictureViewControl, UnreadablePictureLeavesTheViewAsItWas)
{
    PictureView view;
    EXPECT_FALSE(view.loadPicture("/no/such/picture.jpg"));
    EXPECT_FALSE(view.hasPicture());
}

// A picture is read by its file's exact bytes, so a name that is not UTF-8 shows; what the bytes
// hold decides the format, whatever the name says.
TEST(PictureViewControl, ShowsPicturesWhoseNamesAreNotUtf8)
{
    test::TempFolder folder;
    folder.mkdirRaw("caf\xe9");
    const QString red = test::writePicture(folder.path() + '/' + fs::decodeName("caf\xe9.jpg"), Qt::red);
    const QString blue =
        test::writePicture(folder.path() + '/' + fs::decodeName("caf\xe9/named.jpg"), Qt::blue, "BMP");
    folder.writeRaw("caf\xef\xbf\xbd.jpg", "Qt's spelling of the first name: no picture");
    PictureView view;
    ASSERT_TRUE(view.loadPicture(red));
    EXPECT_EQ(test::shownColour(&view), QColor(Qt::red));
    ASSERT_TRUE(view.loadPicture(blue));
    EXPECT_EQ(test::shownColour(&view), QColor(Qt::blue));
    EXPECT_FALSE(view.loadPicture(folder.path() + '/' + fs::decodeName("caf\xef\xbf\xbd.jpg")));
    EXPECT_EQ(test::shownColour(&view), QColor(Qt::blue));
}
