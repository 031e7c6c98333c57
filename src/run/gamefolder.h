#pragma once

#include "run/homecoming.h"

#include <QString>

#include <optional>

// The folder of a DOS run's game, as its files come home to it. Others may write that folder (a
// family share, a sticky folder) while the game runs, so it is opened once, checked against
// what it was when the run began, and every name below it is looked up and written relative to
// the opened folder: nothing that appeared since (a link, a swapped folder, another user's
// file) is followed or written through.
namespace qel::dos {

// The object at `path`; with `followLink` the one a link leads to. Null when there is none.
ObjectId objectIdOf(const QString& path, bool followLink);

// What stood under a name beside the game when the run began: the entry itself and, for the
// user's own link, the file it led to.
struct BesideEntry {
    ObjectId entry;
    bool isLink = false;
    ObjectId target;

    bool operator==(const BesideEntry&) const = default;
};

// The entry of this user's own at `path` (a regular file, or a link to one), as a placed file
// records it; nothing for another user's or any other kind of entry.
std::optional<BesideEntry> ownEntryAt(const QString& path);

class GameFolder {
public:
    enum class State {
        Open,
        Away,   // nothing stands at the path (a stick not plugged in, a share not mounted)
        Changed // another folder, or no folder, stands there now
    };

    // Opens the folder at `path` (the user's own links on the way are followed); `expected` is
    // what it was when the run began, null when that is not known.
    GameFolder(const QString& path, ObjectId expected);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    State state() const { return m_state; }
    QString path() const { return m_path; }

    // Where a new file of that path below the folder can go: the folders already there as they
    // are named (of several spellings, the one fs::spellingsOf puts first), the rest as given.
    // Nothing when an entry of the file's name is there (any case), or a link or a file stands
    // where a folder is wanted.
    std::optional<QString> freePlace(const QString& relative) const;

    // Writes a new file at `relative` with the bytes and permissions of `source`, making the
    // folders on the way; never over anything that is there, durably. False with errno set.
    bool writeNew(const QString& source, const QString& relative) const;

    // Replaces the file at `relative` with `source`, atomically and durably, when it is still
    // the entry the run began with (`expected`), or, with none, this user's own regular file or
    // own link to one. A link stays a link: the file it leads to is replaced. False with errno
    // set (ESTALE when something else stands there now).
    bool replace(const QString& source, const QString& relative,
                 const std::optional<BesideEntry>& expected) const;

private:
    // The folder below this one that holds `relative`'s last name, opened without following a
    // link; -1 with errno set. With `make`, missing folders are made.
    int openParent(const QString& relative, bool make) const;

    QString m_path;
    int m_fd = -1;
    State m_state = State::Away;
};

} // namespace qel::dos
