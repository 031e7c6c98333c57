#pragma once

#include <QString>
#include <QStringList>

// A DOS program runs in DOSBox, which QEL starts itself: the program's folder becomes drive
// C: and the current folder, and a folder of QEL's own becomes drive D:, in which the game
// has a short name (a link to the game) that DOS can open. DOSBox shows long names through
// aliases numbered in the order it reads a folder, so a game's alias changes with its
// neighbours; in a folder that holds only the game and its own files, the name is exact.
namespace qel::dos {

// DOS's limit on a command tail, the blank before the first word included.
inline constexpr int kTailLimit = 126;

// True when `name` is a name DOS opens as it stands: at most eight characters, then at most
// a dot and three, each a letter, a digit or one of DOS's marks (any case: DOSBox folds it).
bool isShortName(const QString& name);

// The short name a game of that long name takes in QEL's folder: the letters and digits of
// its stem (upper case, at most eight; "GAME" when none is left) and of its extension (at
// most three). "Mario Land 2.sgb" gives "MARIOLAN.SGB", "a.b.c.gb" "ABC.GB".
QString shortName(const QString& longName);

// The command tail DOS hands the program: the words joined by blanks, a word holding a
// blank (or an empty one) in quotes. `problem` says why the words cannot reach a DOS
// program unchanged (too long for DOS, a character DOS cannot carry, or one that DOSBox's
// command line would take as a redirection); the tail is then empty.
struct Tail {
    QString text;
    QString problem;
};
Tail commandTail(const QStringList& words);

// DOSBox's arguments: the user's own configuration without its autoexec, the two drives,
// C: made current, the program run with the tail, and DOSBox left when the program ends.
// The commands go through DOSBox's batch processing, so a percent sign is doubled.
QStringList dosboxArguments(const QString& driveC, const QString& driveD, const QString& program,
                            const QString& tail);

// QEL's folder for one run: C links to the program's folder, D is the game's drive. Removed
// with the object. Files the program made on drive D are brought back beside the game.
class Drives {
public:
    explicit Drives(const QString& programFolder);
    ~Drives();
    Drives(const Drives&) = delete;
    Drives& operator=(const Drives&) = delete;

    // Why the folder could not be made; empty when it was.
    QString problem() const { return m_problem; }
    QString driveC() const;
    QString driveD() const;

    // Puts the game (which need not exist) on drive D under its short name, with the files
    // beside it that share its stem (save states and the like) under the same short stem,
    // and returns the game's DOS path ("D:\MARIOLAN.SGB").
    QString addGame(const QString& gamePath);

    // Makes drive D the folder itself and returns its DOS path ("D:\").
    QString addFolder(const QString& folder);

    // Brings what the program wrote on drive D beside the game: a file under the game's short
    // stem takes the game's own stem ("MARIOLAN.RTS" becomes "Mario Land.RTS"), any other
    // keeps its name. Files the program wrote through the links are already in place.
    // Returns the files that could not be brought back, with the reason; the folder is then
    // kept, so that they are not lost.
    QStringList bringBack();

private:
    QString m_root;
    QString m_problem;
    QString m_gameFolder;
    QString m_gameStem;  // the game's own stem
    QString m_shortStem; // its stem on drive D
    QStringList m_links; // names on drive D that link to the game and its files
    bool m_keep = false;
};

} // namespace qel::dos
