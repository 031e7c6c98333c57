#pragma once

#include "launch/launchoptions.h"

#include <QString>
#include <QStringList>

namespace qel {

// The kinds of file the emulator is started with, told apart by how the upper-cased path ends.
enum class GameKind {
    Unrecognised, // screenshots, numbered save states, .GBZ, an empty favourite slot ("None")
    Zip,
    SaveState, // .RTS: the emulator gets the path without those four characters
    Color,     // CGB, GBC
    Super,     // SGB
    Gameboy,   // GB
};

// `upperPath` is the game path already upper-cased. The tests run in a fixed order, so
// "X.SGB" is Super although it also ends in "GB".
GameKind recogniseGameKind(const QString& upperPath);

// Everything one launch needs, worked out from values alone. The decisions (kind, the ".RTS"
// cut, the save-state names) are made on the upper-cased path; the emulator gets the game as
// it is on disk, since on Linux the upper-cased text names no file.
struct LaunchPlan {
    GameKind kind = GameKind::Unrecognised;
    QString program;       // the executable: the file found, else emulator folder + "/" + UseKivu
    QString optionText;    // the option tokens as composed, before they are split into words
    QStringList arguments; // the option tokens as the words the emulator receives
    QString gamePath;      // the game as the emulator gets it (a save state without ".RTS")
    QString commandHead;   // program, one blank and the option tokens
    QString commandText;   // the head and the quoted game path; empty when the kind is not recognised
    QString saveState;     // the game's save state and the name its backup copy takes
    QString saveBackup;
};

// `gameOnDisk` is the existing file that `gamePath` names (found without regard to case),
// empty when there is none: then the emulator gets the caller's text as given.
// `programOnDisk` is likewise the executable found, if any.
LaunchPlan planLaunch(const LaunchOptions& options, const QString& emulatorFolder, const QString& gamePath,
                      const QString& gameOnDisk = QString(), const QString& programOnDisk = QString());

// The emulator's command line for a game and executable that name no file: emulator folder,
// "/", the executable, one blank, the option tokens, then the game path in quotation marks.
// Empty for a path of no recognised kind, which must not be launched.
QString composeCommand(const LaunchOptions& options, const QString& emulatorFolder, const QString& gamePath);

// The option tokens in command-line order; each ends in one blank.
QString optionTokens(const LaunchOptions& options);

// The Game Genie codes the ticked slots contribute (empty unless DoCheat is ticked).
QString gatherCheatCodes(const LaunchOptions& options);

// The code of a code-list entry: the text strictly between its first and second comma,
// untrimmed. An entry with fewer than two commas has no code and gives the empty text.
QString extractCheatCode(const QString& entry);

// What the user is told when the code list's entry, ticked for use, holds no code (fewer than
// two commas), so that the launch passes no cheat; empty when there is nothing to tell.
QString codeListEntryWithoutCode(const LaunchOptions& options);

// The save state the emulator keeps for a launched path, and its backup: the extension
// becomes "RTS" / "RT_"; a save-state launch's shortened path gets ".RTS" / ".RT_" added.
QString saveStateName(const QString& launchPath, GameKind kind);
QString saveBackupName(const QString& launchPath, GameKind kind);

} // namespace qel
