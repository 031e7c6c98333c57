#include "widgets/controls.h"

#include <QGroupBox>
#include <QSignalSpy>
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
