#include "app/commandargument.h"
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/shownreporter.h"
#include "app/signalwatcher.h"
#include "desktop/qttrayicon.h"
#include "desktop/registry.h"
#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filenames.h"
#include "reference/productinfo.h"
#include "run/processrunner.h"
#include "services/printservice.h"
#include "services/qtdesktop.h"
#include "settings/settingsstore.h"
#include "widgets/appresources.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const char usage[] = "Usage: qel [--home FOLDER] [GAME]\n"
                     "       qel [--home FOLDER] -- GAME\n"
                     "       qel --help | --version\n";

const char help[] =
    "\n"
    "QEL is a front end for the Kivu Game Boy emulator: browse folders of ROM images, set the\n"
    "emulator's options and start games in it.\n"
    "\n"
    "GAME is a ROM image (.gb, .gbc, .cgb, .sgb) or a save state (.rts) to start in the emulator\n"
    "once the window is up. A path with blanks may come unquoted: its words are joined with one\n"
    "blank each. A path that starts with '-' goes after --. A relative path is taken from the\n"
    "folder QEL was started in.\n"
    "\n"
    "Options:\n"
    "  --home FOLDER  the folder of the emulator and the data files, as QEL_HOME names it\n"
    "                 (and in its place); the entry that starts QEL with the desktop gives it\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "  --             end of the options: every word after it is part of GAME\n"
    "Qt's own options (-platform, -style, -display and the others) are handed to Qt.\n"
    "\n"
    "Environment:\n"
    "  QEL_HOME         the folder of the emulator and the data files, in place of\n"
    "                   $XDG_DATA_HOME/QEL (an installed copy) or the program's own folder\n"
    "  XDG_CONFIG_HOME  the settings are $XDG_CONFIG_HOME/QEL/Kivu.ini (default ~/.config)\n"
    "  XDG_DATA_HOME    an installed copy's data folder is $XDG_DATA_HOME/QEL\n"
    "                   (default ~/.local/share)\n"
    "  XDG_STATE_HOME   a DOS emulator's run keeps its drives in $XDG_STATE_HOME/QEL\n"
    "                   (default ~/.local/state)\n"
    "\n"
    "The manual page qel(1) tells more.\n";

