#include "launch/launcher.h"

#include "launch/launchcommand.h"
#include "platform/appfolder.h"
#include "platform/filesystem.h"
#include "platform/messagebox.h"
#include "platform/processrunner.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qel {

namespace {

const QString kErrorTitle = QStringLiteral("QEL (Error)");

// Copies the whole file, replacing `target` only once the copy is complete.
bool copyFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (out.write(buffer, got) != got)
            return false;
    }
    return out.commit();
}

}  // namespace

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
    const QString kivuPath = m_settings.read(QStringLiteral("Options"), QStringLiteral("KivuPath"));
    const QString folder = kivuPath.isEmpty() ? m_applicationFolder : kivuPath;
    if (!kivuPath.isEmpty() && fs::exists(joinPath(kivuPath, QStringLiteral("KIVU.EXE"))))
        QDir::setCurrent(fs::resolve(kivuPath));

    const LaunchPlan plan = planLaunch(options, folder, gamePath);
    if (plan.kind == GameKind::Unrecognised) {
        m_messages.show(gamePath + QStringLiteral(" is not a game that Kivu can start."),
                        MessageStyle::Critical, kErrorTitle);
        return;
    }
    m_commandText = plan.commandText;

    // Before the executable is looked for: the backup is made even when nothing runs.
    if (options.BackRTS)
        backUpSaveState(plan.saveState, plan.saveBackup);

    if (options.UseKivu == QLatin1String("Select EXE to use"))
        return;
    if (!fs::exists(joinPath(folder, options.UseKivu))) {
        m_messages.show(options.UseKivu + QStringLiteral(" not found"), MessageStyle::Critical, kErrorTitle);
        return;
    }
    if (m_commandShown)
        m_commandShown(m_commandText);
    m_runner.runWithLastArgument(plan.commandHead, plan.gamePath);
}

void Launcher::backUpSaveState(const QString& saveState, const QString& backup)
{
    // Looked up by name, not as a pattern: a '?' in a game path must not pick another game's state.
    const QString source = fs::resolve(saveState);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return;
    const QString target = fs::resolveForWrite(backup);
    if (copyFile(source, target))
        return;
    m_messages.show(QStringLiteral("The save state %1 could not be backed up to %2.").arg(source, target),
                    MessageStyle::Critical, kErrorTitle);
}

}  // namespace qel
