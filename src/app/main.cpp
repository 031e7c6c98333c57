#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/shownreporter.h"
#include "app/signalwatcher.h"
#include "desktop/qttrayicon.h"
#include "desktop/registry.h"
#include "platform/appfolder.h"
#include "platform/filenames.h"
#include "platform/printservice.h"
#include "platform/processrunner.h"
#include "platform/qtdesktop.h"
#include "settings/settingsstore.h"
#include "widgets/appresources.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qel::loadResources();
    app.setApplicationName(QStringLiteral("QEL"));
    // The splash closes before the main window loads, and in tray mode no
    // window is shown at all: the program ends when the main window unloads.
    app.setQuitOnLastWindowClosed(false);

    qel::SignalWatcher signalWatcher;

    qel::QtMessageBox messages;
    qel::SystemProcessRunner processes;
    qel::QtDesktopServices desktop;
    qel::QtFolderPicker folders;
    qel::LoadedPrintService printing(
        qel::printingModuleFile(QCoreApplication::applicationDirPath(), qel::runsFromInstallFolder()));
    qel::SettingsStore settings(qel::SettingsStore::defaultFilePath());
    qel::QtTrayIcon tray;
    qel::RegistryStartEntry startEntry;

    qel::Services services;
    services.messages = &messages;
    services.processes = &processes;
    services.desktop = &desktop;
    services.folders = &folders;
    services.settings = &settings;
    const qel::ApplicationFolder appFolder = qel::locateApplicationFolder();
    services.applicationFolder = appFolder.path;
    services.startCommand =
        qel::startCommand(QCoreApplication::applicationFilePath(),
                          appFolder.source == qel::FolderSource::QelHome ? appFolder.path : QString());
    services.tray = &tray;
    services.printing = &printing;
    services.startEntry = &startEntry;

    // From argv itself: QApplication has taken its own options out, and the words keep
    // their exact bytes, which arguments() would decode with loss.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << qel::fs::decodeName(QByteArray(argv[i]));
    qel::Program program(services, words);
    QObject::connect(&program, &qel::Program::frontendCreated, &program,
                     [&messages](qel::Frontend* frontend) { messages.setOwner(&frontend->window()); });
    bool exitWhenShown = false;
    const int exitDelayMs = qEnvironmentVariableIntValue("QEL_EXIT_WHEN_SHOWN", &exitWhenShown);
    if (exitWhenShown && exitDelayMs >= 0) {
        auto* hook = new qel::ShownReporter(
            exitDelayMs, [&program] { program.requestEnd(); }, &program);
        QObject::connect(&program, &qel::Program::frontendCreated, hook,
                         [hook](qel::Frontend* frontend) { frontend->window().installEventFilter(hook); });
    }
    QObject::connect(&program, &qel::Program::ended, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&signalWatcher, &qel::SignalWatcher::terminationRequested, &program,
                     &qel::Program::requestEnd);
#if QT_CONFIG(sessionmanager)
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &program,
                     [&program](QSessionManager&) { program.requestEnd(); });
#endif
    // Whatever else ends the event loop, the main window still unloads the normal way.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &program, &qel::Program::requestEnd);

    // Started from inside the event loop: showing a splash before it runs would process events
    // early, and a request to end handled then would be lost when the loop starts.
    QTimer::singleShot(0, &program, &qel::Program::start);
    return app.exec();
}
