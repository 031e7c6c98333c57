#pragma once

#include "run/gamefolder.h"
#include "run/homecoming.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The record a DOS run leaves in its drive folder, by which a later start finds the run and
// brings its files home, and the lock that tells a live run from one whose QEL and DOSBox have
// both ended.
namespace qel::dos {

// What tells the file QEL put on drive D from one the program wrote: a file written, replaced
// or renamed into its place differs in one of these.
struct Stamp {
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const Stamp&) const = default;
};

// The regular file at `path` as it is now, never through a link; nothing for anything else.
std::optional<Stamp> stampOf(const QString& path);

struct RunRecord {
    // Records of the first form named their QEL by its process (`owner`), not by a lock, and
    // knew nothing of what stood beside the game.
    int form = 2;
    QByteArray owner; // "<pid> <start time>", first form only
    QString gameFolder;
    ObjectId folder; // the game folder as it was, null in the first form
    GameOnDrive game;
    QHash<QString, Stamp> stamps;       // of the files placed, by their names on drive D
    QHash<QString, BesideEntry> beside; // of the files placed, by their names on drive D
};

QByteArray recordText(const RunRecord& record);

// The record, or nothing for a text that is no record, or one whose names could lead out of the
// game's folder (a name holding "..", an absolute path).
std::optional<RunRecord> recordFrom(const QByteArray& text);

// What a run folder keeps when files of the run could not come home: each under its path below
// the game's folder, in the run folder's Kept folder, with why it is kept.
struct KeptRecord {
    QString gameFolder;
    ObjectId folder;
    QString stem;                    // the game's own stem
    QHash<QString, QString> reasons; // by the path below the game's folder
};

QByteArray keptText(const KeptRecord& record);
std::optional<KeptRecord> keptFrom(const QByteArray& text);

// True while the process that wrote a record of the first form still runs.
bool ownerStillRuns(const QByteArray& owner);

// An open record file and the lock on it. The lock lives as long as any process holds the
// descriptor (it belongs to the open file, not to a process), so the DOSBox child that inherits
// it keeps the run live when QEL has ended; it is not taken while another holds it.
class RecordLock {
public:
    RecordLock() = default;
    ~RecordLock();
    RecordLock(RecordLock&& other) noexcept;
    RecordLock& operator=(RecordLock&& other) noexcept;
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Makes the record file `name` in the open folder `folderFd` and locks it.
    static RecordLock create(int folderFd, const QByteArray& name);
    // Opens and locks the record file, when it is a small regular file (never a link, a pipe or
    // a device) and no other holds its lock; errno is EAGAIN when one does.
    static RecordLock take(int folderFd, const QByteArray& name);

    bool isHeld() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // The whole file, read through the lock.
    std::optional<QByteArray> read() const;
    // Writes the file anew, durably.
    bool write(const QByteArray& text);

private:
    explicit RecordLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace qel::dos
