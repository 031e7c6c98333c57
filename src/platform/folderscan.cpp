#include "platform/folderscan.h"

#include "platform/filenames.h"
#include "platform/filesystem.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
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

bool isAscii(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// ASCII names fold letter by letter, whatever the locale says.
bool sameAsciiName(const QByteArray& a, const char* b, std::size_t length)
{
    if (std::size_t(a.size()) != length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (asciiLower(a[qsizetype(i)]) != asciiLower(b[i]))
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

// Sorts by the case-folded name, computed once per name rather than once per comparison;
// the exact spelling breaks ties.
void sortCaseBlind(QStringList& names)
{
    if (std::all_of(names.cbegin(), names.cend(), isAsciiText)) {
        // Plain ASCII names, by far the usual case, fold letter by letter into short byte keys
        // that compare in the same order as the folded UTF-16 texts, only much faster.
        struct Keyed {
            std::string key;
            qsizetype index;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(std::size_t(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i) {
            std::string key(std::size_t(names[i].size()), '\0');
            std::transform(names[i].begin(), names[i].end(), key.begin(),
                           [](QChar c) { return asciiLower(char(c.unicode())); });
            keyed.push_back({std::move(key), i});
        }
        std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
            if (const int order = a.key.compare(b.key); order != 0)
                return order < 0;
            return names[a.index] < names[b.index];
        });
        QStringList sorted;
        sorted.reserve(names.size());
        for (const Keyed& k : keyed)
            sorted.append(std::move(names[k.index]));
        names = std::move(sorted);
        return;
    }
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (QString& name : names)
        keyed.emplace_back(name.toCaseFolded(), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed)
        names.append(std::move(name));
}

} // namespace

std::optional<QStringList> matchingFiles(const QString& folder, const QStringList& patterns)
{
    QStringList names;
    const bool read = forEachEntry(folder, [&](DIR* dir, const dirent* entry) {
        // Hidden files (".name") are left out, as a file list shows them nowhere else: a ROM
        // folder copied from a Mac holds a "._name" twin of every ROM.
        if (entry->d_name[0] == '.' || kindOf(dir, entry) != Kind::File)
            return;
        QString name = fs::decodeName(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (fs::matchesAnyPattern(name, patterns))
            names.append(std::move(name));
    });
    if (!read)
        return std::nullopt;
    sortCaseBlind(names);
    return names;
}

QStringList subfolders(const QString& folder)
{
    QStringList names;
    forEachEntry(folder, [&](DIR* dir, const dirent* entry) {
        // Hidden folders (".config", ".cache") stay out, as hidden files do.
        if (entry->d_name[0] != '.' && kindOf(dir, entry) == Kind::Folder)
            names.append(fs::decodeName(entry->d_name, qsizetype(std::strlen(entry->d_name))));
    });
    sortCaseBlind(names);
    return names;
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
        missing.push_back({i, encoded, isAscii(encoded.constData(), std::size_t(encoded.size()))});
    }
    if (missing.empty())
        return found;
    forEachEntry(folder, [&](DIR* dir, const dirent* entry) {
        const std::size_t length = std::strlen(entry->d_name);
        const bool ascii = isAscii(entry->d_name, length);
        QString decoded;
        for (Wanted& wanted : missing) {
            if (!found[wanted.index].isEmpty())
                continue;
            bool same = false;
            if (ascii && wanted.ascii) {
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
        c = QChar(asciiLower(char(c.unicode())));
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
