#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace qel {

class ControlBindings;
class MainWindow;
class MessageBox;
class SettingsStore;

// The five favourite slots: adding the selected file to a slot, saving,
// restoring and removing the selected slot, launching a slot from the tray
// menu, and the "Use Favorites" switch.
//
// A slot's options are restored key by key in a fixed order, and each value
// that changes a control runs that control's handler before the next key is
// read, so the joystick and two-player interlocks and the cheat panel end as
// the order decides. A stored value that its control cannot take (a
// hand-edited store) is skipped and the rest of the restore goes on.
class FavoritesController : public QObject {
    Q_OBJECT
public:
    using RunGame = std::function<void(const QString& gamePath)>;

    // The bindings are the window's; they outlive this.
    FavoritesController(MainWindow& window, const ControlBindings& bindings, MessageBox& messages,
                        SettingsStore& settings, RunGame runGame, QObject* parent = nullptr);

    // Shows a slot's text in its text box and as the caption of its two menu
    // items (used here and by the restore at start-up).
    static void showSlot(MainWindow& window, int slot, const QString& text);

private:
    void addToSlot(int slot);
    void updateSelected();
    void loadSelected();
    void removeSelected();
    void launchFromTray(int slot);
    void useFavorites(int value);

    int selectedSlot() const;
    bool confirm(const QString& question, int style);
    void storeSlot(int slot);
    void restore(int slot, const QStringList& keys);

    MainWindow& m_window;
    const ControlBindings& m_bindings;
    MessageBox& m_messages;
    SettingsStore& m_settings;
    RunGame m_runGame;
};

} // namespace qel
