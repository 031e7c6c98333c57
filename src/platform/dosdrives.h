#pragma once

#include "platform/dosbox.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The drives a DOS program gets in DOSBox: C: is the program's folder, D: a folder of QEL's
// own in the temporary folder. On D: the game is a link under its short name, and its own
// files (save states, battery saves: the files beside it that share its stem) are copies
// under the same short stem, so that an emulator that renames its old state to a backup and
// writes a new one keeps both. After the run its files come home (planHomecoming); a record in
// the folder lets a later start bring them home when this QEL ended before it could.
namespace qel::dos {

// What the rules need to know of the game on drive D.
struct GameOnDrive {
    QString stem;      // the game's own stem ("Super Mario Land")
    QString shortStem; // its stem on drive D ("SUPE1K2Z")
    // Each file QEL put on drive D, by its name there, and the name it has beside the game.
    QHash<QString, QString> placed;
};

// A file the program left on drive D.
struct DriveEntry {
    QString path;   // below drive D, '/' between folders, as named there ("SNAP/SHOT1.BMP")
    bool unchanged; // the very file QEL put there, as it put it
};

enum class Fate { Stays, Home, Kept };

struct Homecoming {
    QString path; // on drive D
    Fate fate = Fate::Stays;
    QString besideGame; // Home: the path below the game's folder it goes to
    QString reason;     // Kept: why it cannot come home
};

// Where each file goes. One under the game's short stem that the program wrote, changed or
// made by a rename goes beside the game under the game's stem (a file QEL put there goes back
// to the name it came from); any other goes beside the game under its own path. Either only
// where `freePlace` finds room: the path below the game's folder to write, with the folders
// that are there already named as they are, or nothing when a file or link of that name (any
// case) or a link on the way is there. The file QEL put there is written back over its own
// name, which the program saw. After a run that filled its disk, nothing comes home.
QList<Homecoming> planHomecoming(const QList<DriveEntry>& entries, const GameOnDrive& game, bool diskWasFull,
                                 const std::function<std::optional<QString>(const QString&)>& freePlace);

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
    QByteArray m_record; // the record as sealed
    bool m_keep = false;
};

// Finds the drive folders of runs whose QEL ended before their files were home (killed,
// crashed, the machine stopped), leaving alone those of a QEL that still runs, and brings their
// files home. Returns what was done and what is kept where, in words for the user, once: a
// folder whose files cannot come home is not taken up again. Empty when there was none.
QString recoverLeftRuns();

} // namespace qel::dos
