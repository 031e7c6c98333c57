#pragma once

#include "support/programs/fakekivu.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace qel::test {

// Keeps the test's current folder, which a launch may change.
class ScopedCurrentFolder {
public:
    ScopedCurrentFolder() : m_folder(QDir::currentPath()) {}
    ~ScopedCurrentFolder() { QDir::setCurrent(m_folder); }

private:
    QString m_folder;
};

// Puts a copy of the fake emulator at `relative` inside the temporary folder.
inline QString installFakeKivu(TempFolder& dir, const QString& relative)
{
    const QString target = dir.filePath(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    QFile::copy(fakeKivuPath(), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return target;
}

inline QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace qel::test
