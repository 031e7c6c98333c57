#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// Names held once, for folders of tens of thousands of entries: their bytes as the file system
// gave them, one after another in one buffer, sorted without regard to case with the exact
// spelling breaking ties, as the lists show them. A name costs its own bytes and eight more;
// its text is made when it is asked for.
class NameTable {
public:
    qsizetype size() const { return m_spans.size(); }
    bool isEmpty() const { return m_spans.isEmpty(); }
    QByteArrayView bytes(qsizetype index) const
    {
        const Span span = m_spans.at(index);
        return QByteArrayView(m_bytes).sliced(span.start, span.length);
    }
    // The name as text, as fs::decodeName gives it.
    QString at(qsizetype index) const;
    QStringList toList() const;

    // Room for names of this many bytes in all, so that the table fills without being copied.
    void reserve(qsizetype nameBytes);
    void append(const char* bytes, qsizetype length);
    // Takes the name added last back out.
    void removeLast();
    void sortCaseBlind();

private:
    struct Span {
        quint32 start;
        quint32 length;
    };
    QByteArray m_bytes;
    QList<Span> m_spans;
    bool m_ascii = true;
};

// One read of a folder: its subfolders and its ordinary files, hidden ones left out, each sorted.
struct FolderListing {
    NameTable folders;
    NameTable files;
};

// None when the folder cannot be read.
std::optional<FolderListing> readFolder(const QString& folder);

// A read of one folder started before it is needed, on a thread of its own, so that the folder
// the program will show first is read while the window is still being built.
namespace readahead {

// Starts reading `folder` (an absolute path, found without regard to case) unless it is empty.
void start(const QString& folder);

// What the read started for `folder` (the real path the folder list shows) found, once the read
// has ended; none when no read of that folder was started, or when the folder may have changed
// since. Its entries' change time tells: it must be the same as before the read, and older than
// the read by more than the clock's step, so that a change made during the read shows.
// A read of another folder is kept for the folder it read.
std::optional<FolderListing> take(const QString& folder);

// Lets go of what was read and not taken.
void drop();

} // namespace readahead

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
