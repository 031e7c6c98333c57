/*
 * Offers a QListWidget form of the Games tab's handlers. Each games-list line becomes a
 * CollectionListItem that keeps the line's raw bytes under CollectionLineRole, beside its decoded
 * text and a check state. LoadCollection fills the widget from GamesList::load. Update reads the
 * items back in row order with collectionItems and passes them to GamesList::update, which
 * composes the new list and replaces the file.
 */
#include "collection/collectionpanel.h"

#include "collection/gamestab.h"
#include "platform/desktopservices.h"
#include "platform/longwork.h"
#include "platform/messagebox.h"

#include <QListWidget>
#include <QPushButton>

namespace qel {

namespace {

const QString ErrorTitle = QStringLiteral("QEL (Error)");

}  // namespace

CollectionListItem::CollectionListItem(const CollectionItem& item) : QListWidgetItem(item.text)
{
    // The bytes are kept apart from the shown text so that Update can write an unchanged line back
    // exactly, whatever its encoding.
    setData(CollectionLineRole, item.line);
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
}

CollectionItem CollectionListItem::item() const
{
    return CollectionItem{data(CollectionLineRole).toByteArray(), text(), checkState() == Qt::Checked};
}

// QListWidget calls this when sorting is on; other may be a plain QListWidgetItem, and its missing
// line data then compares as an empty array.
bool CollectionListItem::operator<(const QListWidgetItem& other) const
{
    // Ticks play no part in the order: compare text and line only.
    const CollectionItem mine{data(CollectionLineRole).toByteArray(), text(), false};
    const CollectionItem theirs{other.data(CollectionLineRole).toByteArray(), other.text(), false};
    return collection::itemLess(mine, theirs);
}

QString LoadCollection(QListWidget& list, const GamesList& games)
{
    // Cleared before reading, so an unreadable file leaves an empty widget, which the caller
    // explains with the returned error.
    list.clear();
    // A long list is read and sorted while the window keeps painting.
    const GamesList::LoadResult loaded = LongWork::result([&games] { return games.load(); });
    if (!loaded.error.isEmpty())
        return loaded.error;

    // The items come in the list's order already: adding them with sorting
    // off avoids a sorted insertion per item in a long list.
    const bool sorting = list.isSortingEnabled();
    // Sorting is switched back on afterwards only if it was on; switching it on sorts the whole
    // list once.
    list.setSortingEnabled(false);
    // Stops a repaint after every added item; updates are switched back on below.
    list.setUpdatesEnabled(false);
    for (const CollectionItem& item : loaded.items)
        list.addItem(new CollectionListItem(item));
    list.setSortingEnabled(sorting);
    list.setUpdatesEnabled(true);
    return QString();
}

QList<CollectionItem> collectionItems(const QListWidget& list)
{
    QList<CollectionItem> items;
    items.reserve(list.count());
    // Row order is the order on screen, so GAMES.NEW follows the widget's current order, sorted or
    // not.
    for (int row = 0; row < list.count(); ++row) {
        const QListWidgetItem* entry = list.item(row);
        items << CollectionItem{entry->data(CollectionLineRole).toByteArray(), entry->text(),
                                entry->checkState() == Qt::Checked};
    }
    return items;
}

CollectionPanel::CollectionPanel(GamesTab& tab, MessageBox& messages, DesktopServices& desktop,
                                 const QString& appFolder, QObject* parent)
    : QObject(parent), m_tab(tab), m_messages(messages), m_desktop(desktop), m_games(appFolder)
{
    connect(m_tab.LoadInv(), &QPushButton::clicked, this, &CollectionPanel::LoadCollection);
    connect(m_tab.SaveInv(), &QPushButton::clicked, this, &CollectionPanel::Update);
    connect(m_tab.EditInv(), &QPushButton::clicked, this, &CollectionPanel::Edit);
    connect(m_tab.RefInv(), &QPushButton::clicked, this, &CollectionPanel::Refresh);
}

void CollectionPanel::LoadCollection()
{
    const QString error = qel::LoadCollection(*m_tab.List1(), m_games);
    // An empty list would look like an empty file: say why it is empty.
    if (!error.isEmpty())
        m_messages.show(error, MessageStyle::Critical, ErrorTitle);
}

void CollectionPanel::Update()
{
    const GamesList::UpdateResult result = m_games.update(collectionItems(*m_tab.List1()));
    if (!result.message.isEmpty())
        m_messages.show(result.message, result.style, result.title);
    // The list is repainted whatever the outcome, including a failure.
    Refresh();
}

void CollectionPanel::Edit()
{
    const QString path = m_games.existingPath();
    if (path.isEmpty()) {
        m_messages.show(m_games.notFoundMessage(), MessageStyle::Critical, ErrorTitle);
        return;
    }
    m_desktop.openFile(path);
}

void CollectionPanel::Refresh()
{
    m_tab.List1()->viewport()->update();
}

}  // namespace qel
