#pragma once

#include "files/nametable.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// One pass over a folder's entries, for folders of tens of thousands of ROMs:
// the entry types come from the directory read itself, so no entry is looked
// at twice and none is opened. Names compare without regard to case.
namespace qel::folderscan {

// One read of a folder: its subfolders and its ordinary files, hidden ones left out, each sorted.
struct FolderListing {
    NameTable folders;
    NameTable files;
};

// None when the folder cannot be read.
std::optional<FolderListing> readFolder(const QString& folder);

// The names of `files` that match one of the wildcard patterns, as indexes in their order.
QList<quint32> matchingIndexes(const NameTable& files, const QStringList& patterns);

// The ordinary, not hidden files of `folder` whose names match one of the patterns, held once.
std::optional<NameTable> matchingFileTable(const QString& folder, const QStringList& patterns);

// The ordinary, not hidden files of `folder` (an existing folder's real path) whose names
// match one of the wildcard patterns, sorted without regard to case, exact
// spelling breaking ties. None when the folder cannot be read.
std::optional<QStringList> matchingFiles(const QString& folder, const QStringList& patterns);

// For each of `names`, the name of the ordinary file in `folder` that it names
// without regard to case (an exact spelling first), or an empty text when
// there is none. The folder is read at most once, however many names.
QStringList findFiles(const QString& folder, const QStringList& names);

// The entries of one folder, read once, for writing many files into it: each name is looked up
// as fs::resolveForWrite looks it up (the exact spelling first, then any entry of another
// case), without reading the folder again per name. Names the caller creates are added.
class FolderNames {
public:
    // `folder` is an existing folder's real path.
    explicit FolderNames(const QString& folder);

    // The path of the entry `name` stands for, or the path `name` would be created under.
    QString pathForWrite(const QString& name) const;
    void add(const QString& name);

private:
    static QString key(const QString& name);

    QString m_prefix;
    QSet<QString> m_exact;
    QHash<QString, QString> m_folded; // the entry that stands for each case-folded name
};

} // namespace qel::folderscan
