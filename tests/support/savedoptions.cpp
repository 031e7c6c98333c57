/*
 * Lists the keys an exit save writes and reads back the key=value lines of section [Options] as
 * plain text, so a test can compare the two without the program's own settings reader.
 */
#include "support/savedoptions.h"

#include <QFile>

namespace qel::test {

QStringList exitSaveKeys()
{
    QStringList keys = {"CaptSW",    "BackRTS",  "CommandLine", "ManBox",    "UseKivu",  "VidBox",
                        "BackBox",   "SoundBox", "StereoBox",   "VolSlider", "LastGame", "GBFormat",
                        "LastDrive", "LastPath", "CRC",         "Delay",     "NoJoy",    "AutoFireA",
                        "AutoFireB", "TwoPMode", "TModes",      "RTSDir",    "SAVDir",   "UseFav",
                        "InTray",    "StartWin", "Cheat"};
    // The stem loop is the outer one, so COption1 to COption5 come first, then CheatCode1 to 5,
    // then GGDesc1 to 5, then Ext1 to Ext7: 49 keys with the 27 above.
    for (const char* stem : {"COption", "CheatCode", "GGDesc"})
        for (int i = 1; i <= 5; ++i)
            keys << QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(i);
    for (int i = 1; i <= 7; ++i)
        keys << QStringLiteral("Ext%1").arg(i);
    return keys;
}

QList<std::pair<QString, QString>> optionLines(const QString& iniFile)
{
    QList<std::pair<QString, QString>> lines;
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    bool inOptions = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            inOptions = line.compare("[Options]", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // A line whose '=' comes first has no key and is skipped; the value keeps any blanks that
        // follow the '='.
        if (inOptions && eq > 0)
            lines.append({line.left(eq).trimmed(), line.mid(eq + 1)});
    }
    return lines;
}

} // namespace qel::test
