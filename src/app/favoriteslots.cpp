/*
 * Runs the favourite slots with a key-to-control table of its own. For each settings key,
 * bindControls puts two functions in m_controls: one gives the control's stored text, and one sets
 * the control from a stored text and returns false when the text does not fit. storeSlot writes a
 * slot's path and one value per snapshotWriteOrder key into the slot's section. restore reads a
 * given list of keys and hands each non-empty value to the table. The constructor builds the table
 * before it wires each slot's menu items and the tab's buttons, and every key the order lists name
 * must be one that bindControls inserts.
 */
#include "app/favoriteslots.h"

#include "app/mainwindow.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "cheats/cheatstab.h"
#include "favorites/favoritestab.h"
#include "favorites/slotsection.h"
#include "platform/appfolder.h"
#include "platform/messagebox.h"
#include "settings/kivuoptionstab.h"
#include "settings/settingsstore.h"
#include "settings/settingvalues.h"

#include <QSlider>

namespace qel {

using namespace favorites;

namespace {

// Caption of every confirmation box shown here.
const QString Title = QStringLiteral("QEL (Favorites)");

} // namespace

FavoriteSlots::FavoriteSlots(MainWindow& window, MessageBox& messages, SettingsStore& settings,
                             RunGame runGame, QObject* parent)
    : QObject(parent), m_window(window), m_messages(messages), m_settings(settings),
      m_runGame(std::move(runGame))
{
    // Filled first, because every handler connected below reads m_controls.
    bindControls();
    FavoritesTab& tab = *m_window.favorites();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        connect(m_window.mnuSlot(slot), &QAction::triggered, this, [this, slot] { addToSlot(slot); });
        connect(m_window.mnuRCFav(slot), &QAction::triggered, this, [this, slot] { launchFromTray(slot); });
    }
    connect(tab.UpdateFav(), &QPushButton::clicked, this, &FavoriteSlots::updateSelected);
    connect(tab.LoadFav(), &QPushButton::clicked, this, &FavoriteSlots::loadSelected);
    connect(tab.NoFav(), &QPushButton::clicked, this, &FavoriteSlots::removeSelected);
    connect(tab.UseFav(), &CheckBox::valueChanged, this, &FavoriteSlots::useFavorites);
}

// Keeps the text box and both menu captions in step; the menus show the text through
// slotMenuCaption.
void FavoriteSlots::showSlot(MainWindow& window, int slot, const QString& text)
{
    window.favorites()->Fav(slot)->setText(text);
    window.mnuSlot(slot)->setText(slotMenuCaption(text));
    window.mnuRCFav(slot)->setText(slotMenuCaption(text));
}

void FavoriteSlots::bindControls()
{
    // Text controls take any stored text as it is and never refuse it.
    auto text = [this](const QString& key, ComboBox* box) {
        m_controls.insert(key, {[box] { return box->text(); },
                                [box](const QString& value) {
                                    box->setText(value);
                                    return true;
                                }});
    };
    auto checkBox = [this](const QString& key, CheckBox* box) {
        // Check boxes store their value through checkBoxText and take back only a text that parses
        // to 0 or 1; a text that does not parse, or parses to 2, is refused and the box keeps its
        // value.
        m_controls.insert(key, {[box] { return checkBoxText(box->value()); },
                                [box](const QString& value) {
                                    bool ok = false;
                                    const int number = checkBoxValue(value, &ok);
                                    if (!ok || (number != 0 && number != 1))
                                        return false;
                                    box->setValue(number);
                                    return true;
                                }});
    };
    // Most controls are on the Kivu options tab; GBFormat comes from the ROM options tab and Cheat
    // from the cheats tab. If a key were inserted twice, only the later binding would be kept.
    KivuOptionsTab& kivu = *m_window.kivuOptions();
    QSlider* volume = kivu.VolSlider();
    text(QStringLiteral("VidBox"), kivu.VidBox());
    text(QStringLiteral("BackBox"), kivu.BackBox());
    text(QStringLiteral("SoundBox"), kivu.SoundBox());
    text(QStringLiteral("StereoBox"), kivu.StereoBox());
    m_controls.insert(QStringLiteral("VolSlider"),
                      {[volume] { return sliderText(volume->value()); },
                       [volume](const QString& value) {
                           bool ok = false;
                           const int position = sliderValue(value, &ok);
                           if (!ok || position < volume->minimum() || position > volume->maximum())
                               return false;
                           volume->setValue(position);
                           return true;
                       }});
    text(QStringLiteral("GBFormat"), m_window.romOptions()->GBFormat());
    checkBox(QStringLiteral("CRC"), kivu.CRC());
    checkBox(QStringLiteral("Delay"), kivu.Delay());
    checkBox(QStringLiteral("NoJoy"), kivu.NoJoy());
    text(QStringLiteral("TModes"), kivu.TModes());
    checkBox(QStringLiteral("AutoFireA"), kivu.AutoFireA());
    checkBox(QStringLiteral("AutoFireB"), kivu.AutoFireB());
    checkBox(QStringLiteral("TwoPMode"), kivu.TwoPMode());
    checkBox(QStringLiteral("Cheat"), m_window.cheats()->DoCheat());
}

