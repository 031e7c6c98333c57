/*
 * Implements the pure rules of a DOS run's drive D: which of the user's files beside a game go
 * along to the drive, how a drive path maps back to a path below the game's folder, and what fate
 * each file the program left there meets. whatGoesAlong and planHomecoming both map names through
 * the game's short stem. planHomecoming calls besideGamePath for files QEL did not place and asks
 * the caller's freePlace callback for room, so nothing here touches a disk.
 */
#include "run/homecoming.h"

#include "files/filesystem.h"
#include "run/dosbox.h"

namespace qel::dos {

namespace {

// A state of the game's own that a full disk may have cut short: empty, or shorter than the one
// QEL put there and ending on a block, where such a write stops.
bool mayBeCutShort(const DriveEntry& entry)
{
    // A new file (placedSize -1) or one QEL placed empty is never suspected, since nothing was
    // there to cut short.
    if (entry.placedSize <= 0)
        return false;
    // With 4096-byte blocks and a placed size of 10000, a size of 8192 is suspect, while 8193 or
    // 10000 are not; an empty file always is.
    return entry.size == 0 || (entry.size < entry.placedSize && entry.size % kCutWriteBlock == 0);
}

} // namespace

bool isPathBelow(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Splitting "a//b", "a/" or "/a" yields an empty name, so doubled, trailing and leading
    // slashes are refused along with "." and "..".
    for (const QString& name : path.split(QLatin1Char('/'))) {
        if (name.isEmpty() || name == u"." || name == u"..")
            return false;
    }
    return true;
}

QString besideGamePath(const QString& onDrive, const GameOnDrive& game)
{
    const qsizetype slash = onDrive.indexOf(QLatin1Char('/'));
    const QString first = slash < 0 ? onDrive : onDrive.left(slash);
    const QString rest = slash < 0 ? QString() : onDrive.mid(slash);
    // A folder's name is all stem; a file's keeps its extension.
    const NameParts parts = slash < 0 ? partsOf(first) : NameParts{first, QString()};
    // For "SUPE1K2Z.SAV" the stem SUPE1K2Z matches and gives "Super Mario Land.SAV"; for
    // "SUPE1K2Z/STATE.1" the folder name is matched whole and the rest keeps its slash, giving
    // "Super Mario Land/STATE.1"; any other path is returned as it is.
    if (!fs::sameName(parts.stem, game.shortStem))
        return onDrive;
    return game.stem + parts.extension + rest;
}

GoingAlong whatGoesAlong(const QString& gameName, const GameOnDrive& game, const QList<Neighbour>& neighbours)
{
    GoingAlong along;
    for (const Neighbour& neighbour : neighbours) {
        if (neighbour.name == gameName)
            continue;
        if (neighbour.isFolder) {
            // Only the first own folder of the game's stem counts, and a link to a folder never
            // has isFolder set, so it is never taken.
            if (neighbour.isOwn && along.ownFolder.isEmpty() && fs::sameName(neighbour.name, game.stem))
                along.ownFolder = neighbour.name;
            continue;
        }
        const NameParts parts = partsOf(neighbour.name);
        if (!fs::sameName(parts.stem, game.stem)) {
            // A file of another stem that would shorten to the game's short stem is only recorded,
            // the first one, as a twin; it does not go along.
            if (along.twin.isEmpty() && shortStem(parts.stem) == game.shortStem)
                along.twin = neighbour.name;
            continue;
        }
        const QString onDrive = shortName(game.stem + parts.extension);
        // The extension includes its dot, so more than 4 characters means more than three letters;
        // the first neighbour mapping to a drive name wins, and a name QEL placed keeps the placed
        // file.
        if (parts.extension.size() > 4 || !neighbour.isOwn || along.files.contains(onDrive) ||
            game.placed.contains(onDrive))
            continue;
        along.files.insert(onDrive, neighbour.name);
        along.bytes += neighbour.size;
    }
    return along;
}

QList<Homecoming> planHomecoming(const QList<DriveEntry>& entries, const GameOnDrive& game, bool diskWasFull,
                                 const std::function<std::optional<QString>(const QString&)>& freePlace)
{
    QList<Homecoming> plan;
    for (const DriveEntry& entry : entries) {
        // Each entry yields exactly one step, in the entries' order; an unchanged file stays on
        // the drive.
        Homecoming step{entry.path, Fate::Stays, QString(), QString()};
        if (entry.unchanged) {
            plan << step;
            continue;
        }
        const auto own = game.placed.constFind(entry.path);
        // A file QEL placed goes back to the name it came from; any other is mapped through the
        // short stem.
        step.besideGame = own != game.placed.cend() ? *own : besideGamePath(entry.path, game);
        // A full disk overrides every other case, including files QEL placed.
        if (diskWasFull) {
            step.fate = Fate::Kept;
            step.reason = QStringLiteral("the drive's disk was full while the program ran, so the file may "
                                         "be cut short");
        } else if (own != game.placed.cend() && mayBeCutShort(entry)) {
            step.fate = Fate::Kept;
            step.reason = QStringLiteral("it came back with %1 bytes where the one beside the game has %2, "
                                         "as a save cut short by a full disk does")
                              .arg(entry.size)
                              .arg(entry.placedSize);
        } else if (own != game.placed.cend()) {
            // A placed file goes back over its own name without asking freePlace, since the
            // program saw that name.
            step.fate = Fate::Home;
        } else if (const std::optional<QString> place = freePlace(step.besideGame)) {
            step.fate = Fate::Home;
            // freePlace may respell the folders on the way to match those already there, so its
            // answer replaces the mapped path.
            step.besideGame = *place;
        } else {
            step.fate = Fate::Kept;
            step.reason = QStringLiteral("%1 is already beside the game").arg(step.besideGame);
        }
        plan << step;
    }
    return plan;
}

} // namespace qel::dos
