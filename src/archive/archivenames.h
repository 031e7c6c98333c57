#pragma once

#include <QString>

namespace qel {

// The file name of the archive that packs `fileName`. A ROM (.GB, .SGB, .CGB,
// .GBC, any letter case) loses its extension by the rules in the .cpp; any
// other file loses its last extension. The result always ends in ".ZIP";
// an empty name gives an empty result.
QString zipArchiveFileName(const QString& fileName);

// The archive for `fileName` in `folder`: folder + "/" + zipArchiveFileName.
// Empty when no file is named.
QString zipArchivePath(const QString& folder, const QString& fileName);

} // namespace qel
