/*
 * Forwards the favourite slot layout to the settings schema, builds each key order once in a
 * function-local static on first call, and escapes slot text for menu captions.
 */
#include "favorites/slotsection.h"

#include "settings/settingschema.h"

namespace qel::favorites {

QString slotSection(int slot)
{
    return schema::slotSection(slot);
}

QString slotPathKey(int slot)
{
    return schema::slotSection(slot);
}

QString emptySlotText()
{
    return QStringLiteral("None");
}

const QStringList& snapshotWriteOrder()
{
    static const QStringList keys = schema::slotWriteOrder();
    return keys;
}

const QStringList& loadOrder()
{
    static const QStringList keys = schema::slotLoadOrder();
    return keys;
}

const QStringList& trayLaunchOrder()
{
    static const QStringList keys = schema::trayLaunchOrder();
    return keys;
}

QString slotMenuCaption(const QString& slotText)
{
    QString caption = slotText;
    // Qt shows a doubled ampersand as one: "A&B" becomes "A&&B", displayed as A&B with no shortcut
    // letter.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

} // namespace qel::favorites
