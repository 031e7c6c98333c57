#include "collection/gameslist.h"

#include "platform/appfolder.h"
#include "platform/filesystem.h"
#include "platform/messagebox.h"
#include "platform/replacementfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace qel {

namespace {

const QString ListName = QStringLiteral("GAMES.LST");
const QString NewName = QStringLiteral("GAMES.NEW");
const QString ErrorTitle = QStringLiteral("QEL (Error)");
const QString InformationTitle = QStringLiteral("QEL (Information)");

// A text folded the way a case-blind comparison folds it, one code point at a time: comparing the
// folded texts gives the case-blind order without folding on every comparison.
QString foldedKey(const QString& text)
{
    // Simple case folding keeps every character in its plane, so the key has the text's length.
    QString key = text;
    QChar* const end = key.data() + key.size();
    for (QChar* p = key.data(); p != end; ++p) {
        if (p->isHighSurrogate() && p + 1 != end && p[1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(p[0], p[1]));
            p[0] = QChar(QChar::highSurrogate(folded));
            p[1] = QChar(QChar::lowSurrogate(folded));
            ++p;
        } else if (p->unicode() < 0x80) {
            // ASCII folds to lower case; no need for Unicode's tables.
            if (p->unicode() >= 'A' && p->unicode() <= 'Z')
                *p = QChar(p->unicode() | 0x20);
        } else {
            *p = p->toCaseFolded();
        }
    }
    return key;
}

// The checklist's order (collection::itemLess) for a whole list, with each text folded once.
QList<CollectionItem> sortedByFoldedText(QList<CollectionItem> items)
{
    struct Keyed {
        QString folded;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed.push_back({foldedKey(items[i].text), i});
    const auto less = [&items](const Keyed& a, const Keyed& b) {
        if (a.folded != b.folded)
            return a.folded < b.folded;
        return collection::itemLess(items[a.index], items[b.index]);
    };
    // A list that QEL wrote itself is in this order already.
    if (std::is_sorted(keyed.begin(), keyed.end(), less))
        return items;
    std::stable_sort(keyed.begin(), keyed.end(), less);
    QList<CollectionItem> sorted;
    sorted.reserve(items.size());
    for (const Keyed& k : keyed)
        sorted << std::move(items[k.index]);
    return sorted;
}

GamesList::UpdateResult failure(const QString& text)
{
    return {GamesList::UpdateResult::Outcome::Failed, text, MessageStyle::Critical, ErrorTitle};
}

// Writes the whole file and waits until it is on disk, so that the rename
// that follows can never expose a partly written list.
bool writeSynced(const QString& path, const QByteArray& content, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    QString cause;
    if (file.write(content) != content.size() || !file.flush()) {
        cause = file.errorString();
    } else if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        // Devices that cannot sync (EINVAL) have nothing to flush.
        cause = qt_error_string(errno);
    }
    if (!cause.isEmpty()) {
        *error = cause;
        file.close();
        // A torn GAMES.NEW is of no use to anybody.
        file.remove();
        return false;
    }
    file.close();
    return true;
}

// Makes the rename itself durable; the list is already replaced when this
// runs, so a failure here changes nothing the user could act on.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

GamesList::GamesList(const QString& appFolder) : m_appFolder(appFolder) {}

QString GamesList::existingPath() const
{
    const QFileInfo found = fs::firstMatch(joinPath(m_appFolder, ListName));
    return found.exists() ? found.filePath() : QString();
}

GamesList::LoadResult GamesList::load() const
{
    LoadResult result;
    const QString path = existingPath();
    if (path.isEmpty())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return result;
    }
    const QList<QByteArray> lines = collection::splitLines(content);
    result.items.reserve(lines.size());
    for (const QByteArray& line : lines)
        result.items << collection::makeItem(line);
    result.items = sortedByFoldedText(std::move(result.items));
    return result;
}

GamesList::UpdateResult GamesList::update(const QList<CollectionItem>& items) const
{
    const QString newPath = fs::resolveForWrite(joinPath(m_appFolder, NewName));
    const QByteArray content = collection::composeGamesList(items);
    QString error;
    if (!writeSynced(newPath, content, &error))
        return failure(QStringLiteral("Could not write %1: %2").arg(newPath, error));

    const QString listPath = existingPath();
    if (listPath.isEmpty())
        return {UpdateResult::Outcome::KeptAsNew, QString(), 0, QString()};

    // A GAMES.LST that links to a list kept elsewhere stays a link.
    if (QFileInfo(listPath).isSymLink())
        return replaceLinkedList(listPath, newPath, content);

    // rename() replaces the old list in one step: there is never a moment
    // without a GAMES.LST, and on failure the old one stays as it was.
    const QByteArray from = QFile::encodeName(newPath);
    const QByteArray to = QFile::encodeName(listPath);
    if (::rename(from.constData(), to.constData()) != 0) {
        const int cause = errno;
        return failure(QStringLiteral("Could not replace %1: %2").arg(listPath, qt_error_string(cause)));
    }
    syncFolder(QFileInfo(listPath).absolutePath());

    return replaced();
}

GamesList::UpdateResult GamesList::replaced() const
{
    return {UpdateResult::Outcome::Replaced, collection::gamesListUpdatedMessage(m_appFolder),
            MessageStyle::Information, InformationTitle};
}

GamesList::UpdateResult GamesList::replaceLinkedList(const QString& listPath, const QString& newPath,
                                                     const QByteArray& content) const
{
    // The list the link names may live on another file system, so GAMES.NEW
    // cannot be renamed onto it: the same bytes replace it in its own folder.
    ReplacementFile list(listPath, ReplacementFile::Links::Follow);
    if (!list.open() || !list.write(content) || !list.sync() || !list.commit())
        return failure(
            QStringLiteral("Could not replace %1: %2").arg(list.targetPath(), qt_error_string(list.error())));
    syncFolder(QFileInfo(list.targetPath()).absolutePath());
    // GAMES.NEW has been moved into place, as far as the user can tell.
    QFile::remove(newPath);
    return replaced();
}

QString GamesList::notFoundMessage() const
{
    return collection::gamesListNotFoundMessage(m_appFolder);
}

} // namespace qel
