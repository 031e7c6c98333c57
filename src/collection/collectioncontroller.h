#pragma once

#include "collection/collectionrules.h"
#include "collection/gameslist.h"

#include <QList>
#include <QObject>
#include <QString>

namespace qel {

class ChecklistModel;
class DesktopServices;
class GamesTab;
class MessageBox;

// The checklist model's property that holds the path of a GAMES.LST that exists but could not
// be read at the last load: the list shown is not that file's.
inline constexpr char UnreadGamesListProperty[] = "unreadGamesList";

// LoadCollection: empties the checklist and fills it from the games list, ticking the owned
// games. Returns the reason when GAMES.LST exists but cannot be read (the list then stays
// empty, marked as standing in for that file), otherwise an empty text.
QString LoadCollection(ChecklistModel& list, const GamesList& games);
// The same for the list's lines read already (by `games.loadLines()`).
QString ShowCollection(ChecklistModel& list, const GamesList& games, GamesList::Lines loaded);

// The handlers of the "Games" tab: Load, Update, Edit and Refresh. Sort does
// nothing and Print stays disabled.
class CollectionController : public QObject {
    Q_OBJECT
public:
    CollectionController(GamesTab& tab, MessageBox& messages, DesktopServices& desktop,
                         const QString& appFolder, QObject* parent = nullptr);

    const GamesList& gamesList() const { return m_games; }

    // "Load": reads GAMES.LST again; a list that cannot be read is reported.
    void LoadCollection();
    // "Update": writes the ticks back into GAMES.LST through GAMES.NEW;
    // refuses while the list stands in for a GAMES.LST it could not read. A GAMES.LST that
    // another program changed since QEL read it is never written over: that is said, and the
    // user may load it again keeping the ticks made here, then update.
    void Update();
    // "Edit": opens GAMES.LST in the desktop's text editor without waiting.
    void Edit();
    // "Refresh": repaints the list.
    void Refresh();

private:
    // Loads GAMES.LST again and ticks the games the user ticked or unticked here once more.
    void reloadKeepingTicks();

    GamesTab& m_tab;
    MessageBox& m_messages;
    DesktopServices& m_desktop;
    GamesList m_games;
};

} // namespace qel
