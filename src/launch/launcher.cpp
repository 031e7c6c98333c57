#include "launch/launcher.h"

#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "files/replacementfile.h"
#include "launch/launchcommand.h"
#include "run/leftruns.h"
#include "run/processrunner.h"
#include "services/messagebox.h"
#include "settings/settingschema.h"
#include "settings/settingsstore.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qel {

namespace {

// Enters the folder by its exact bytes; one that cannot be entered leaves the current folder
// as it is, as a folder without KIVU.EXE does.
bool enterFolder(const QString& folder)
{
    return ::chdir(fs::encodeName(folder).constData()) == 0;
}

} // namespace

Launcher::Launcher(SettingsStore& settings, ProcessRunner& runner, MessageBox& messages,
                   QString applicationFolder)
    : m_settings(settings), m_runner(runner), m_messages(messages),
      m_applicationFolder(std::move(applicationFolder))
{
}

void Launcher::setCommandShownHandler(std::function<void(const QString&)> handler)
{
    m_commandShown = std::move(handler);
}

// By value: the callers hand over a copy of their own with std::move.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void Launcher::runGame(QString gamePath, const LaunchOptions& options)
{
    // Read afresh: the set-up panel may have chosen another folder since the last launch.
    // The emulator expects to start in its own folder, which it inherits from ours.
    const QString kivuPath = m_settings.read(schema::Options, schema::KivuPath);
    const QString folder = schema::emulatorFolder(kivuPath, m_applicationFolder);
    if (!kivuPath.isEmpty() && fs::exists(joinPath(kivuPath, QStringLiteral("KIVU.EXE"))))
        enterFolder(fs::resolve(kivuPath));

    const QString executable = joinPath(folder, options.UseKivu);
    const LaunchPlan plan =
        planLaunch(options, folder, gamePath, fs::resolve(gamePath), fs::resolve(executable));
    if (plan.kind == GameKind::Unrecognised) {
        m_messages.showError(gamePath + QStringLiteral(" is not a game that Kivu can start."));
        return;
    }
    m_commandText = plan.commandText;

    // Before the executable is looked for: the backup is made even when nothing runs.
    if (options.BackRTS)
        backUpSaveState(plan.saveState, plan.saveBackup);

    if (options.UseKivu == QLatin1String(schema::initial::EmulatorProgram))
        return;
    // Decided once: whether the emulator is there, what runs it, or why it cannot run.
    const RunPlan run = m_runner.plan({.program = plan.program,
                                       .arguments = plan.arguments,
                                       .fileArgument = plan.gamePath,
                                       .commandText = plan.commandText,
                                       .fileArgumentIsStem = plan.kind == GameKind::SaveState,
                                       .typedArguments = plan.optionText,
                                       .shownName = options.UseKivu});
    if (!run.problem.isEmpty()) {
        m_messages.showError(run.problem);
        return;
    }
    if (run.kind == ProgramKind::Dos && !run.call.fileArgument.isNull() && !offerKeptFiles(run))
        return;
    // Such an entry gives no code: the launch goes on without a cheat, and says why.
    if (const QString noCode = codeListEntryWithoutCode(options); !noCode.isEmpty())
        m_messages.show(noCode, MessageStyle::Information, QStringLiteral("QEL (Information)"));
    if (m_commandShown)
        m_commandShown(m_commandText);
    if (const QString problem = m_runner.runProgram(run); !problem.isEmpty())
        m_messages.showError(problem);
}

bool Launcher::offerKeptFiles(const RunPlan& run)
{
    const QString gameFolder = fs::folderOf(fs::absolutePath(run.call.fileArgument));
    for (const dos::KeptRun& kept : dos::keptRunsOf(gameFolder, run.game.stem)) {
        QStringList files;
        for (const dos::KeptFile& file : kept.files)
            files << (file.reason.isEmpty() ? file.besideGame
                                            : file.besideGame + QStringLiteral(" (") + file.reason + u')');
        const int answer = m_messages.show(
            QStringLiteral(
                "Files that a DOS run of %1 wrote could not be put beside the game then, and are kept "
                "in %2:\n%3\n\nPut them beside the game now, in place of the ones there? Yes puts "
                "them there, No leaves them kept and starts the game, Cancel does not start it.")
                .arg(run.game.stem, joinPath(kept.root, QStringLiteral("Kept")),
                     files.join(QLatin1Char('\n'))),
            MessageStyle::QuestionYesNoCancel);
        if (answer == AnswerCancel)
            return false;
        if (answer != AnswerYes)
            continue;
        if (const QString still = dos::putKeptHome(kept, gameFolder); !still.isEmpty())
            m_messages.showError(still);
    }
    return true;
}

void Launcher::backUpSaveState(const QString& saveState, const QString& backup)
{
    // Looked up by name, not as a pattern: a '?' in a game path must not pick another game's state.
    const QString source = fs::resolve(saveState);
    if (!fs::isFile(source))
        return;
    const QString target = fs::resolveForWrite(backup);
    if (copyReplacing(source, target))
        return;
    m_messages.showError(
        QStringLiteral("The save state %1 could not be backed up to %2.").arg(source, target));
}

} // namespace qel
