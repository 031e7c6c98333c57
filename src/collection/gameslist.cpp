#include "collection/gameslist.h"

#include "files/appfolder.h"
#include "files/asciitext.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "files/replacementfile.h"
#include "services/messagebox.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace qel {

namespace {

const QString ListName = QStringLiteral("GAMES.LST");
const QString NewName = QStringLiteral("GAMES.NEW");
const QString InformationTitle = QStringLiteral("QEL (Information)");

// A text folded the way a case-blind comparison folds it, one code point at a time: comparing the
// folded texts gives the case-blind order without folding on every comparison.
QString foldedKey(QString key)
{
    // Simple case folding keeps every character in its plane, so the key has the text's length.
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

// The order of an ASCII line against the folded key of a line that is not: the ASCII line's
// folded key is its bytes in lower case. Zero when the two keys are the same.
int compareAsciiLineWithKey(QByteArrayView line, const QString& key)
{
    const qsizetype common = std::min(line.size(), key.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = char16_t(static_cast<unsigned char>(ascii::lower(line[i])));
        const char16_t y = key[i].unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return line.size() == key.size() ? 0 : line.size() < key.size() ? -1 : 1;
}

// The rows of the checklist, each naming its line, in the order of collection::itemLess with
// each text folded once, and without an item per line: only lines that are not plain ASCII are
// decoded, once each, into their folded key; the few lines whose keys tie are made items to
// compare whole.
std::vector<quint32> checklistOrder(const TextLineTable& table)
{
    std::vector<quint32> order(size_t(table.size()));
    std::vector<qint32> slot(order.size(), -1); // where the key of a line that is not ASCII is
    std::vector<QString> keys;
    // An ASCII line's first letters, folded once, decide nearly every comparison of two of them.
    std::vector<ascii::CaseBlindKey> asciiKeys(order.size());
    for (quint32 i = 0; i < quint32(order.size()); ++i) {
        order[i] = i;
        const QByteArrayView line = table.line(i);
        if (!ascii::isAscii(line)) {
            slot[i] = qint32(keys.size());
            keys.push_back(foldedKey(decodeUserText(line)));
        } else {
            asciiKeys[i] = ascii::caseBlindKey(line);
        }
    }
    const auto itemOf = [&](quint32 i) { return collection::makeItem(table.line(i).toByteArray()); };
    const auto less = [&](quint32 a, quint32 b) {
        const qint32 sa = slot[a];
        const qint32 sb = slot[b];
        if (sa < 0 && sb < 0) {
            if (!(asciiKeys[a] == asciiKeys[b]))
                return asciiKeys[a] < asciiKeys[b];
            return ascii::caseBlindLess(table.line(a), table.line(b));
        }
        int order = 0;
        if (sa >= 0 && sb >= 0)
            order = keys[size_t(sa)].compare(keys[size_t(sb)], Qt::CaseSensitive);
        else if (sa < 0)
            order = compareAsciiLineWithKey(table.line(a), keys[size_t(sb)]);
        else
            order = -compareAsciiLineWithKey(table.line(b), keys[size_t(sa)]);
        if (order != 0)
            return order < 0;
        return collection::itemLess(itemOf(a), itemOf(b));
    };
    // A list that QEL wrote itself is in this order already.
    if (!std::is_sorted(order.begin(), order.end(), less))
        std::stable_sort(order.begin(), order.end(), less);
    return order;
}

GamesList::UpdateResult failure(const QString& text)
{
    return {GamesList::UpdateResult::Outcome::Failed, text, MessageStyle::Critical,
            QString::fromLatin1(ErrorTitle)};
}

// Writes the whole file and waits until it is on disk, so that the rename
// that follows can never expose a partly written list. The file is named by
// its exact bytes: the application folder's name need not be UTF-8.
bool writeSynced(const QString& path, const QByteArray& content, QString* error)
{
    const QByteArray name = fs::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    // Devices that cannot sync (EINVAL) have nothing to flush.
    const bool written = fs::writeAll(fd, content) && (::fsync(fd) == 0 || errno == EINVAL);
    const int cause = errno;
    if (::close(fd) == 0 && written)
        return true;
    *error = qt_error_string(written ? errno : cause);
    // A torn GAMES.NEW is of no use to anybody.
    ::unlink(name.constData());
    return false;
}

// Makes the rename itself durable; the list is already replaced when this
// runs, so a failure here changes nothing the user could act on.
void syncFolder(const QString& folder)
{
    const int fd = ::open(fs::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

GamesList::GamesList(const QString& appFolder) : m_appFolder(appFolder) {}

GamesList::Fingerprint GamesList::fingerprintOf(QByteArrayView content)
{
    return {true, content.size(), qHashBits(content.data(), size_t(content.size()), 0)};
}

std::optional<GamesList::Fingerprint> GamesList::onDisk(QString* error) const
{
    const QString path = existingPath();
    if (path.isEmpty())
        return Fingerprint();
    QString cause;
    const std::optional<QByteArray> content = fs::readFile(path, &cause);
    if (!content) {
        *error = QStringLiteral("Could not read %1: %2").arg(path, cause);
        return std::nullopt;
    }
    return fingerprintOf(*content);
}

QString GamesList::existingPath() const
{
    return fs::firstFile(joinPath(m_appFolder, ListName));
}

GamesList::LoadResult GamesList::load() const
{
    const Lines lines = loadLines();
    LoadResult result;
    result.error = lines.error;
    result.items.reserve(qsizetype(lines.order.size()));
    for (const quint32 line : lines.order)
        result.items << collection::makeItem(lines.table.line(line).toByteArray());
    return result;
}

GamesList::Lines GamesList::loadLines() const
{
    Lines result;
    const QString path = existingPath();
    if (path.isEmpty())
        return result;
    QString error;
    std::optional<QByteArray> content = fs::readFile(path, &error);
    if (!content) {
        result.error = QStringLiteral("Could not read %1: %2").arg(path, error);
        return result;
    }
    result.read = fingerprintOf(*content);
    result.table = TextLineTable(std::move(*content));
    result.order = checklistOrder(result.table);
    return result;
}

GamesList::UpdateResult GamesList::update(const QList<CollectionItem>& items) const
{
    return replaceWith(collection::composeGamesList(items));
}

GamesList::UpdateResult GamesList::replaceWith(const QByteArray& composed) const
{
    const QString newPath = fs::resolveForWrite(joinPath(m_appFolder, NewName));
    QString error;
    if (!writeSynced(newPath, composed, &error))
        return failure(QStringLiteral("Could not write %1: %2").arg(newPath, error));

    const QString listPath = existingPath();
    if (listPath.isEmpty())
        return {UpdateResult::Outcome::KeptAsNew, QString(), 0, QString()};

    // A GAMES.LST that links to a list kept elsewhere stays a link.
    if (fs::isSymLink(listPath))
        return replaceLinkedList(listPath, newPath, composed);

    // rename() replaces the old list in one step: there is never a moment
    // without a GAMES.LST, and on failure the old one stays as it was.
    const QByteArray from = fs::encodeName(newPath);
    const QByteArray to = fs::encodeName(listPath);
    if (::rename(from.constData(), to.constData()) != 0) {
        const int cause = errno;
        return failure(QStringLiteral("Could not replace %1: %2").arg(listPath, qt_error_string(cause)));
    }
    syncFolder(fs::folderOf(listPath));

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
    syncFolder(fs::folderOf(list.targetPath()));
    // GAMES.NEW has been moved into place, as far as the user can tell.
    fs::removeFile(newPath);
    return replaced();
}

QString GamesList::notFoundMessage() const
{
    return collection::gamesListNotFoundMessage(m_appFolder);
}

} // namespace qel
