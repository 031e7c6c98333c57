/*
 * Finds files by path without regard to case. resolve walks a path part by part, taking each
 * part's exact spelling when it exists and otherwise any entry equal to it ignoring case.
 * resolveForWrite resolves only the folder and keeps an unknown last name as given. firstMatch and
 * exists allow wildcards in the last part only, matched case-blind by wildcardMatch. matchingFiles
 * hands the folder scan to folderscan once the folder is resolved.
 */
#include "platform/filesystem.h"

#include "platform/folderscan.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace qel::fs {

namespace {

// ORing with 0x20 maps 'A' (0x41) to 'a' (0x61). The a-z range check stops pairs such as '@'
// (0x40) and '`' (0x60), which also differ only in that bit, from counting as equal.
bool sameLetter(QChar a, QChar b)
{
    if (a == b)
        return true;
    // ASCII letters fold by themselves; only other letters need Unicode's case tables.
    if (a.unicode() < 0x80 && b.unicode() < 0x80)
        return (a.unicode() | 0x20) == (b.unicode() | 0x20) && (a.unicode() | 0x20) >= 'a' &&
               (a.unicode() | 0x20) <= 'z';
    return a.toCaseFolded() == b.toCaseFolded();
}

bool hasWildcard(QStringView text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Splits "dir/name" at the last separator; the folder of "/x" is "/".
void splitLast(const QString& path, QString& folder, QString& name)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        folder = QStringLiteral(".");
        name = path;
        return;
    }
    folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    name = path.mid(slash + 1);
}

// The entry of `folder` whose name equals `name` ignoring case; exact first.
QString findEntry(const QString& folder, const QString& name)
{
    // When no entry is spelled exactly and several differ only in case, the first one the iterator
    // yields wins.
    const QString exact = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return it.filePath();
    }
    return QString();
}

bool isOrdinaryFile(const QFileInfo& info)
{
    return info.isFile();
}

}  // namespace

bool wildcardMatch(QStringView name, QStringView pattern)
{
    // Greedy matching that backtracks to the last '*'. For name "AB" and pattern "*B": the star is
    // noted, 'B' fails against 'A', the star takes 'A', and then 'B' matches 'B'.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "A" matches "A*".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

QStringList splitPatterns(const QString& patternList)
{
    QStringList patterns;
    // Given "*.gb; *.gbc;;", this yields "*.gb" and "*.gbc".
    for (const QString& part : patternList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            patterns << trimmed;
    }
    return patterns;
}

bool matchesAnyPattern(QStringView name, const QStringList& patterns)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [name](const QString& pattern) { return wildcardMatch(name, pattern); });
}

QString resolve(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // "." and ".." are appended without lookup, because the file system resolves them itself.
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            current = current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part;
            continue;
        }
        const QString found = findEntry(current, part);
        // A single missing part makes the whole path unresolvable.
        if (found.isEmpty())
            return QString();
        current = found;
    }
    // findEntry under "." returns "./name", so the prefix is stripped to keep a relative input
    // relative.
    if (!absolute && current.startsWith(QLatin1String("./")))
        current = current.mid(2);
    return current;
}

QString resolveForWrite(const QString& path)
{
    QString folder, name;
    splitLast(path, folder, name);
    const QString realFolder = resolve(folder);
    // When the folder cannot be found, the path comes back as given, and a write goes wherever the
    // file system puts it.
    if (realFolder.isEmpty())
        return path;
    const QString existing = findEntry(realFolder, name);
    if (!existing.isEmpty())
        return existing;
    return realFolder.endsWith(QLatin1Char('/')) ? realFolder + name : realFolder + QLatin1Char('/') + name;
}

QFileInfo firstMatch(const QString& pathOrPattern)
{
    if (pathOrPattern.isEmpty())
        return QFileInfo();
    QString folder, name;
    splitLast(pathOrPattern, folder, name);
    // Without a wildcard, only an ordinary file counts, so exists() is false for a folder's path.
    if (!hasWildcard(name)) {
        const QString found = resolve(pathOrPattern);
        if (found.isEmpty())
            return QFileInfo();
        QFileInfo info(found);
        return isOrdinaryFile(info) ? info : QFileInfo();
    }
    // A wildcard in a folder part never matches.
    if (hasWildcard(folder))
        return QFileInfo();
    const QString realFolder = resolve(folder);
    if (realFolder.isEmpty())
        return QFileInfo();
    // The first match in the order the iterator yields, not the sorted order of matchingFiles.
    QDirIterator it(realFolder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (wildcardMatch(it.fileName(), name))
            return it.fileInfo();
    }
    return QFileInfo();
}

bool exists(const QString& pathOrPattern)
{
    return firstMatch(pathOrPattern).exists();
}

QStringList matchingFiles(const QString& folder, const QString& patternList)
{
    const QString realFolder = resolve(folder);
    if (realFolder.isEmpty())
        return QStringList();
    // An unreadable folder gives the same empty list as a folder with no matches.
    return folderscan::matchingFiles(realFolder, splitPatterns(patternList)).value_or(QStringList());
}

}  // namespace qel::fs
