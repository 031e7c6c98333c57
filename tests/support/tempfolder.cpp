#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::test {

TempFolder::TempFolder() = default;

TempFolder::~TempFolder()
{
    // QTemporaryDir lists entries through texts, which name no file for a name that is
    // not UTF-8; nftw works on the bytes themselves.
    if (!m_dir.isValid())
        return;
    const QByteArray root = QFile::encodeName(m_dir.path());
    // Folders a test made read-only are opened up first, then everything goes, deepest first.
    nftw(
        root.constData(),
        [](const char* path, const struct stat*, int type, struct FTW*) {
            if (type == FTW_D || type == FTW_DNR)
                ::chmod(path, 0700);
            return 0;
        },
        32, FTW_PHYS);
    nftw(
        root.constData(),
        [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path), 0; }, 32,
        FTW_DEPTH | FTW_PHYS);
}

QString TempFolder::filePath(const QString& relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

QString TempFolder::write(const QString& relative, const QByteArray& bytes)
{
    const QString full = filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return full;
}

QString TempFolder::mkdir(const QString& relative)
{
    const QString full = filePath(relative);
    QDir().mkpath(full);
    return full;
}

QByteArray TempFolder::read(const QString& relative) const
{
    QFile file(filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace qel::test
