#include "favorites/slotsection.h"

namespace qel::favorites {

QString slotSection(int slot)
{
    return QStringLiteral("Fav%1").arg(slot);
}

QString slotPathKey(int slot)
{
    return slotSection(slot);
}

QString emptySlotText()
{
    return QStringLiteral("None");
}

const QStringList& snapshotWriteOrder()
{
    static const QStringList keys{"VidBox",    "BackBox",   "SoundBox", "StereoBox", "VolSlider",
                                  "GBFormat",  "CRC",       "Delay",    "NoJoy",     "TModes",
                                  "AutoFireA", "AutoFireB", "TwoPMode", "Cheat"};
    return keys;
}

const QStringList& loadOrder()
{
    // TModes comes after TwoPMode: the joystick and two-player handlers run
    // before the mode text is put back.
    static const QStringList keys{"VidBox",    "BackBox",  "SoundBox", "StereoBox", "VolSlider",
                                  "GBFormat",  "CRC",      "Delay",    "NoJoy",     "AutoFireA",
                                  "AutoFireB", "TwoPMode", "TModes",   "Cheat"};
    return keys;
}

const QStringList& trayLaunchOrder()
{
    static const QStringList keys{"VidBox", "BackBox", "SoundBox",  "StereoBox", "VolSlider", "GBFormat",
                                  "CRC",    "Delay",   "AutoFireA", "AutoFireB", "TwoPMode",  "Cheat"};
    return keys;
}

QString slotMenuCaption(const QString& slotText)
{
    QString caption = slotText;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

} // namespace qel::favorites
