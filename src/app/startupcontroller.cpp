#include "app/startupcontroller.h"

#include "app/commandargument.h"
#include "app/mainwindow.h"
#include "app/startuperror.h"
#include "desktop/traycontroller.h"
#include "reference/abouttab.h"
#include "reference/productinfo.h"
#include "run/leftruns.h"
#include "services/messagebox.h"
#include "work/busy.h"

#include <QApplication>

namespace qel {

StartupController::StartupController(MainWindow& window, MessageBox& messages, TrayController& tray,
                                     std::function<void(QString)> runGame, QObject* parent)
    : QObject(parent), m_window(window), m_messages(messages), m_tray(tray), m_runGame(std::move(runGame))
{
    connect(m_window.CloseKivu(), &QPushButton::clicked, this, &StartupController::closeFromButton);
    connect(m_window.mnuExit(), &QAction::triggered, this, &StartupController::closeFromButton);
    connect(&m_window, &MainWindow::unloading, this, &StartupController::onUnloading);
    // A close waits until the settings are restored, and while QEL is busy (long work, the wait
    // for a child: a DOS run until its files are home).
    m_window.closeMustWait = [this] { return m_restoring || Busy::isBusy(); };
    connect(&m_window, &MainWindow::closeHeld, this, [this] {
        m_closeHeld = true;
        if (m_restoring)
            m_boxWatch.start();
        Busy::whenOver(this, [this] { closeIfHeld(); });
    });
    // A box of the load that waits for an answer (a value it could not apply) may wait for
    // ever at a logout: a request to end then ends the program without the exit save, which
    // would write what the load never restored, so the settings file stays as it was.
    m_boxWatch.setInterval(100);
    connect(&m_boxWatch, &QTimer::timeout, this, [this] {
        if (!m_restoring)
            m_boxWatch.stop();
        else if (QApplication::activeModalWidget())
            endDuringLoad();
    });
}

void StartupController::endDuringLoad()
{
    m_boxWatch.stop();
    m_closeHeld = false;
    m_unloaded = true;
    m_tray.RemoveTrayIcon();
    emit ended();
}

void StartupController::closeIfHeld()
{
    // The load calls again when it ends.
    if (!m_closeHeld || m_restoring)
        return;
    // Work that follows other work (a list read again after packing, say) may have started
    // before this call came: wait for that too.
    if (Busy::isBusy()) {
        Busy::whenOver(this, [this] { closeIfHeld(); });
        return;
    }
    m_closeHeld = false;
    m_window.close();
}

void StartupController::runStep(const std::function<void()>& step)
{
    runStartupStep(m_messages, [this, &step] {
        // A request to end (a signal, the session's end) may close the window while a step
        // waits for a message box or the emulator; the steps after it find no window.
        if (m_unloaded)
            throw StartupError(StartupError::WindowClosed,
                               QStringLiteral("The main window has been closed."));
        step();
    });
}

void StartupController::load(const QStringList& argumentsAfterProgram)
{
    AboutTab& about = *m_window.about();
    m_restoring = true;
    runStep([&] { m_argument = commandArgument(argumentsAfterProgram); });
    runStep([&] { requiredControl(about.AppTitle(), "AppTitle")->setText(product::title()); });
    runStep([&] { requiredControl(about.VerLabel(), "VerLabel")->setText(product::versionText()); });
    runStep([&] {
        if (loadSettings)
            loadSettings();
    });
    // From here an exit save writes what was restored; a request to end held meanwhile ends now.
    m_restoring = false;
    closeIfHeld();
    runStep([&] {
        if (requiredControl(about.InTray(), "InTray")->value() == 0)
            m_window.show();
    });
    runStep([&] {
        if (requiredControl(about.InTray(), "InTray")->value() != 1)
            return;
        // Without a notification area the icon could never bring the window back.
        if (m_tray.trayAvailable())
            m_tray.AddTrayIcon();
        else
            m_window.show();
    });
    // Before a game of the start-up argument runs: it may be the game whose files these are.
    runStep([&] {
        if (const QString recovered = dos::recoverLeftRuns(); !recovered.isEmpty())
            m_messages.show(recovered, MessageStyle::Information, product::title());
    });
    runStep([&] {
        if (launchesAtStartup(m_argument))
            m_runGame(QString(m_argument));
    });
}

void StartupController::unload()
{
    if (!m_unloaded)
        m_window.close();
}

void StartupController::closeFromButton()
{
    m_window.close();
    // Asked again after the unload; the icon is already gone by then.
    m_tray.RemoveTrayIcon();
}

void StartupController::onUnloading()
{
    // A window closed again (by a second request to end, say) is already unloaded.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_window.about()->NoSave()->value() == 0 && saveSettings) {
        // The icon is removed and the program ends whatever the save met; the user hears of it.
        runStartupStep(m_messages, saveSettings);
    }
    m_tray.RemoveTrayIcon();
    emit ended();
}

} // namespace qel
