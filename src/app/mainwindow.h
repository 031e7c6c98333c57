#pragma once

#include "settings/settingschema.h"
#include "widgets/controls.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <array>
#include <functional>

namespace qel {

class KivuOptionsTab;
class RomOptionsTab;
class FavoritesTab;
class CheatsTab;
class ManualsTab;
class GamesTab;
class BoxArtTab;
class AboutTab;

// The main window frmKivu: the eight tabs, the last-game row, the command
// line field, and the two pop-up menus. It only assembles; each tab owns its
// controls and the subsystems own the handlers.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    static constexpr int TabCount = 8;
    static constexpr int AboutTabIndex = 7;

    QTabWidget* SSTab1() const { return m_ssTab1; }
    KivuOptionsTab* kivuOptions() const { return m_kivuOptions; }
    RomOptionsTab* romOptions() const { return m_romOptions; }
    FavoritesTab* favorites() const { return m_favorites; }
    CheatsTab* cheats() const { return m_cheats; }
    ManualsTab* manuals() const { return m_manuals; }
    GamesTab* games() const { return m_games; }
    BoxArtTab* boxArt() const { return m_boxArt; }
    AboutTab* about() const { return m_about; }

    TextBox* KVCommand() const { return m_kvCommand; }
    TextBox* LastGame() const { return m_lastGame; }
    QPushButton* PlayGame() const { return m_playGame; }
    QPushButton* ClearGame() const { return m_clearGame; }
    QPushButton* CloseKivu() const { return m_closeKivu; }
    QLabel* Picture1() const { return m_picture1; }

    QMenu* mnuPopUp() const { return m_mnuPopUp; }
    QMenu* mnuFav() const { return m_mnuFav; }
    QAction* mnuRCFav(int slot) const { return m_mnuRCFav.at(slot - 1); }
    QAction* mnuExit() const { return m_mnuExit; }
    QMenu* mnuRC() const { return m_mnuRC; }
    QAction* mnuRCPlay() const { return m_mnuRCPlay; }
    QMenu* mnuRCFavorite() const { return m_mnuRCFavorite; }
    QAction* mnuSlot(int slot) const { return m_mnuSlot.at(slot - 1); }

    // Centres the window on its screen (done before it is first shown).
    void centreOnScreen();

    // Asked at each request to close: true while the close must wait (the settings are not
    // restored yet, or long work runs). The request is then refused and closeHeld() emitted.
    std::function<bool()> closeMustWait;

signals:
    // The window is being closed by any means; the receiver runs the exit work.
    void unloading();
    // A request to close came while the close must wait; it is the receiver's to carry out later.
    void closeHeld();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fixSize();
    void buildMenus();
    void buildBottomRow(QGridLayout* layout);

    QTabWidget* m_ssTab1;
    KivuOptionsTab* m_kivuOptions;
    RomOptionsTab* m_romOptions;
    FavoritesTab* m_favorites;
    CheatsTab* m_cheats;
    ManualsTab* m_manuals;
    GamesTab* m_games;
    BoxArtTab* m_boxArt;
    AboutTab* m_about;
    TextBox* m_kvCommand;
    TextBox* m_lastGame;
    QPushButton* m_playGame;
    QPushButton* m_clearGame;
    QPushButton* m_closeKivu;
    QLabel* m_picture1;
    QMenu* m_mnuPopUp;
    QMenu* m_mnuFav;
    std::array<QAction*, schema::SlotCount> m_mnuRCFav{};
    QAction* m_mnuExit;
    QMenu* m_mnuRC;
    QAction* m_mnuRCPlay;
    QMenu* m_mnuRCFavorite;
    std::array<QAction*, schema::SlotCount> m_mnuSlot{};
    bool m_shownOnce = false;
};

} // namespace qel
