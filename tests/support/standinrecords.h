#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace qel::test {

// One run as a stand-in program recorded it: its "name<TAB>value" lines up to an "end" line.
struct RecordedRun {
    QList<std::pair<QByteArray, QByteArray>> lines;

    // The last value of that name, null when there is none.
    QByteArray value(const QByteArray& name) const;
    QList<QByteArray> values(const QByteArray& name) const;
};

// The runs recorded in `file`, oldest first; a carriage return before a line break is dropped.
// None when the file cannot be read.
QList<RecordedRun> readRecordedRuns(const QString& file);

} // namespace qel::test
