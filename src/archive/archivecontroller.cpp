/*
 * Wires the ROM tab's three archive buttons to handlers that act on the folder shown in Dir1 and
 * the selection in File1. Packing and unpacking are handed to LongWork::run through lambdas that
 * hold references to the handler's locals. The rename handler instead runs the external RomTally
 * lister through ProcessRunner. Every handler that gets as far as changing files ends by rereading
 * File1.
 */
#include "archive/archivecontroller.h"

#include "archive/romtally.h"
#include "archive/zippacker.h"
#include "archive/zipunpacker.h"
#include "browser/filelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "files/filesystem.h"
#include "run/processrunner.h"
#include "services/mainthreadmessagebox.h"
#include "services/messagebox.h"
#include "work/longwork.h"

#include <QPushButton>

namespace qel {

ArchiveController::ArchiveController(RomOptionsTab& tab, MessageBox& messages, ProcessRunner& processes,
                                     const QString& applicationFolder, QObject* parent)
    : QObject(parent), m_tab(tab), m_messages(messages), m_processes(processes),
      m_applicationFolder(applicationFolder)
{
    connect(m_tab.ToZip(), &QPushButton::clicked, this, &ArchiveController::toZip);
    connect(m_tab.FromZip(), &QPushButton::clicked, this, &ArchiveController::fromZip);
    connect(m_tab.RenameRom(), &QPushButton::clicked, this, &ArchiveController::renameRom);
}

void ArchiveController::toZip()
{
    const QString name = m_tab.File1()->fileName();
    if (name.isEmpty()) {
        // A button that does nothing and says nothing looks broken.
        m_messages.show(
            QStringLiteral("No file is selected. Select the file to convert in the file list first."),
            MessageStyle::Information, QStringLiteral("QEL (Information)"));
        return;
    }
    const QString folder = m_tab.Dir1()->path();
    // The lambda captures the folder and name by reference, so both must outlive the work handed
    // to LongWork::run.
    LongWork::run([&folder, &name] { packSelectedFile(folder, name); });
    refreshFiles();
}

void ArchiveController::fromZip()
{
    const QString folder = m_tab.Dir1()->path();
    const QString archive = m_tab.selectionPath();
    // The overwrite questions and the result are shown on the main thread, in order.
    MainThreadMessageBox messages(m_messages);
    // Overwrite questions asked during unpacking, and the result, go through this wrapper around
    // m_messages rather than m_messages itself.
    LongWork::run([&archive, &folder, &messages] { unpackArchive(archive, folder, messages); });
    refreshFiles();
}

void ArchiveController::renameRom()
{
    const QString folder = m_tab.Dir1()->path();
    // The question is asked even when the lister is missing; the second (No) answer is the
    // default.
    const int answer = m_messages.show(romTallyQuestion(folder), MessageStyle::QuestionYesNoSecondDefault,
                                       QLatin1String(kRomTallyTitle));
    const QString lister = fs::resolve(romTallyProgramPath(m_applicationFolder));
    // Anything but Yes, or no lister file at the resolved path, ends the request without a
    // message.
    if (answer != AnswerYes || !fs::isFile(lister))
        return;
    const ProgramCall call{.program = lister,
                           .arguments = romTallyArguments(),
                           .commandText = romTallyCommand(m_applicationFolder, folder),
                           .folderArgument = folder};
    // planAndRun reports success as an empty string; any other text is shown as an error and the
    // list is not reread.
    if (const QString problem = m_processes.planAndRun(call); !problem.isEmpty()) {
        m_messages.showError(problem);
        return;
    }
    refreshFiles();
}

void ArchiveController::refreshFiles()
{
    FileList* files = m_tab.File1();
    // The name is taken before refresh() so it can be selected again afterwards.
    const QString selected = files->fileName();
    files->refresh();
    if (!selected.isEmpty() && files->contains(selected))
        files->setFileName(selected);
}

} // namespace qel
