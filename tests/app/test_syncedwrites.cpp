// What the user does makes one durable replacement of Kivu.ini, however many keys it saves: on an
// SD card or a network home each synced write costs a good part of a second.
#include "app/favoritescontroller.h"
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/settingspersistence.h"
#include "app/startupcontroller.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "support/filereplacements.h"
#include "support/frontendfixture.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include <gtest/gtest.h>

using namespace qel;

namespace {

class SyncedWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.app.write("KIVU.EXE", "MZ");
        fixture.app.write("roms/TETRIS.GB", "rom");
        fixture.start();
        fixture.frontend().startup().load({});
        const QString folder = QFileInfo(fixture.settings.filePath()).absolutePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        replacements = std::make_unique<test::FileReplacements>(folder, "Kivu.ini");
        ASSERT_TRUE(replacements->watching());
    }

    test::FrontendFixture fixture;
    std::unique_ptr<test::FileReplacements> replacements;
};

} // namespace

TEST_F(SyncedWrites, TheExitSaveOfAChangedWorldIsOneWrite)
{
    // a fresh file: every key of the save is new to it
    fixture.window().close();
    EXPECT_EQ(replacements->count(), 1);
    EXPECT_FALSE(fixture.settings.read("Options", "VolSlider").isEmpty());
}

TEST_F(SyncedWrites, AFavouriteAddIsOneWrite)
{
    fixture.window().romOptions()->Dir1()->setPath(fixture.app.filePath("roms"));
    fixture.window().romOptions()->File1()->setPath(fixture.app.filePath("roms"));
    fixture.window().romOptions()->File1()->setFileName("TETRIS.GB");
    fixture.messages.answerNext(AnswerYes);

    fixture.window().mnuSlot(2)->trigger();

    EXPECT_EQ(replacements->count(), 1);
    EXPECT_EQ(fixture.settings.read("Fav2", "Fav2"), fixture.app.filePath("roms") + "/TETRIS.GB");
}
