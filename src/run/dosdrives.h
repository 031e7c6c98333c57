#pragma once

#include "run/dosbox.h"
#include "run/dosrecord.h"
#include "run/homecoming.h"

#include <QString>
#include <QStringList>

// The drives a DOS program gets in DOSBox: C: is the program's folder, D: a folder of QEL's
// own in the user's own state folder. On D: the game is a link under its short name, and its
// own files (save states, battery saves: the files beside it that share its stem, and a folder
// of its stem's name) are copies under the same short stem, so that an emulator that renames
// its old state to a backup and writes a new one keeps both. After the run its files come home
// (planHomecoming); a locked record in the folder lets a later start bring them home when both
// this QEL and its DOSBox have ended before they were.
namespace qel::dos {

// The folder the drive folders are made in: `$XDG_STATE_HOME/QEL` (by default
// `~/.local/state/QEL`), the user's own (0700), never a shared or boot-cleared one; made when
// missing. Empty, with the reason in `problem`, when it cannot be used.
QString drivesFolder(QString* problem = nullptr);

// What became of a run's files.
struct RunOutcome {
    QStringList home;        // the paths beside the game written
    QStringList kept;        // "<path kept>: <reason>"
    bool folderAway = false; // the game's folder was not there: nothing was done
};

// Brings the files of the run in `root` home by the rules, removes those that came home from
// drive D, and moves those that cannot into the run's Kept folder under their own names. The
// record's lock is held by the caller.
RunOutcome bringRunHome(const QString& root, const RunRecord& record);

// The drives of one run. The folder goes with the object once its files are home; a folder
// with files that could not come home is kept and named.
class Drives {
public:
    explicit Drives(const QString& programFolder);
    ~Drives();
    Drives(const Drives&) = delete;
    Drives& operator=(const Drives&) = delete;

    // Why the drives cannot be used; empty when they can.
    QString problem() const { return m_problem; }
    QString driveC() const;
    QString driveD() const;

    // The open record whose lock keeps the run live: DOSBox inherits it, so that the run stays
    // live while DOSBox runs, also when this QEL has ended.
    int lockDescriptor() const { return m_lock.descriptor(); }

    // Puts the game on drive D under `name` with its own files, and returns its DOS path
    // ("D:\TETRIS.GB"). A game whose short stem another file of its folder shares, or whose
    // files the drive's disk has no room for, is a problem.
    QString addGame(const QString& gamePath, const GameName& name);

    // Makes drive D the folder itself and returns its DOS path ("D:\").
    QString addFolder(const QString& folder);

    // Notes what is on drive D now and writes the record by which a later start finds the run:
    // called just before DOSBox starts. False, with a problem, when the record cannot be written.
    bool seal();

    // Brings home what the program left on drive D. Returns what could not come home, where it
    // is kept and why, in words for the user; empty when everything is home.
    QString bringHome();

private:
    QString m_root;
    QString m_problem;
    QString m_gameFolder;
    GameOnDrive m_game;
    RecordLock m_lock;
    std::optional<RunRecord> m_record; // as sealed
    bool m_keep = false;
};

} // namespace qel::dos
