#pragma once

#include <QString>

namespace qel {

// Where this run's application folder came from.
enum class FolderSource {
    QelHome,       // the option --home, or else the environment variable QEL_HOME
    DataHome,      // an installed copy's per-user data folder
    ProgramFolder, // the folder that holds the program file
};

struct ApplicationFolder {
    QString path;
    FolderSource source = FolderSource::ProgramFolder;
};

// What the application folder is chosen from.
struct FolderSources {
    QString qelHome;       // --home or QEL_HOME as given, perhaps relative; empty when neither is
    QString currentFolder; // what a relative one is taken against
    QString programFolder; // the folder of the running program file
    QString installFolder; // the folder the build installs the program file to
    QString dataHome;      // XDG_DATA_HOME as set
    QString homeFolder;    // the user's home folder
};

// QEL_HOME (or --home) wins, made absolute: launches change the current folder, and a
// relative path would then name another folder. It is taken as the system reads it
// (fs::absoluteFrom): "link/../data" is the "data" beside the folder the link names.
// Otherwise an installed copy keeps its data in $XDG_DATA_HOME/QEL (default
// ~/.local/share/QEL), since the folder of its program file is the system's; a copy
// run from anywhere else uses its own folder. No trailing separator except at the root.
ApplicationFolder chooseApplicationFolder(const FolderSources& sources);

// Whether the program runs from the folder the build installs it to. Decided
// by place, not by write permission: root can write to /usr/bin.
bool isInstalledCopy(const QString& programFolder, const QString& installFolder);

// Whether this program runs from the folder the build installs it to (links resolved).
bool runsFromInstallFolder();

// The running program file, links resolved, its name's bytes as they are
// (QCoreApplication::applicationFilePath() changes a name that is not UTF-8).
QString programFile();

// The folder that holds the running program file, likewise.
QString programFolder();

// The folder the build installs the program file to, such as /usr/bin.
QString installFolder();

// This run's application folder, chosen from the environment once at start;
// `homeOption` (the command line's --home) stands in for QEL_HOME when given.
// An installed copy's data folder is created when missing, so the user finds
// the place for the data files.
ApplicationFolder locateApplicationFolder(const QString& homeOption = QString());

// Joins a folder and a name with one separator, by plain concatenation: at the
// root ("/") the result holds two separators, as the program has always done.
QString joinPath(const QString& folder, const QString& name);

} // namespace qel