// Qt's own options, which QApplication takes out of the command line: whether each takes the next
// word as its value. Qt also reads them with two dashes, and -style, -stylesheet and
// -qmljsdebugger with their value after '='.
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
constexpr ToolkitOption toolkitOptions[] = {
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-session", true},
    {"-display", true},
    {"-geometry", true},
    {"-title", true},
    {"-icon", true},
    {"-name", true},
    {"-visual", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-reverse", false},
    {"-widgetcount", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-sync", false},
    {"-testability", false},
};
constexpr const char* toolkitValuePrefixes[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

// What the command line asks for. The options come first; the first word that is none of them, or
// the word after "--", starts the game's path, which runs to the end.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::vector<char*> toolkitArguments; // the program's name and Qt's options, then a null
    QStringList gameWords;
    QString home; // the folder --home names, its bytes kept; empty when not given
    QByteArray error;
};

CommandLine readCommandLine(int argc, char** argv)
{
    CommandLine line;
    line.toolkitArguments.push_back(argv[0]);
    int i = 1;
    for (; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--") {
            ++i;
            break;
        }
        if (!word.startsWith('-') || word == "-")
            break;
        if (word == "-h" || word == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (word == "-v" || word == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (word == qel::HomeOption || word.startsWith(QByteArray(qel::HomeOption) + '=')) {
            const bool separate = word == qel::HomeOption;
            if (separate && ++i == argc) {
                line.action = CommandLine::Action::Error;
                line.error = "option '" + word + "' needs a folder";
                return line;
            }
            const QByteArray folder = separate ? QByteArray(argv[i]) : word.mid(word.indexOf('=') + 1);
            if (folder.isEmpty()) {
                line.action = CommandLine::Action::Error;
                line.error = "option '" + QByteArray(qel::HomeOption) + "' needs a folder";
                return line;
            }
            line.home = qel::fs::decodeName(folder);
            continue;
        }
        const QByteArray name = word.startsWith("--") ? word.mid(1) : word;
        const auto option = std::find_if(std::begin(toolkitOptions), std::end(toolkitOptions),
                                         [&](const ToolkitOption& o) { return name == o.name; });
        const bool valueAfterEquals = std::any_of(
            std::begin(toolkitValuePrefixes), std::end(toolkitValuePrefixes), [&](const char* prefix) {
                return name.startsWith(prefix) && name.size() > qsizetype(std::strlen(prefix));
            });
        if (option == std::end(toolkitOptions) && !valueAfterEquals) {
            line.action = CommandLine::Action::Error;
            line.error = "unknown option '" + word + "'";
            return line;
        }
        line.toolkitArguments.push_back(argv[i]);
        if (option != std::end(toolkitOptions) && option->takesValue) {
            if (++i == argc) {
                line.action = CommandLine::Action::Error;
                line.error = "option '" + word + "' needs a value";
                return line;
            }
            line.toolkitArguments.push_back(argv[i]);
        }
    }
    // The words keep their exact bytes: a game's name need not be valid in the locale's encoding.
    for (; i < argc; ++i)
        line.gameWords << qel::fs::decodeName(QByteArray(argv[i]));
    line.toolkitArguments.push_back(nullptr);
    return line;
}

// What needs no window (help, version, a wrong option) is answered before the application object
// is made: it needs a display, and these need none. The exit status, or none to go on.
std::optional<int> answerWithoutWindow(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version: {
        const QByteArray version = qel::product::title().toUtf8() + " " QEL_BUILD_VERSION "\n" +
                                   qel::product::copyrightLine().toUtf8() +
                                   "\nReleased under the MIT licence.\n";
        std::fputs(version.constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    case CommandLine::Action::Error:
        std::fprintf(stderr, "qel: %s\n%sTry 'qel --help' for more information.\n",
                     commandLine.error.constData(), usage);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return std::nullopt;
}

// The operating system's services as the program uses them, for the program's lifetime.
struct SystemServices {
    explicit SystemServices(const QString& homeOption)
        : printing(qel::printingModuleFile(qel::programFolder(), qel::runsFromInstallFolder())),
          settings(qel::SettingsStore::defaultFilePath())
    {
        services.messages = &messages;
        services.processes = &processes;
        services.desktop = &desktop;
        services.folders = &folders;
        services.settings = &settings;
        const qel::ApplicationFolder appFolder = qel::locateApplicationFolder(homeOption);
        services.applicationFolder = appFolder.path;
        services.startCommand = qel::startCommand(
            qel::programFile(), appFolder.source == qel::FolderSource::QelHome ? appFolder.path : QString());
        services.tray = &tray;
        services.printing = &printing;
        services.startEntry = &startEntry;
    }

    qel::QtMessageBox messages;
    qel::SystemProcessRunner processes;
    qel::QtDesktopServices desktop;
    qel::QtFolderPicker folders;
    qel::LoadedPrintService printing;
    qel::SettingsStore settings;
    qel::QtTrayIcon tray;
    qel::RegistryStartEntry startEntry;
    qel::Services services;
};

// QEL_EXIT_WHEN_SHOWN=<ms>: the program ends that long after the main window is first shown, as
// the start-up timings and the tests ask.
void endWhenShownIfAsked(qel::Program& program)
{
    bool exitWhenShown = false;
    const int exitDelayMs = qEnvironmentVariableIntValue("QEL_EXIT_WHEN_SHOWN", &exitWhenShown);
    if (!exitWhenShown || exitDelayMs < 0)
        return;
    auto* hook = new qel::ShownReporter(
        exitDelayMs, [&program] { program.requestEnd(); }, &program);
    QObject::connect(&program, &qel::Program::frontendCreated, hook,
                     [hook](qel::Frontend* frontend) { frontend->window().installEventFilter(hook); });
}

// Every request to end (a signal, the desktop session's end, the event loop's end) goes through
// the program's one request, so the main window always unloads the normal way.
void connectEndRequests(qel::Program& program, QApplication& app, qel::SignalWatcher& signalWatcher)
{
    QObject::connect(&program, &qel::Program::ended, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&signalWatcher, &qel::SignalWatcher::terminationRequested, &program,
                     &qel::Program::requestEnd);
#if QT_CONFIG(sessionmanager)
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &program,
                     [&program](QSessionManager&) { program.requestEnd(); });
#endif
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &program, &qel::Program::requestEnd);
}

} // namespace

int main(int argc, char** argv)
{
    CommandLine commandLine = readCommandLine(argc, argv);
    if (const std::optional<int> status = answerWithoutWindow(commandLine))
        return *status;

    // Taken before anything else: a launch changes into the emulator's folder, where a relative
    // path would name another file.
    QStringList gameArgument;
    if (!commandLine.gameWords.isEmpty())
        gameArgument << qel::fromStartFolder(qel::commandArgument(commandLine.gameWords),
                                             qel::fs::currentFolder());

    // QApplication keeps the count and the words for its lifetime.
    int toolkitArgc = int(commandLine.toolkitArguments.size()) - 1;
    QApplication app(toolkitArgc, commandLine.toolkitArguments.data());
    qel::loadResources();
    app.setApplicationName(QStringLiteral("QEL"));
    // The splash closes before the main window loads, and in tray mode no
    // window is shown at all: the program ends when the main window unloads.
    app.setQuitOnLastWindowClosed(false);

    qel::SignalWatcher signalWatcher;
    SystemServices system(commandLine.home);
    qel::Program program(system.services, gameArgument);
    QObject::connect(&program, &qel::Program::frontendCreated, &program,
                     [&system](qel::Frontend* frontend) { system.messages.setOwner(&frontend->window()); });
    endWhenShownIfAsked(program);
    connectEndRequests(program, app, signalWatcher);

    // Started from inside the event loop: showing a splash before it runs would process events
    // early, and a request to end handled then would be lost when the loop starts.
    QTimer::singleShot(0, &program, &qel::Program::start);
    return app.exec();
}