int FavoriteSlots::selectedSlot() const
{
    // The first set option button, counting from slot 1 upward, wins; 0 means none is set, and the
    // callers then return at once.
    for (int slot = 1; slot <= SlotCount; ++slot)
        if (m_window.favorites()->FOption(slot)->value())
            return slot;
    return 0;
}

bool FavoriteSlots::confirm(const QString& question, int style)
{
    // Only AnswerYes counts; any other answer, Cancel included, is a no.
    return m_messages.show(question, style, Title) == AnswerYes;
}

void FavoriteSlots::storeSlot(int slot)
{
    const QString section = slotSection(slot);
    // The path is read back from the text box, so addToSlot sets the text before calling this.
    const QString path = m_window.favorites()->Fav(slot)->text();
    m_settings.write(section, slotPathKey(slot), path);
    showSlot(m_window, slot, path);
    for (const QString& key : snapshotWriteOrder())
        m_settings.write(section, key, m_controls.value(key).value());
}

void FavoriteSlots::restore(int slot, const QStringList& keys)
{
    const QString section = slotSection(slot);
    for (const QString& key : keys) {
        // Keys are applied in the list's order, and the result of apply is not checked.
        const QString stored = m_settings.read(section, key);
        // An empty key leaves its control alone; a value the control cannot
        // take is skipped the same way.
        if (!stored.isEmpty())
            m_controls.value(key).apply(stored);
    }
}

void FavoriteSlots::addToSlot(int slot)
{
    RomOptionsTab& rom = *m_window.romOptions();
    const QString name = rom.File1()->fileName();
    // Only a Yes stores; otherwise neither the text box nor the store changes.
    if (!confirm(QStringLiteral("Add %1 to Favorite Slot %2 ?").arg(name, QString::number(slot)),
                 MessageStyle::QuestionYesNoCancelSecondDefault))
        return;
    // The slot's path joins the current folder's path and the selected file's name.
    m_window.favorites()->Fav(slot)->setText(joinPath(rom.Dir1()->path(), name));
    storeSlot(slot);
}

void FavoriteSlots::updateSelected()
{
    const int slot = selectedSlot();
    if (slot == 0)
        return;
    const QString text = m_window.favorites()->Fav(slot)->text();
    // Overwrites the selected slot's option values with the current controls and keeps its path.
    if (confirm(QStringLiteral("Save/update settings for %1 ?").arg(text), MessageStyle::QuestionYesNoCancel))
        storeSlot(slot);
}

void FavoriteSlots::loadSelected()
{
    const int slot = selectedSlot();
    if (slot == 0)
        return;
    const QString text = m_window.favorites()->Fav(slot)->text();
    if (confirm(QStringLiteral("Restore settings for %1 ?").arg(text), MessageStyle::QuestionYesNoCancel))
        restore(slot, loadOrder());
}

void FavoriteSlots::removeSelected()
{
    const int slot = selectedSlot();
    if (slot == 0)
        return;
    // The stored path goes too, so the slot stays empty after a restart and
    // the menus stop offering the old game.
    m_settings.write(slotSection(slot), slotPathKey(slot), emptySlotText());
    // The slot's option values stay in the store and only its path is reset; the unchecked button
    // stops selectedSlot from reporting this slot.
    showSlot(m_window, slot, emptySlotText());
    m_window.favorites()->FOption(slot)->setValue(false);
}

void FavoriteSlots::launchFromTray(int slot)
{
    // Checks this slot's button, then restores trayLaunchOrder's keys for the slot selectedSlot
    // reports and runs its path, with no confirmation.
    m_window.favorites()->FOption(slot)->setValue(true);
    const int selected = selectedSlot();
    if (selected == 0)
        return;
    restore(selected, trayLaunchOrder());
    m_runGame(m_window.favorites()->Fav(selected)->text());
}

void FavoriteSlots::useFavorites(int value)
{
    // Only 1 is on; the last-game control and the favourites frame are enabled opposite each
    // other.
    const bool on = value == 1;
    m_window.LastGame()->setEnabled(!on);
    m_window.favorites()->FavFrame()->setEnabled(on);
}

} // namespace qel
