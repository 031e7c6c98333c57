#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One pass over a folder's entries, for folders of tens of thousands of ROMs:
// the entry types come from the directory read itself, so no entry is looked
// at twice and none is opened. Names compare without regard to case.
namespace qel::folderscan {

// The ordinary, not hidden files of `folder` (an existing folder's real path) whose names
// match one of the wildcard patterns, sorted without regard to case, exact
// spelling breaking ties. None when the folder cannot be read.
std::optional<QStringList> matchingFiles(const QString& folder, const QStringList& patterns);

// The subfolders of `folder` that are not hidden, sorted the same way; empty when it cannot be read.
QStringList subfolders(const QString& folder);

// For each of `names`, the name of the ordinary file in `folder` that it names
// without regard to case (an exact spelling first), or an empty text when
// there is none. The folder is read at most once, however many names.
QStringList findFiles(const QString& folder, const QStringList& names);

} // namespace qel::folderscan
