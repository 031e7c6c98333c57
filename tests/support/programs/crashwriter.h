#pragma once

#include "collection/collectionrules.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qel::test {

// The crash writer: a program that saves the same file over and over,
// alternating between two versions, until it is killed. Tests kill it at
// random moments and check what is left on disk.
//
//   crashwriter settings <ini file>               SettingsStore::write of the "Payload" key
//   crashwriter settings-batch <ini file>         a batch of writes of crashBatchKeys() keys
//   crashwriter collection <application folder>   GamesList::update
//   crashwriter unzip <folder> <archive 0> <archive 1>   unpackArchive, answering Yes
//
// The first write is of version 1 (the test lays out version 0 beforehand).
// It prints a line "ready" once it has set up, just before the first write,
// and a line "wrote" after each write.
//
//   crashwriter replace <file> <version> <count>
//
// replaces the file <count> times with crashReplacement(<version>), synced, as
// the settings store does, and ends: with 0 when every replacement was put in
// place, else with 1 and the reason on standard error. Two of them at once are
// two copies of QEL saving the same file.
#ifdef QEL_CRASH_WRITER_PATH
inline QString crashWriterPath()
{
    return QStringLiteral(QEL_CRASH_WRITER_PATH);
}
#endif

// Versions large enough that a kill often lands in the middle of a write.
inline QString crashSettingValue(int version)
{
    const QString unit = version == 0 ? QStringLiteral("old value, ") : QStringLiteral("NEW VALUE; ");
    return unit.repeated(20000);
}

// The keys of the batch: enough that a kill between two keys' writes would be seen.
// A file's versions of a size a save takes a moment to write, each byte telling its version.
inline QByteArray crashReplacement(int version)
{
    return QByteArray(256 * 1024, char('a' + version));
}

inline int crashBatchKeys()
{
    return 40;
}

inline QString crashBatchValue(int version, int key)
{
    return (version == 0 ? QStringLiteral("old %1, ") : QStringLiteral("NEW %1; ")).arg(key).repeated(500);
}

inline QList<CollectionItem> crashGamesList(int version)
{
    QList<CollectionItem> items;
    for (int i = 0; i < 20000; ++i) {
        CollectionItem item;
        item.line = QByteArray("Game number ") + QByteArray::number(i);
        item.text = QString::fromLatin1(item.line);
        item.checked = (i % 2) == version;
        items << item;
    }
    return items;
}

inline QByteArray crashMemberBytes(int version)
{
    QByteArray bytes(2 * 1024 * 1024, '\0');
    quint32 state = version == 0 ? 12345u : 67890u;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

} // namespace qel::test
