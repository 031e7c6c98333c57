#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qel::test {

// A temporary folder that the test fills with real files.
class TempFolder {
public:
    TempFolder();
    // Removes the folder with every entry, also those whose names are not UTF-8.
    ~TempFolder();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const;
    // Writes the bytes, creating parent folders; returns the full path.
    QString write(const QString& relative, const QByteArray& bytes = QByteArray());
    QString mkdir(const QString& relative);
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace qel::test
