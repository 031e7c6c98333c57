#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The rules of a game's files on drive D: which go along to the drive, and how the files a DOS
// program left there come home beside the game. Pure: what is on the disks reaches them as values.
namespace qel::dos {

// Which object of the file system an entry is: the same while it is renamed, another when
// something else is put in its place.
struct ObjectId {
    quint64 device = 0;
    quint64 inode = 0;

    bool isNull() const { return device == 0 && inode == 0; }
    bool operator==(const ObjectId&) const = default;
};

// What the rules need to know of the game on drive D.
struct GameOnDrive {
    QString stem;      // the game's own stem ("Super Mario Land")
    QString shortStem; // its stem on drive D ("SUPE1K2Z")
    // Each file QEL put on drive D, by its path there, and the path it has below the game's
    // folder ("SUPE1K2Z/STATE.1" and "Super Mario Land/STATE.1" for a file of the game's own
    // folder).
    QHash<QString, QString> placed;
};

// An entry of the game's folder, as the choice of what goes along reads it.
struct Neighbour {
    QString name;
    bool isFolder = false; // a folder itself, never a link to one
    bool isOwn = false;    // the user's own: a regular file or a link to one, or a folder
    qint64 size = 0;
};

struct GoingAlong {
    QHash<QString, QString> files; // by the path on drive D, the name beside the game
    QString ownFolder;             // the game's own folder beside it, empty for none
    QString twin;                  // a neighbour whose stem would have the game's short stem
    qint64 bytes = 0;              // of the files
};

// What goes along with the game `gameName` to drive D: the user's own files beside it that
// share its stem (any case, an extension of at most three characters), each under the short
// stem, the first of a name on the drive winning; and the user's own folder of the game's stem
// (an emulator's state folder). Another user's file is none of the game's own; no folder makes
// two games alike, but a neighbour file whose stem would get the game's short stem is a twin.
GoingAlong whatGoesAlong(const QString& gameName, const GameOnDrive& game,
                         const QList<Neighbour>& neighbours);

// A file the program left on drive D.
struct DriveEntry {
    QString path;           // below drive D, '/' between folders, as named there ("SNAP/SHOT1.BMP")
    bool unchanged;         // the very file QEL put there, as it put it
    qint64 size = 0;        // its size now
    qint64 placedSize = -1; // the size of the file QEL put there, -1 for a new one
};

enum class Fate { Stays, Home, Kept };

struct Homecoming {
    QString path; // on drive D
    Fate fate = Fate::Stays;
    QString besideGame; // Home and Kept: the path below the game's folder it goes or belongs to
    QString reason;     // Kept: why it cannot come home
};

// The size of the blocks a write cut short by a full disk stops at.
inline constexpr qint64 kCutWriteBlock = 4096;

// Where each file goes. One under the game's short stem that the program wrote, changed or
// made by a rename goes beside the game under the game's stem, and so does one in a folder of
// the short stem's name (a file QEL put there goes back to the name it came from); any other goes
// beside the game under its own path. Either only where `freePlace` finds room: the path below
// the game's folder to write, with the folders that are there already named as they are, or
// nothing when a file or link of that name (any case) or a link on the way is there. The file
// QEL put there is written back over its own name, which the program saw. After a run that
// filled its disk, nothing comes home; a file of the game's own that came back empty, or shorter
// than it was and ending on a block as a write cut short by a full disk does, is kept aside,
// since it may be a save the disk cut short (also when the disk had room again by the end).
QList<Homecoming> planHomecoming(const QList<DriveEntry>& entries, const GameOnDrive& game, bool diskWasFull,
                                 const std::function<std::optional<QString>(const QString&)>& freePlace);

// The path below the game's folder that a path on drive D stands for: its first name, when it is
// the game's short stem (with or without an extension), becomes the game's own stem.
QString besideGamePath(const QString& onDrive, const GameOnDrive& game);

// True for a path below a folder that stays below it: names between '/' that are neither empty,
// "." nor "..".
bool isPathBelow(const QString& path);

} // namespace qel::dos
