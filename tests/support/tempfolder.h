#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qel::test {

// A temporary folder that the test fills with real files. Names go to the system as the program
// hands them (fs::encodeName), so a name made with fs::decodeName from bytes that are not UTF-8
// ("pok\xe9mon.gb") makes and reads the file of exactly those bytes.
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
    // The same with the name given as its bytes: `relative` need not be UTF-8.
    QString writeRaw(const QByteArray& relative, const QByteArray& bytes = QByteArray());
    QString mkdirRaw(const QByteArray& relative);
    QByteArray readRaw(const QByteArray& relative) const;

private:
    QTemporaryDir m_dir;
};

// Files anywhere, by their names' exact bytes. Written anew, with the folders above made:
void writeBytes(const QString& path, const QByteArray& bytes);
void appendBytes(const QString& path, const QByteArray& bytes);
// The file's bytes, or "<missing>" when there is none to read (an empty file reads empty).
QByteArray readBytes(const QString& path);
// True when the entry at `path` is itself a symbolic link.
bool isLink(const QString& path);

} // namespace qel::test
