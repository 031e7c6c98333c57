#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace qel::test {

// The path of the fake lister program, built with the tests.
inline QString fakeRomTallyPath()
{
    return QStringLiteral(QEL_FAKE_ROMTALLY_PATH);
}

// The arguments of every start of the fake lister recorded in the file, oldest first.
inline QList<QStringList> fakeRomTallyRuns(const QString& recordFile)
{
    QList<QStringList> runs;
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    QList<QByteArray> fields = file.readAll().split('\0');
    fields.removeLast(); // what follows the last NUL
    qsizetype i = 0;
    while (i < fields.size()) {
        const int count = fields[i++].toInt();
        QStringList arguments;
        for (int n = 0; n < count && i < fields.size(); ++n)
            arguments << QString::fromLocal8Bit(fields[i++]);
        runs << arguments;
    }
    return runs;
}

} // namespace qel::test
