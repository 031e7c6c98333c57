/*
 * Drives the favourite slots through the shared ControlBindings. Each slot's section in the
 * settings store holds the game path plus one value per snapshot key: saving reads each value from
 * a binding's shown(), and restoring hands it to the binding's apply(). The constructor ties each
 * slot's two menu items and the tab's buttons and switch to the handlers. Handlers that act on the
 * selected slot find it through selectedSlot, ask through confirm, then call storeSlot or restore.
 * Every key that snapshotWriteOrder, loadOrder and trayLaunchOrder list must be in the bindings,
 * since at() throws std::out_of_range for any other.
 */
#include "app/favoritescontroller.h"

#include "app/controlbindings.h"
#include "app/mainwindow.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "favorites/favoritestab.h"
#include "favorites/slotsection.h"
#include "services/messagebox.h"
#include "settings/settingsstore.h"

namespace qel {

using namespace favorites;

namespace {

// Caption of every confirmation box these handlers show.
const QString Title = QStringLiteral("QEL (Favorites)");

} // namespace

FavoritesController::FavoritesController(MainWindow& window, const ControlBindings& bindings,
                                         MessageBox& messages, SettingsStore& settings, RunGame runGame,
                                         QObject* parent)
    : QObject(parent), m_window(window), m_bindings(bindings), m_messages(messages), m_settings(settings),
      m_runGame(std::move(runGame))
{
    FavoritesTab& tab = *m_window.favorites();
    // Slots are numbered from 1 to SlotCount, and each lambda captures its own slot number by
    // value, so the menu item for slot 3 always adds to or launches slot 3.
    for (int slot = 1; slot <= FavoritesTab::SlotCount; ++slot) {
        connect(m_window.mnuSlot(slot), &QAction::triggered, this, [this, slot] { addToSlot(slot); });
        connect(m_window.mnuRCFav(slot), &QAction::triggered, this, [this, slot] { launchFromTray(slot); });
    }
    connect(tab.UpdateFav(), &QPushButton::clicked, this, &FavoritesController::updateSelected);
    connect(tab.LoadFav(), &QPushButton::clicked, this, &FavoritesController::loadSelected);
    connect(tab.NoFav(), &QPushButton::clicked, this, &FavoritesController::removeSelected);
    // The switch reports an int; useFavorites counts only 1 as on.
    connect(tab.UseFav(), &CheckBox::valueChanged, this, &FavoritesController::useFavorites);
}

void FavoritesController::showSlot(MainWindow& window, int slot, const QString& text)
{
    window.favorites()->Fav(slot)->setText(text);
    window.mnuSlot(slot)->setText(slotMenuCaption(text));
    window.mnuRCFav(slot)->setText(slotMenuCaption(text));
}

// Scans from slot 1 upward and returns the first slot whose option button is set; 0 means none is
// set, and every caller then does nothing.
int FavoritesController::selectedSlot() const
{
    for (int slot = 1; slot <= FavoritesTab::SlotCount; ++slot)
        if (m_window.favorites()->FOption(slot)->value())
            return slot;
    return 0;
}

bool FavoritesController::confirm(const QString& question, int style)
{
    // Only AnswerYes counts as consent; No, Cancel or any other answer returns false.
    return m_messages.show(question, style, Title) == AnswerYes;
}

void FavoritesController::storeSlot(int slot)
{
    // Reads the path from the slot's text box, so a caller that changes the path must set the text
    // first, as addToSlot does.
    const QString section = slotSection(slot);
    const QString path = m_window.favorites()->Fav(slot)->text();
    // The slot's path and its options go to the disk together, in one replacement of the file.
    SettingsStore::Batch batch(m_settings);
    m_settings.write(section, slotPathKey(slot), path);
    showSlot(m_window, slot, path);
    for (const QString& key : snapshotWriteOrder())
        m_settings.write(section, key, m_bindings.at(key).shown());
}

void FavoritesController::restore(int slot, const QStringList& keys)
{
    const QString section = slotSection(slot);
    for (const QString& key : keys) {
        // Keys are applied in the order the caller gives, not the store's order, and the failure
        // that apply() reports is not looked at.
        const QString stored = m_settings.read(section, key);
        // An empty key leaves its control alone; a value the control cannot
        // take is skipped the same way, without a message, and the restore
        // goes on with the next key.
        if (!stored.isEmpty())
            m_bindings.at(key).apply(stored);
    }
}

void FavoritesController::addToSlot(int slot)
{
    RomOptionsTab& rom = *m_window.romOptions();
    const QString name = rom.File1()->fileName();
    // The question names only the file, but the slot gets the full selection path; any answer but
    // Yes leaves the slot and the store untouched.
    if (!confirm(QStringLiteral("Add %1 to Favorite Slot %2 ?").arg(name, QString::number(slot)),
                 MessageStyle::QuestionYesNoCancelSecondDefault))
        return;
    m_window.favorites()->Fav(slot)->setText(rom.selectionPath());
    storeSlot(slot);
}

void FavoritesController::updateSelected()
{
    const int slot = selectedSlot();
    if (slot == 0)
        return;
    const QString text = m_window.favorites()->Fav(slot)->text();
    // Saves the current controls into the selected slot under its existing path.
    if (confirm(QStringLiteral("Save/update settings for %1 ?").arg(text), MessageStyle::QuestionYesNoCancel))
        storeSlot(slot);
}

void FavoritesController::loadSelected()
{
    const int slot = selectedSlot();
    if (slot == 0)
        return;
    const QString text = m_window.favorites()->Fav(slot)->text();
    // Uses loadOrder; a tray launch restores trayLaunchOrder's keys instead.
    if (confirm(QStringLiteral("Restore settings for %1 ?").arg(text), MessageStyle::QuestionYesNoCancel))
        restore(slot, loadOrder());
}

void FavoritesController::removeSelected()
{
    const int slot = selectedSlot();
    if (slot == 0)
        return;
    // The stored path goes too, so the slot stays empty after a restart and
    // the menus stop offering the old game.
    m_settings.write(slotSection(slot), slotPathKey(slot), emptySlotText());
    // Only the path key is rewritten, so the slot's stored option values stay in its section;
    // unchecking the button means selectedSlot no longer reports this slot.
    showSlot(m_window, slot, emptySlotText());
    m_window.favorites()->FOption(slot)->setValue(false);
}

void FavoritesController::launchFromTray(int slot)
{
    // Checks the slot's button before looking up the selection, then restores and runs whichever
    // slot selectedSlot reports, with no confirmation.
    m_window.favorites()->FOption(slot)->setValue(true);
    const int selected = selectedSlot();
    if (selected == 0)
        return;
    restore(selected, trayLaunchOrder());
    m_runGame(m_window.favorites()->Fav(selected)->text());
}

void FavoritesController::useFavorites(int value)
{
    // Any value other than 1 counts as off; the last-game control and the favourites frame are
    // always enabled opposite each other.
    const bool on = value == 1;
    m_window.LastGame()->setEnabled(!on);
    m_window.favorites()->FavFrame()->setEnabled(on);
}

} // namespace qel
