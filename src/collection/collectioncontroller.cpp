/*
 * Connects the Games tab's Load, Update, Edit and Refresh buttons to a ChecklistModel that shows
 * GAMES.LST. Load reads the lines through LongWork and hands them to ShowCollection, which marks
 * the model with the path of a file it could not read. Update checks that mark first. It then
 * compares a fingerprint of the file now on disk with the one the model kept from the last load or
 * write, and only writes when they agree or the file is gone. After a successful write it stores
 * the written bytes' fingerprint, so the next Update takes QEL's own write as unchanged.
 */
#include "collection/collectioncontroller.h"

#include "collection/checklistmodel.h"
#include "collection/gamestab.h"
#include "services/desktopservices.h"
#include "services/messagebox.h"
#include "work/longwork.h"

#include <QHash>
#include <QListView>
#include <QPushButton>

namespace qel {

namespace {

QString unreadListMessage(const QString& path)
{
    return path + QStringLiteral(" could not be read when the list was loaded, so Update leaves it as it is. "
                                 "Make the file readable and press Load first.");
}

QString changedOnDiskMessage(const QString& path)
{
    return path + QStringLiteral(" was changed by another program since QEL loaded it, so Update did not "
                                 "write over it.\r\rPress OK to load the changed file and keep the ticks "
                                 "you made here; then check the list and press Update again. Press Cancel "
                                 "to leave both as they are.");
}

// Each lost line is decoded through makeItem, so it reads as the checklist showed it; the lines
// are joined by CR like the other message texts.
QString ticksNotKeptMessage(const QList<QByteArray>& lines)
{
    QStringList games;
    for (const QByteArray& line : lines)
        games << QStringLiteral("    ") + collection::makeItem(line).text;
    return QStringLiteral("The changed list no longer holds these games, so their ticks could not be "
                          "kept:\r") +
           games.join(QLatin1Char('\r'));
}

const QString InformationTitle = QStringLiteral("QEL (Information)");
const QString WarningTitle = QStringLiteral("QEL (Warning)");

} // namespace

QString LoadCollection(ChecklistModel& list, const GamesList& games)
{
    // A long list is read and sorted while the window keeps painting, and keeps showing the
    // list as it was until then.
    return ShowCollection(list, games, LongWork::result([&games] { return games.loadLines(); }));
}

// The property is set before the error branch, so a good load clears the mark an earlier failed
// load left behind.
QString ShowCollection(ChecklistModel& list, const GamesList& games, GamesList::Lines loaded)
{
    // The empty list stands in for a file it does not show; Update must not write it over that file.
    list.setProperty(UnreadGamesListProperty, loaded.error.isEmpty() ? QString() : games.existingPath());
    if (!loaded.error.isEmpty()) {
        list.clear();
        return loaded.error;
    }
    list.setLines(std::move(loaded));
    return QString();
}

CollectionController::CollectionController(GamesTab& tab, MessageBox& messages, DesktopServices& desktop,
                                           const QString& appFolder, QObject* parent)
    : QObject(parent), m_tab(tab), m_messages(messages), m_desktop(desktop), m_games(appFolder)
{
    connect(m_tab.LoadInv(), &QPushButton::clicked, this, &CollectionController::LoadCollection);
    connect(m_tab.SaveInv(), &QPushButton::clicked, this, &CollectionController::Update);
    connect(m_tab.EditInv(), &QPushButton::clicked, this, &CollectionController::Edit);
    connect(m_tab.RefInv(), &QPushButton::clicked, this, &CollectionController::Refresh);
}

void CollectionController::LoadCollection()
{
    const QString error = qel::LoadCollection(*m_tab.checklist(), m_games);
    // An empty list would look like an empty file: say why it is empty.
    if (!error.isEmpty())
        m_messages.showError(error);
}

void CollectionController::Update()
{
    // Set by ShowCollection; a non-empty path means the model holds an empty list standing for
    // that file, and writing it would erase the file's lines.
    const QString unread = m_tab.checklist()->property(UnreadGamesListProperty).toString();
    if (!unread.isEmpty()) {
        m_messages.showError(unreadListMessage(unread));
        return;
    }
    ChecklistModel& list = *m_tab.checklist();
    QString error;
    // onDisk gives no value only when the file exists but cannot be read; a missing file gives a
    // fingerprint with present false, which skips the comparison below.
    const std::optional<GamesList::Fingerprint> onDisk =
        LongWork::result([this, &error] { return m_games.onDisk(&error); });
    if (!onDisk) {
        m_messages.showError(error);
        return;
    }
    // A GAMES.LST that is not what QEL read or last wrote holds another program's edits. (One
    // that is gone loses nothing: the list stays in GAMES.NEW.)
    if (onDisk->present && *onDisk != list.diskFingerprint()) {
        // Nothing is written either way: after OK the user checks the reloaded list and presses
        // Update again, which compares against the new fingerprint.
        if (m_messages.show(changedOnDiskMessage(m_games.existingPath()), MessageStyle::WarningOkCancel,
                            WarningTitle) == AnswerOk)
            reloadKeepingTicks();
        return;
    }
    const QByteArray composed = list.composedList();
    const GamesList::UpdateResult result = m_games.replaceWith(composed);
    // Only Replaced stores a new fingerprint; on Failed the old GAMES.LST is untouched and still
    // matches the kept one.
    if (result.outcome == GamesList::UpdateResult::Outcome::Replaced)
        list.setDiskFingerprint(GamesList::fingerprintOf(composed));
    if (!result.message.isEmpty())
        m_messages.show(result.message, result.style, result.title);
    Refresh();
}

void CollectionController::reloadKeepingTicks()
{
    ChecklistModel& list = *m_tab.checklist();
    // The ticks are taken before the reload, because the load replaces every line and tick; they
    // are keyed by line bytes so they find their lines again in the new order.
    const QHash<QByteArray, bool> ticks = list.ticksMade();
    if (const QString error = qel::LoadCollection(list, m_games); !error.isEmpty()) {
        m_messages.showError(error);
        return;
    }
    // applyTicks returns the ticked or unticked lines the changed file no longer holds, and only
    // those are reported.
    if (const QList<QByteArray> gone = list.applyTicks(ticks); !gone.isEmpty())
        m_messages.show(ticksNotKeptMessage(gone), MessageStyle::Information, InformationTitle);
}

void CollectionController::Edit()
{
    const QString path = m_games.existingPath();
    if (path.isEmpty()) {
        m_messages.showError(m_games.notFoundMessage());
        return;
    }
    // A false return means the desktop could not hand the file on; the message names it by its
    // file URL.
    if (!m_desktop.openFile(path))
        m_messages.showError(handOffFailure(QUrl::fromLocalFile(path)));
}

void CollectionController::Refresh()
{
    m_tab.List1()->viewport()->update();
}

} // namespace qel
