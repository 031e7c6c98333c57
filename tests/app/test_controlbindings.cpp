#include "app/controlbindings.h"

#include "app/mainwindow.h"
#include "browser/drivelist.h"
#include "settings/settingschema.h"
#include "settings/settingsstore.h"
#include "support/tempfolder.h"
#include "widgets/controls.h"

#include <QHash>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace qel {
namespace {

using schema::Kind;
using schema::Setting;

std::string failureOf(QWidget& window, std::span<const Setting> rows = schema::settings())
{
    try {
        ControlBindings table(window, rows);
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return {};
}

QWidget* control(QWidget& window, const char* name)
{
    auto* found = window.findChild<QWidget*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(ControlBindings, EverySchemaRowIsBoundToItsControlInTheSaveOrder)
{
    MainWindow window;
    const ControlBindings table(window);
    EXPECT_EQ(table.keys(), schema::savedKeys());
    EXPECT_EQ(table.at(QStringLiteral("VolSlider")).kind, Kind::Slider);
    EXPECT_THROW(table.at(schema::KivuPath), std::out_of_range);
}

// The window as the start-up builds it, changed the way a renamed or replaced control would
// change it: the start-up refuses it before anything is read or saved.
TEST(ControlBindings, AWindowThatDisagreesWithTheSchemaIsRefused)
{
    struct Case {
        const char* name;
        std::function<void(QWidget&)> change;
        const char* said; // what the failure names
    };
    const auto rename = [](const char* from, const char* to) {
        return [from, to](QWidget& w) { control(w, from)->setObjectName(QLatin1String(to)); };
    };
    // Puts a control of another kind in the place of the named one.
    const auto replace = [](const char* name, std::function<QWidget*()> make) {
        return [name, make](QWidget& w) {
            QWidget* old = control(w, name);
            QWidget* other = make();
            other->setParent(old->parentWidget());
            other->setObjectName(QLatin1String(name));
            old->setObjectName(QStringLiteral("Replaced"));
        };
    };
    const Case cases[] = {
        {"a row whose control is missing", rename("TModes", "Renamed"), "no control for: TModes"},
        {"a control under its key where the schema names it otherwise", rename("DoCheat", "Cheat"),
         "no control for: Cheat (DoCheat)"},
        {"an array's control without its index", rename("Ext(3)", "Ext3"), "no control for: Ext3 (Ext(3))"},
        {"a control in another case", rename("CRC", "Crc"), "no control for: CRC"},
        {"a text box where the folder list is", replace("Dir1", [] { return new TextBox; }),
         "another kind of control for: LastPath (Dir1)"},
        {"a spin box where the volume slider is", replace("VolSlider", [] { return new QSpinBox; }),
         "another kind of control for: VolSlider"},
        {"a check box where an option button is", replace("Ext(1)", [] { return new CheckBox; }),
         "another kind of control for: Ext1 (Ext(1))"},
        {"a name two controls carry",
         [](QWidget& w) { named(new CheckBox(QString(), &w), QStringLiteral("CRC")); },
         "more than one control for: CRC"},
        {"every disagreement at once",
         [&](QWidget& w) {
             rename("UseFav", "Gone")(w);
             replace("GGDesc(2)", [] { return new QSlider; })(w);
         },
         "no control for: UseFav; another kind of control for: GGDesc2 (GGDesc(2))"},
    };
    for (const Case& c : cases) {
        MainWindow window;
        c.change(window);
        EXPECT_NE(failureOf(window).find(c.said), std::string::npos) << c.name << ": " << failureOf(window);
    }
}

// Rows of a schema of their own, over a window of two controls.
TEST(ControlBindings, RowsAreBoundInTheirOrderAndTwoRowsNeverShareAControl)
{
    QWidget window;
    named(new QSlider(&window), QStringLiteral("Volume"));
    named(new TextBox(QString(), &window), QStringLiteral("Mode"));
    const Setting rows[] = {
        {"Mode", Kind::Text, "", 2, schema::NotListed, schema::NotListed, schema::NotListed},
        {"Loudness", Kind::Slider, "", 1, schema::NotListed, schema::NotListed, schema::NotListed, "Volume"},
    };
    const ControlBindings table(window, rows);
    EXPECT_EQ(table.keys(), QStringList({"Mode", "Loudness"}));
    ASSERT_FALSE(table.at(QStringLiteral("Loudness")).apply(QStringLiteral("7")).has_value());
    EXPECT_EQ(window.findChild<QSlider*>()->value(), 7);

    const Setting sharing[] = {
        rows[1],
        {"Balance", Kind::Slider, "", 3, schema::NotListed, schema::NotListed, schema::NotListed, "Volume"},
    };
    EXPECT_NE(failureOf(window, sharing).find("a control another row names for: Balance (Volume)"),
              std::string::npos);
}

// What each row's control is given in one round, by the row's place among the rows of its
// kind: a text of its own for each text, each check box ticked by one bit of its place (so that
// any two check boxes differ in some round), the round's file-type button set, a volume of the
// round's own.
QString valueFor(const Setting& row, int place, int round, const QString& folder)
{
    switch (row.kind) {
    case Kind::CheckBox:
        return QString::number((place >> round) & 1);
    case Kind::Text:
        return QStringLiteral("%1 of round %2").arg(QLatin1String(row.key)).arg(round);
    case Kind::Option:
        return place == round ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Slider:
        return QString::number(round + 1);
    case Kind::Drive:
        return DriveList::rootOf(folder);
    case Kind::Folder:
        return folder;
    }
    return {};
}

// Every key set through its binding, saved to a real settings file, and set from that file on
// the controls of another window: each comes back as it was shown.
TEST(ControlBindings, EveryKeyRoundTripsThroughTheSettingsFile)
{
    test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("QEL/Kivu.ini"));
    const QStringList folders{folder.mkdir(QStringLiteral("roms/Puzzle")),
                              folder.mkdir(QStringLiteral("roms"))};
    MainWindow shownWindow;
    MainWindow restoredWindow;
    const ControlBindings shown(shownWindow);
    const ControlBindings restored(restoredWindow);

    for (int round = 0; round < schema::StoredFileTypes; ++round) {
        QHash<QString, QString> given;
        std::map<Kind, int> places;
        for (const Setting& row : schema::settings())
            given.insert(QLatin1String(row.key),
                         valueFor(row, places[row.kind]++, round, folders[round % 2]));
        for (const QString& key : schema::restoreOrder())
            ASSERT_FALSE(shown.at(key).apply(given[key]).has_value()) << qPrintable(key);

        SettingsStore saved(path);
        SettingsStore::Batch batch(saved);
        for (const ControlBinding& binding : shown.all()) {
            // The drive list shows a drive's label after its root.
            if (binding.kind != Kind::Drive) {
                EXPECT_EQ(binding.shown(), given[binding.key])
                    << qPrintable(binding.key) << " round " << round;
            }
            saved.write(schema::Options, binding.key, binding.shown());
        }
        ASSERT_TRUE(batch.commit());

        const SettingsStore onDisk(path);
        for (const QString& key : schema::restoreOrder())
            ASSERT_FALSE(restored.at(key).apply(onDisk.read(schema::Options, key)).has_value())
                << qPrintable(key);
        for (const ControlBinding& binding : restored.all())
            EXPECT_EQ(binding.shown(), shown.at(binding.key).shown())
                << qPrintable(binding.key) << " round " << round;
    }
}

} // namespace
} // namespace qel
