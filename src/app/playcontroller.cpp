/*
 * Connects the main window's Play button, file-list double-click, file-list menu Play and Clear
 * Last Game to handlers that pick a game path and pass it to the RunGame callback. The LastGame
 * field holds the remembered path, or its initial placeholder text meaning no game.
 */
#include "app/playcontroller.h"

#include "app/mainwindow.h"
#include "browser/filelist.h"
#include "browser/romoptionstab.h"
#include "favorites/favoritestab.h"
#include "services/messagebox.h"
#include "settings/settingschema.h"

namespace qel {

namespace {

// Equal to the LastGame field's initial text, so a field never filled or cleared by clearGame
// compares equal to it.
const QString NoLastGame = QLatin1String(schema::initial::LastGame);

} // namespace

bool startsOnDoubleClick(const QString& name)
{
    // Case-sensitive: "GAME.RTS" returns false, but "game.rts" returns true.
    return !name.endsWith(QLatin1String("RTS"), Qt::CaseSensitive);
}

PlayController::PlayController(MainWindow& window, MessageBox& messages, RunGame runGame, QObject* parent)
    : QObject(parent), m_window(window), m_messages(messages), m_runGame(std::move(runGame))
{
    connect(window.PlayGame(), &QPushButton::clicked, this, &PlayController::playGame);
    connect(window.romOptions()->File1(), &FileList::fileDoubleClicked, this, &PlayController::playSelected);
    connect(window.mnuRCPlay(), &QAction::triggered, this, &PlayController::playFromMenu);
    connect(window.ClearGame(), &QPushButton::clicked, this, &PlayController::clearGame);
}

void PlayController::playGame()
{
    const FavoritesTab& favorites = *m_window.favorites();
    if (favorites.UseFav()->value() == 0) {
        const QString lastGame = m_window.LastGame()->text();
        if (lastGame == NoLastGame) {
            m_messages.showError(QStringLiteral("No game selected"));
            return;
        }
        m_runGame(lastGame);
        return;
    }
    // Each ticked slot runs in turn, so LastGame ends with the last ticked slot's path. With none
    // ticked, nothing runs and no message is shown.
    for (int slot = 1; slot <= FavoritesTab::SlotCount; ++slot) {
        if (!favorites.FOption(slot)->value())
            continue;
        const QString game = favorites.Fav(slot)->text();
        m_runGame(game);
        // Remembered only once the emulator has exited.
        m_window.LastGame()->setText(game);
    }
}

void PlayController::playSelected()
{
    // The test uses File1's file name, while the path started comes from selectionPath.
    if (!startsOnDoubleClick(m_window.romOptions()->File1()->fileName()))
        return;
    const QString game = m_window.romOptions()->selectionPath();
    m_window.LastGame()->setText(game);
    m_runGame(game);
}

void PlayController::playFromMenu()
{
    const QString name = m_window.romOptions()->File1()->fileName();
    const int answer =
        m_messages.show(QStringLiteral("Run selected file: ") + name + QStringLiteral(" ?"),
                        MessageStyle::QuestionYesNoCancelSecondDefault, QStringLiteral("QEL (Play)"));
    // No and Cancel both return without starting anything.
    if (answer == AnswerYes)
        m_runGame(m_window.romOptions()->selectionPath());
}

void PlayController::clearGame()
{
    m_window.LastGame()->setText(NoLastGame);
}

} // namespace qel
