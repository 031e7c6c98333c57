#pragma once

#include "files/namerules.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

// The program expects a file system that ignores letter case: these helpers
// find names without regard to case, preferring an exact match.
namespace qel::fs {

// True when `path` names an existing entry / an ordinary file (links followed), asked of the
// system with the name's exact bytes.
bool entryExists(const QString& path);
bool isFile(const QString& path);

// The existing path that `path` names: the text itself when it exists, otherwise each
// component looked up without regard to case (an exact spelling first, then the first of
// the other spellings in code-point order). Empty when there is none.
QString resolve(const QString& path);

// Where a file of that name lives or would be created: the folder part is
// resolved case-blind, the last name keeps its spelling unless an entry of
// another case already exists.
QString resolveForWrite(const QString& path);

// The existence test: `pathOrPattern` names at least one ordinary file (a
// wildcard may stand in its last component). Folders do not count, and a
// wildcard does not match hidden files.
bool exists(const QString& pathOrPattern);

// The first ordinary file that `pathOrPattern` names (among a wildcard's matches, the first in
// the order the file lists show), or an empty text.
QString firstFile(const QString& pathOrPattern);

// The same as an info. Its own questions (exists(), size()) go to the system through
// QFile::encodeName, which names another file for a name that is not UTF-8: ask fs::status
// of firstFile() instead.
QFileInfo firstMatch(const QString& pathOrPattern);

// The ordinary file that `path` names, found without regard to case and taken literally (`*` and
// `?` are letters of a name there), or an empty text when there is none.
QString existingFile(const QString& path);

// Names of the ordinary, not hidden files in `folder` that match the
// `;`-separated patterns, sorted without regard to case.
QStringList matchingFiles(const QString& folder, const QString& patternList);

} // namespace qel::fs
