#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace qel {

class MainWindow;
class MessageBox;

// A double-click on a save state does not start it; any other entry starts.
bool startsOnDoubleClick(const QString& name);

// The actions that start or forget a game: the Play button, a double-click on
// the file list, Play in the file list's menu, and Clear Last Game. Every start
// hands RunGame a copy of the path, so the fields it came from keep their text.
class PlayController : public QObject {
    Q_OBJECT
public:
    using RunGame = std::function<void(QString gamePath)>;

    PlayController(MainWindow& window, MessageBox& messages, RunGame runGame, QObject* parent = nullptr);

    // Play: the selected favourite when UseFav is ticked, otherwise LastGame.
    void playGame();
    // Double-click on File1: remembers the entry in LastGame, then starts it.
    void playSelected();
    // Play in mnuRC: asks first, starts the entry, leaves LastGame alone.
    void playFromMenu();
    // Clear Last Game: LastGame shows its placeholder again.
    void clearGame();

private:
    MainWindow& m_window;
    MessageBox& m_messages;
    RunGame m_runGame;
};

} // namespace qel
