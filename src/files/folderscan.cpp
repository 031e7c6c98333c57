#include "files/folderscan.h"

#include "files/asciitext.h"
#include "files/filenames.h"
#include "files/namerules.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace qel::folderscan {

namespace {

enum class Kind { File, Folder, Other };

// The kind of an entry, from the directory read when the file system tells it;
// links and file systems that leave the type open are asked once.
Kind kindOf(DIR* dir, const dirent* entry)
{
    switch (entry->d_type) {
    case DT_REG:
        return Kind::File;
    case DT_DIR:
        return Kind::Folder;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0)
            return Kind::Other;
        return S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
    }
    default:
        return Kind::Other;
    }
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// ASCII names fold letter by letter, whatever the locale says.
bool sameAsciiName(const QByteArray& a, const char* b, std::size_t length)
{
    if (std::size_t(a.size()) != length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (ascii::lower(a[qsizetype(i)]) != ascii::lower(b[i]))
            return false;
    return true;
}

// Calls `visit(dir, entry)` for each entry but "." and ".."; false when the
// folder cannot be opened.
template <typename Visit> bool forEachEntry(const QString& folder, Visit visit)
{
    DIR* dir = opendir(fs::encodeName(folder).constData());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir))
        if (!isDotOrDotDot(entry->d_name))
            visit(dir, entry);
    closedir(dir);
    return true;
}

bool isAsciiText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether a name of `files` matches one of the patterns. A plain ASCII name is widened into
// `scratch`, whose room is kept from name to name, rather than into a text of its own.
bool matches(const NameTable& files, qsizetype index, const QStringList& patterns, QString& scratch)
{
    const QByteArrayView bytes = files.bytes(index);
    if (ascii::isAscii(bytes)) {
        scratch.resize(bytes.size());
        QChar* out = scratch.data();
        for (const char c : bytes)
            *out++ = QLatin1Char(c);
    } else {
        scratch = files.at(index);
    }
    return fs::matchesAnyPattern(scratch, patterns);
}

// Calls `visit(dir, entry)` for each entry that is not hidden; false when the folder cannot be
// read. Hidden entries (".name", ".config") are left out, as a list shows them nowhere else: a
// ROM folder copied from a Mac holds a "._name" twin of every ROM.
template <typename Visit> bool forEachShownEntry(const QString& folder, Visit visit)
{
    return forEachEntry(folder, [&](DIR* dir, const dirent* entry) {
        if (entry->d_name[0] != '.')
            visit(dir, entry);
    });
}

// The room to make for the names of a folder, from the size the file system gives the folder
// itself (its entries' records, a little more than their names on most file systems). A table that
// grows by copying leaves the process the pages of every copy; room never filled is never touched,
// and sortCaseBlind() gives it back.
qsizetype nameRoom(const QString& folder)
{
    constexpr qsizetype Most = qsizetype(64) << 20;
    struct stat info {};
    if (::stat(fs::encodeName(folder).constData(), &info) != 0)
        return 0;
    return std::min(qsizetype(info.st_size), Most);
}

void appendEntry(NameTable& table, const dirent* entry)
{
    table.append(entry->d_name, qsizetype(std::strlen(entry->d_name)));
}

} // namespace

std::optional<FolderListing> readFolder(const QString& folder)
{
    FolderListing listing;
    listing.files.reserve(nameRoom(folder));
    const bool read = forEachShownEntry(folder, [&listing](DIR* dir, const dirent* entry) {
        const Kind kind = kindOf(dir, entry);
        if (kind != Kind::Other)
            appendEntry(kind == Kind::File ? listing.files : listing.folders, entry);
    });
    if (!read)
        return std::nullopt;
    listing.folders.sortCaseBlind();
    listing.files.sortCaseBlind();
    return listing;
}

QList<quint32> matchingIndexes(const NameTable& files, const QStringList& patterns)
{
    QList<quint32> indexes;
    QString scratch;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (matches(files, i, patterns, scratch))
            indexes.append(quint32(i));
    return indexes;
}

std::optional<NameTable> matchingFileTable(const QString& folder, const QStringList& patterns)
{
    NameTable files;
    files.reserve(nameRoom(folder));
    QString scratch;
    const bool read = forEachShownEntry(folder, [&](DIR* dir, const dirent* entry) {
        if (kindOf(dir, entry) != Kind::File)
            return;
        appendEntry(files, entry);
        if (!matches(files, files.size() - 1, patterns, scratch))
            files.removeLast();
    });
    if (!read)
        return std::nullopt;
    files.sortCaseBlind();
    return files;
}

std::optional<QStringList> matchingFiles(const QString& folder, const QStringList& patterns)
{
    const std::optional<NameTable> files = matchingFileTable(folder, patterns);
    if (!files)
        return std::nullopt;
    return files->toList();
}

QStringList findFiles(const QString& folder, const QStringList& names)
{
    QStringList found(names.size());
    if (folder.isEmpty())
        return found;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    struct Wanted {
        qsizetype index;
        QByteArray encoded;
        bool ascii;
    };
    std::vector<Wanted> missing;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            continue;
        struct stat st {};
        if (stat(fs::encodeName(prefix + name).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            found[i] = name;
            continue;
        }
        const QByteArray encoded = fs::encodeName(name);
        missing.push_back({i, encoded, ascii::isAscii(encoded)});
    }
    if (missing.empty())
        return found;
    forEachEntry(folder, [&](DIR* dir, const dirent* entry) {
        const std::size_t length = std::strlen(entry->d_name);
        const bool plain = ascii::isAscii(QByteArrayView(entry->d_name, qsizetype(length)));
        QString decoded;
        for (Wanted& wanted : missing) {
            if (!found[wanted.index].isEmpty())
                continue;
            bool same = false;
            if (plain && wanted.ascii) {
                same = sameAsciiName(wanted.encoded, entry->d_name, length);
            } else {
                if (decoded.isNull())
                    decoded = fs::decodeName(entry->d_name, qsizetype(std::strlen(entry->d_name)));
                same = fs::sameName(decoded, names[wanted.index]);
            }
            if (same && kindOf(dir, entry) == Kind::File)
                found[wanted.index] =
                    decoded.isNull() ? fs::decodeName(entry->d_name, qsizetype(std::strlen(entry->d_name)))
                                     : decoded;
        }
    });
    return found;
}

FolderNames::FolderNames(const QString& folder)
    : m_prefix(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
    forEachEntry(folder, [this](DIR*, const dirent* entry) {
        add(fs::decodeName(entry->d_name, qsizetype(std::strlen(entry->d_name))));
    });
}

QString FolderNames::key(const QString& name)
{
    if (!isAsciiText(name))
        return name.toCaseFolded();
    QString folded = name;
    for (QChar& c : folded)
        c = QChar(ascii::lower(char(c.unicode())));
    return folded;
}

void FolderNames::add(const QString& name)
{
    m_exact.insert(name);
    // Among names alike but for case the first in code-point order stands for them all, as in
    // the case-blind lookup, whatever order the folder is read in.
    const QString folded = key(name);
    const auto known = m_folded.find(folded);
    if (known == m_folded.end())
        m_folded.insert(folded, name);
    else if (name < *known)
        *known = name;
}

QString FolderNames::pathForWrite(const QString& name) const
{
    if (m_exact.contains(name))
        return m_prefix + name;
    const auto found = m_folded.constFind(key(name));
    return m_prefix + (found == m_folded.cend() ? name : *found);
}

} // namespace qel::folderscan
