#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What an exit save leaves in the settings file, read back by the tests as plain text rather
// than through the program's own reader.
namespace qel::test {

// The keys of section [Options] that every exit save writes, in the order it writes them.
QStringList exitSaveKeys();

// The key=value lines of section [Options] of `iniFile`, in the order they stand in the file;
// empty when the file cannot be read.
QList<std::pair<QString, QString>> optionLines(const QString& iniFile);

} // namespace qel::test
