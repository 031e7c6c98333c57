/*
 * Works out the folder QEL keeps its data files in. locateApplicationFolder gathers the
 * environment into a FolderSources, and chooseApplicationFolder picks from it in a fixed order:
 * QEL_HOME first, then the XDG data home when the program runs from its install folder, and
 * otherwise the program's own folder. Program and install folders are compared only after their
 * links are resolved. Only the data-home choice gets its folder created.
 */
#include "platform/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qel {

namespace {

// The folder with symbolic links resolved when it exists, so that /bin and
// /usr/bin compare equal where one links to the other.
QString realFolder(const QString& folder)
{
    // canonicalFilePath gives an empty string for a path that does not exist, so such a folder
    // falls back to purely textual cleaning.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

} // namespace

ApplicationFolder chooseApplicationFolder(const FolderSources& sources)
{
    if (!sources.qelHome.isEmpty()) {
        // A relative QEL_HOME is taken from the current folder: "data" with current folder
        // "/home/u" gives "/home/u/data". An absolute one is kept as it is.
        const QString absolute = QDir(sources.currentFolder).absoluteFilePath(sources.qelHome);
        return {QDir::cleanPath(absolute), FolderSource::QelHome};
    }
    if (isInstalledCopy(sources.programFolder, sources.installFolder)) {
        // The base directory rules of XDG: an empty or relative value is ignored.
        QString base = sources.dataHome;
        if (base.isEmpty() || QDir::isRelativePath(base))
            base = joinPath(sources.homeFolder, QStringLiteral(".local/share"));
        // With no usable XDG_DATA_HOME and home "/home/u", the result is
        // "/home/u/.local/share/QEL".
        return {QDir::cleanPath(joinPath(base, QStringLiteral("QEL"))), FolderSource::DataHome};
    }
    return {QDir::cleanPath(sources.programFolder), FolderSource::ProgramFolder};
}

bool isInstalledCopy(const QString& programFolder, const QString& installFolder)
{
    // An empty folder on either side never counts as the installed copy, even though two empty
    // strings would compare equal.
    return !programFolder.isEmpty() && !installFolder.isEmpty() &&
           QDir::cleanPath(programFolder) == QDir::cleanPath(installFolder);
}

bool runsFromInstallFolder()
{
    return isInstalledCopy(realFolder(QCoreApplication::applicationDirPath()), realFolder(installFolder()));
}

QString installFolder()
{
    // QEL_INSTALL_BINDIR is a preprocessor macro, so its value is fixed when the program is built.
    return QStringLiteral(QEL_INSTALL_BINDIR);
}

ApplicationFolder locateApplicationFolder()
{
    FolderSources sources;
    sources.qelHome = qEnvironmentVariable("QEL_HOME");
    sources.currentFolder = QDir::currentPath();
    sources.programFolder = realFolder(QCoreApplication::applicationDirPath());
    sources.installFolder = realFolder(installFolder());
    sources.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    sources.homeFolder = QDir::homePath();
    const ApplicationFolder folder = chooseApplicationFolder(sources);
    // Only the data-home folder is created here; a QEL_HOME or program folder is used as it
    // stands.
    if (folder.source == FolderSource::DataHome)
        QDir().mkpath(folder.path);
    return folder;
}

QString joinPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace qel
