#include "files/filesystem.h"

#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/folderscan.h"
#include "files/namerules.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace qel::fs {

namespace {

bool hasWildcard(QStringView text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Splits "dir/name" at the last separator; the folder of "/x" is "/".
void splitLast(const QString& path, QString& folder, QString& name)
{
    folder = folderOf(path);
    name = nameOf(path);
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The entries of `folder` whose names equal `name` ignoring case: the exact spelling first,
// then the others in code-point order, so the choice never depends on the order the folder
// happens to be read in.
QStringList findEntries(const QString& folder, const QString& name)
{
    QStringList found;
    const QString exact = joined(folder, name);
    if (entryExists(exact))
        found << exact;
    for (const QString& other : spellingsOf(name, namesIn(folder))) {
        if (other != name)
            found << joined(folder, other);
    }
    return found;
}

QString findEntry(const QString& folder, const QString& name)
{
    return findEntries(folder, name).value(0);
}

// The first path, in the order of findEntries, that names an existing entry for the
// components from `index` on; a folder of one spelling that lacks the rest does not end
// the search while another spelling has it.
QString resolveFrom(const QString& current, const QStringList& parts, qsizetype index)
{
    if (index == parts.size())
        return current;
    const QString& part = parts[index];
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        return resolveFrom(joined(current, part), parts, index + 1);
    for (const QString& candidate : findEntries(current, part)) {
        const QString found = resolveFrom(candidate, parts, index + 1);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

bool entryExists(const QString& path)
{
    struct stat st {};
    return ::stat(encodeName(path).constData(), &st) == 0;
}

bool isFile(const QString& path)
{
    struct stat st {};
    return ::stat(encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString resolve(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (entryExists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = resolveFrom(absolute ? QStringLiteral("/") : QStringLiteral("."), parts, 0);
    if (current.isEmpty())
        return QString();
    if (!absolute && current.startsWith(QLatin1String("./")))
        current = current.mid(2);
    return current;
}

QString resolveForWrite(const QString& path)
{
    QString folder, name;
    splitLast(path, folder, name);
    const QString realFolder = resolve(folder);
    if (realFolder.isEmpty())
        return path;
    const QString existing = findEntry(realFolder, name);
    if (!existing.isEmpty())
        return existing;
    return realFolder.endsWith(QLatin1Char('/')) ? realFolder + name : realFolder + QLatin1Char('/') + name;
}

QString firstFile(const QString& pathOrPattern)
{
    if (pathOrPattern.isEmpty())
        return QString();
    QString folder, name;
    splitLast(pathOrPattern, folder, name);
    if (!hasWildcard(name))
        return existingFile(pathOrPattern);
    if (hasWildcard(folder))
        return QString();
    const QString realFolder = resolve(folder);
    if (realFolder.isEmpty())
        return QString();
    const std::optional<folderscan::NameTable> files = folderscan::matchingFileTable(realFolder, {name});
    return files && !files->isEmpty() ? joined(realFolder, files->at(0)) : QString();
}

QFileInfo firstMatch(const QString& pathOrPattern)
{
    const QString found = firstFile(pathOrPattern);
    return found.isEmpty() ? QFileInfo() : QFileInfo(found);
}

QString existingFile(const QString& path)
{
    const QString real = resolve(path);
    return isFile(real) ? real : QString();
}

bool exists(const QString& pathOrPattern)
{
    if (pathOrPattern.isEmpty())
        return false;
    QString folder, name;
    splitLast(pathOrPattern, folder, name);
    if (!hasWildcard(name))
        return isFile(resolve(pathOrPattern));
    return !firstFile(pathOrPattern).isEmpty();
}

QStringList matchingFiles(const QString& folder, const QString& patternList)
{
    const QString realFolder = resolve(folder);
    if (realFolder.isEmpty())
        return QStringList();
    return folderscan::matchingFiles(realFolder, splitPatterns(patternList)).value_or(QStringList());
}

} // namespace qel::fs
