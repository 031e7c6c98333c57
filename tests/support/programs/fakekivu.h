#pragma once

#include "files/filenames.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace qel::test {

// The path of the fake emulator program, built with the tests.
inline QString fakeKivuPath()
{
    return QStringLiteral(QEL_FAKE_KIVU_PATH);
}

// What the fake emulator wrote about one start of it.
struct FakeKivuRecord {
    QString program; // as the program was named to it (argv[0])
    QString folder;  // its current folder
    QString input;   // its standard input, when asked to read it
    QStringList arguments;
    // The real path of the game file its last argument named, empty when it named none:
    // a launch that hands over a path naming nothing cannot pass for a good one.
    QString gameFile;

    // Every start recorded in the file, oldest first.
    static QList<FakeKivuRecord> readAll(const QString& recordFile)
    {
        QList<FakeKivuRecord> records;
        QFile file(recordFile);
        if (!file.open(QIODevice::ReadOnly))
            return records;
        QList<QByteArray> fields = file.readAll().split('\0');
        fields.removeLast(); // what follows the last NUL
        qsizetype i = 0;
        while (i + 4 <= fields.size()) {
            FakeKivuRecord record;
            record.program = fs::decodeName(fields[i++]);
            record.folder = fs::decodeName(fields[i++]);
            record.input = QString::fromLocal8Bit(fields[i++]);
            const int count = fields[i++].toInt();
            for (int n = 0; n < count && i < fields.size(); ++n)
                record.arguments << fs::decodeName(fields[i++]);
            records << record;
        }
        QFile games(recordFile + QStringLiteral(".games"));
        if (games.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> files = games.readAll().split('\0');
            for (qsizetype n = 0; n < records.size() && n < files.size(); ++n)
                records[n].gameFile = fs::decodeName(files[n]);
        }
        return records;
    }
};

} // namespace qel::test
