#include "archive/archivenames.h"

#include "files/appfolder.h"

namespace qel {

namespace {

struct NamingRule {
    const char* suffix;
    qsizetype cut;
};

// Tested in this order; every match renames anew, so "Tetris.SGB" first
// loses three characters through "GB" and then four through "SGB".
constexpr NamingRule kRomRules[] = {
    {"GB", 3},
    {"SGB", 4},
    {"CGB", 4},
    {"GBC", 4},
};

const QLatin1StringView kZipExtension(".ZIP");

} // namespace

QString zipArchiveFileName(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();

    QString base;
    bool isRom = false;
    for (const NamingRule& rule : kRomRules) {
        // A rule that would cut the whole name away ("GB", "SGB") does not apply:
        // such a file is named like any other.
        if (fileName.endsWith(QLatin1StringView(rule.suffix), Qt::CaseInsensitive) &&
            fileName.size() > rule.cut) {
            base = fileName.chopped(rule.cut);
            isRom = true;
        }
    }
    if (!isRom) {
        // A leading dot starts a hidden name, not an extension.
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        base = dot > 0 ? fileName.left(dot) : fileName;
    }
    return base + kZipExtension;
}

QString zipArchivePath(const QString& folder, const QString& fileName)
{
    const QString archiveName = zipArchiveFileName(fileName);
    if (archiveName.isEmpty())
        return QString();
    return joinPath(folder, archiveName);
}

} // namespace qel
