/*
 * Turns the values of the options controls and a game path into the emulator's command line.
 * planLaunch is the entry: it classifies the game by the ending of its upper-cased path, picks the
 * name found on disk, composes the option tokens, splits them into arguments and derives the
 * save-state names. optionTokens appends one token per control in a fixed order, mapping list
 * texts to tokens through the choices tables; the Untouched options give the texts the lists show
 * before anything is chosen, which the helpers compare against.
 */
#include "launch/launchcommand.h"

#include "settings/choices.h"

#include "files/appfolder.h"
#include "files/filesystem.h"
#include "run/commandline.h"

namespace qel {

namespace {

using namespace choices;

// What the controls show before anything is chosen.
const LaunchOptions Untouched;

const Choice& Gameboy = GameFormats[0]; // also the format of the untouched list
const Choice& ColorGameboy = GameFormats[2];
const Choice& TitleScreen = VideoModes[0]; // also the mode of the untouched list
const Choice& NoTitleScreen = VideoModes[1];
const Choice& NoTitleScreenSmall = VideoModes[5];
const Choice& ReversedStereo = StereoModes[2];

QString formatToken(const QString& gbFormat)
{
    if (gbFormat == Untouched.GBFormat)
        return QLatin1String(Gameboy.token);
    return token(GameFormats, gbFormat);
}

// Super Game Boy features (screen capture switch, two players, joystick off) apply to every
// format except the plain and colour Game Boy ones, typed texts included.
bool sgbCondition(const QString& gbFormat)
{
    // Compares tokens, not texts, so the untouched list counts as plain Game Boy and gets no Super
    // Game Boy switches.
    const QString format = formatToken(gbFormat);
    return format != QLatin1String(Gameboy.token) && format != QLatin1String(ColorGameboy.token);
}

QString videoToken(const QString& vidBox)
{
    if (vidBox == Untouched.VidBox)
        return QLatin1String(TitleScreen.token);
    return token(VideoModes, vidBox);
}

QString stereoToken(const QString& stereoBox)
{
    // "Stereo", typed in the list, gives the reversed channels too.
    if (stereoBox == QLatin1String("Stereo"))
        return QLatin1String(ReversedStereo.token);
    return token(StereoModes, stereoBox);
}

QString twoPlayerToken(const LaunchOptions& options, bool sgb)
{
    if (!options.TwoPMode || !sgb)
        return QString();
    return token(TwoPlayerModes, options.TModes);
}

// The two "without title screen" modes have no room for a background picture; the
// placeholder means that none is chosen, so the emulator uses its own.
QString backgroundToken(const QString& backBox, const QString& video)
{
    if (video == QLatin1String(NoTitleScreen.token) || video == QLatin1String(NoTitleScreenSmall.token))
        return QString();
    if (backBox == Untouched.BackBox)
        return QString();
    return QStringLiteral("-background ") + backBox + QLatin1Char(' ');
}

QString withExtension(const QString& path, const QString& extension)
{
    // A dot counts only after the last slash: "/A.B/GAME" becomes "/A.B/GAME.RTS", while
    // "/X/GAME.GB" becomes "/X/GAME.RTS"; left(dot + 1) keeps the dot.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return path.left(dot + 1) + extension;
    return path + QLatin1Char('.') + extension;
}

QString saveStateFile(const QString& launchPath, GameKind kind, const QString& extension)
{
    // A save-state launch path has already lost ".RTS", so the extension is added, not replaced:
    // "/X/GAME.GB.RTS", cut to "/X/GAME.GB", gives back "/X/GAME.GB.RTS" and the backup
    // "/X/GAME.GB.RT_".
    if (kind == GameKind::SaveState)
        return launchPath + QLatin1Char('.') + extension;
    return withExtension(launchPath, extension);
}

} // namespace

GameKind recogniseGameKind(const QString& upperPath)
{
    if (upperPath.endsWith(QLatin1String("ZIP")))
        return GameKind::Zip;
    if (upperPath.endsWith(QLatin1String("RTS")))
        return GameKind::SaveState;
    if (upperPath.endsWith(QLatin1String("CGB")) || upperPath.endsWith(QLatin1String("GBC")))
        return GameKind::Color;
    if (upperPath.endsWith(QLatin1String("SGB")))
        return GameKind::Super;
    if (upperPath.endsWith(QLatin1String("GB")))
        return GameKind::Gameboy;
    return GameKind::Unrecognised;
}

QString extractCheatCode(const QString& entry)
{
    // Example: "Name,ABC-DEF,rest" gives "ABC-DEF"; "A,,B" and "A,B" both give the empty text.
    const qsizetype first = entry.indexOf(QLatin1Char(','));
    if (first < 0)
        return QString();
    const qsizetype second = entry.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return QString();
    return entry.mid(first + 1, second - first - 1);
}

QString codeListEntryWithoutCode(const LaunchOptions& options)
{
    // Speaks only when gatherCheatCodes would use the code list (DoCheat and COption[6] ticked, an
    // entry chosen) and that entry has fewer than two commas.
    if (!options.DoCheat || !options.COption[6] || options.GGCombo == Untouched.GGCombo ||
        options.GGCombo.count(QLatin1Char(',')) >= 2)
        return QString();
    return QStringLiteral("The code list entry \"%1\" holds no Game Genie code: a code stands between an "
                          "entry's first and second comma. Kivu starts without a cheat code.")
        .arg(options.GGCombo);
}

QString gatherCheatCodes(const LaunchOptions& options)
{
    if (!options.DoCheat)
        return QString();
    QString codes;
    // Slot 1 starts the text, slots 2 to 4 each add a blank on both sides and slot 5 a leading
    // blank: slots 1 and 3 ticked with "A" and "C" give "A C ".
    if (options.COption[1])
        codes = options.CheatCode[1];
    for (int i = 2; i <= 4; ++i) {
        if (options.COption[i])
            codes = codes + QLatin1Char(' ') + options.CheatCode[i] + QLatin1Char(' ');
    }
    if (options.COption[5])
        codes = codes + QLatin1Char(' ') + options.CheatCode[5];
    // A code chosen from the code list stands alone.
    if (options.COption[6] && options.GGCombo != Untouched.GGCombo)
        codes = extractCheatCode(options.GGCombo);
    return codes;
}

QString optionTokens(const LaunchOptions& options)
{
    const bool sgb = sgbCondition(options.GBFormat);
    const QString video = videoToken(options.VidBox);
    const QString codes = gatherCheatCodes(options);

    // Format and video come first; each table token ends in a blank, so the pieces join without
    // separators, and the Super Game Boy switches appear only when sgb holds.
    QString tokens = formatToken(options.GBFormat) + video;
    if (options.CaptSW && sgb)
        tokens += QLatin1String("-captsw ");
    tokens += token(SoundOptions, options.SoundBox);
    tokens += stereoToken(options.StereoBox);
    tokens += QLatin1String("-volume ") + QString::number(options.VolSlider) + QLatin1Char(' ');
    if (options.CRC)
        tokens += QLatin1String("-crc ");
    if (options.Delay)
        tokens += QLatin1String("-delay ");
    if (options.AutoFireA)
        tokens += QLatin1String("-autoa 1 ");
    if (options.AutoFireB)
        tokens += QLatin1String("-autob 1 ");
    if (options.NoJoy && sgb)
        tokens += QLatin1String("-nojoy ");
    tokens += twoPlayerToken(options, sgb);
    tokens += backgroundToken(options.BackBox, video);
    if (!codes.isEmpty())
        tokens += QLatin1String("-cheat ") + codes + QLatin1Char(' ');
    return tokens;
}

QString saveStateName(const QString& launchPath, GameKind kind)
{
    return saveStateFile(launchPath, kind, QStringLiteral("RTS"));
}

QString saveBackupName(const QString& launchPath, GameKind kind)
{
    return saveStateFile(launchPath, kind, QStringLiteral("RT_"));
}

LaunchPlan planLaunch(const LaunchOptions& options, const QString& emulatorFolder, const QString& gamePath,
                      const QString& gameOnDisk, const QString& programOnDisk)
{
    LaunchPlan plan;
    QString upper = fs::upperCase(gamePath);
    plan.kind = recogniseGameKind(upper);
    // An unrecognised path returns the plan with every text empty, which is how composeCommand
    // gives the empty text.
    if (plan.kind == GameKind::Unrecognised)
        return plan;
    plan.gamePath = gameOnDisk.isEmpty() ? gamePath : gameOnDisk;
    // Kind SaveState means the path ends in "RTS"; chop(4) takes ".RTS" off both the upper-cased
    // copy used for the save names and the path the emulator gets.
    if (plan.kind == GameKind::SaveState) {
        upper.chop(4);
        plan.gamePath.chop(4);
    }
    plan.program = programOnDisk.isEmpty() ? joinPath(emulatorFolder, options.UseKivu) : programOnDisk;
    const QString tokens = optionTokens(options);
    plan.optionText = tokens;
    plan.arguments = splitArguments(tokens);
    plan.commandHead = plan.program + QLatin1Char(' ') + tokens;
    // With program "/k/KIVU.EXE", tokens T and game "/g/A.GB", the text is the program, a blank,
    // T, then "/g/A.GB" in quotation marks; T already ends in a blank.
    plan.commandText = plan.commandHead + QLatin1Char('"') + plan.gamePath + QLatin1Char('"');
    plan.saveState = saveStateName(upper, plan.kind);
    plan.saveBackup = saveBackupName(upper, plan.kind);
    return plan;
}

QString composeCommand(const LaunchOptions& options, const QString& emulatorFolder, const QString& gamePath)
{
    // Passes no on-disk names, so the program is the emulator folder joined with UseKivu and the
    // game is the caller's text as given.
    return planLaunch(options, emulatorFolder, gamePath).commandText;
}

} // namespace qel
