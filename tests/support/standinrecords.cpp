#include "support/standinrecords.h"

#include "support/tempfolder.h"

namespace qel::test {

QByteArray RecordedRun::value(const QByteArray& name) const
{
    const QList<QByteArray> all = values(name);
    return all.isEmpty() ? QByteArray() : all.last();
}

QList<QByteArray> RecordedRun::values(const QByteArray& name) const
{
    QList<QByteArray> found;
    for (const auto& [key, value] : lines) {
        if (key == name)
            found << value;
    }
    return found;
}

QList<RecordedRun> readRecordedRuns(const QString& file)
{
    QList<RecordedRun> runs;
    const QByteArray text = readBytes(file);
    // readBytes gives this text for a file that cannot be read.
    if (text == "<missing>")
        return runs;
    RecordedRun run;
    for (QByteArray line : text.split('\n')) {
        line.chop(line.endsWith('\r') ? 1 : 0);
        const qsizetype tab = line.indexOf('\t');
        const QByteArray name = tab < 0 ? line : line.left(tab);
        // std::exchange hands the finished run to the list and starts an empty one; lines after
        // the last "end" belong to no run and are dropped.
        if (name == "end")
            runs << std::exchange(run, RecordedRun());
        else if (!name.isEmpty())
            run.lines.append({name, tab < 0 ? QByteArray() : line.mid(tab + 1)});
    }
    return runs;
}

} // namespace qel::test
