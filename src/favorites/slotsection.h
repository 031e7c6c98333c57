#pragma once

#include <QString>
#include <QStringList>

// The layout of a favourite slot in the settings store, as the settings
// schema declares it. Slot n owns the section "Fav<n>": the key "Fav<n>"
// holds the slot's game path, and fourteen keys named after their controls
// hold the snapshot of the options.
namespace qel::favorites {

// "Fav" followed by the slot number: the section's name and its path key.
QString slotSection(int slot);
QString slotPathKey(int slot);

// The text an empty slot shows.
QString emptySlotText();

// The snapshot keys in the order Add and Update write them, after the path.
const QStringList& snapshotWriteOrder();
// The snapshot keys in the order Load restores them.
const QStringList& loadOrder();
// The twelve keys a launch from the tray menu restores, in its order; it
// leaves the joystick switch and the two-player mode as they are.
const QStringList& trayLaunchOrder();

// A slot's text as a menu item caption: an ampersand in a path is shown as
// such instead of marking a shortcut letter.
QString slotMenuCaption(const QString& slotText);

} // namespace qel::favorites
