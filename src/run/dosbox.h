#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A DOS program runs in DOSBox, which QEL starts itself: the program's folder becomes drive
// C: and the current folder, and a folder of QEL's own becomes drive D:, in which the game
// has a short name that DOS can open (dosdrives.h). DOSBox shows long names through aliases
// numbered in the order it reads a folder, so a game's alias changes with its neighbours; on a
// drive that holds only the game and its own files, under names of QEL's own, the name is
// exact. These are the rules for those names and for DOSBox's command line.
namespace qel::dos {

// DOS's limit on a command tail, the blank before the first word included.
inline constexpr int kTailLimit = 126;

// True when `name` is a name DOS opens as it stands: at most eight characters, then at most
// a dot and three, each a letter, a digit or one of DOS's marks (any case: DOSBox folds it).
bool isShortName(const QString& name);

// True for the names DOS opens as devices whatever their extension (NUL, CON, AUX, PRN,
// COM1-COM9, LPT1-LPT9, CLOCK$ and DOSBox's memory managers), compared without regard to case.
bool isDeviceName(QStringView stem);

// The short stem a game's long stem takes on QEL's drive. A stem that is already a short one of
// letters, digits, '_' and '-' (and no device) keeps its letters, upper-cased: "tetris" gives
// "TETRIS". Any other takes up to four of those letters and four of a digest of the whole long
// stem, so that it is the same at every launch whatever the game's neighbours, and two long
// stems of one folder differ unless their digests meet (the launch checks): "Mario Land" gives
// "MARI" and four more, "Mario Land 2" four others.
QString shortStem(const QString& longStem);

// The short name of a file: the short stem of everything before its last dot and the letters
// and digits of its extension (at most three). A name whose whole text is its stem (a game
// launched by its save state, handed over without extension) gets no extension.
QString shortName(const QString& longName, bool wholeNameIsStem = false);

// A name split at its last dot: the stem, and the extension with its dot. A name without a dot
// after its first character is all stem.
struct NameParts {
    QString stem;
    QString extension;
};
NameParts partsOf(const QString& name);

// A game's names: its own stem, and its stem and file name on QEL's drive D, decided once per
// launch for both the drive and the command tail.
struct GameName {
    QString stem;      // "Super Mario Land"
    QString shortStem; // "SUPE1K2Z"
    QString onDrive;   // "SUPE1K2Z.GB"
};
// `wholeNameIsStem`: the name is the game's stem (a game launched by its save state, handed
// over without extension).
GameName gameName(const QString& fileName, bool wholeNameIsStem);

// The DOS path of a name on drive D ("D:\TETRIS.GB"); its root for the empty name.
inline QString onDriveD(const QString& name)
{
    return QStringLiteral("D:\\") + name;
}

// The message for a word that cannot reach a DOS program as it stands.
QString cannotCarry(const QString& word);

// The first of the blank-separated words of a text the user typed (options, cheat codes) that
// holds a quotation mark, which splitting would silently drop; with cannotCarry()'s message.
// Empty when there is none.
QString quotationMarkProblem(const QString& typed);

// True when a folder's path can stand on one of DOSBox's command lines: none of its characters
// would end the line or the quoted name (a control character, a quotation mark).
bool fitsCommandLine(const QString& path);

// DOSBox's own reason for ending without running the program ("Can't init SDL ..."), read from
// what it printed; empty when it printed none. DOSBox exits with status 0 even then.
QString failureIn(QByteArrayView output);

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

} // namespace qel::dos
