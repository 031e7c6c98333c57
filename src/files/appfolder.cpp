#include "files/appfolder.h"

#include "files/fileaccess.h"

#include <QCoreApplication>
#include <QDir>

namespace qel {

namespace {

// The folder with symbolic links resolved when it exists, so that /bin and
// /usr/bin compare equal where one links to the other.
QString realFolder(const QString& folder)
{
    const QString canonical = fs::canonicalPath(folder);
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

} // namespace

ApplicationFolder chooseApplicationFolder(const FolderSources& sources)
{
    if (!sources.qelHome.isEmpty()) {
        // As the system reads it: "link/../data" is the data folder beside the folder the link
        // names, which a text's cleaning would take for the one beside the link.
        return {fs::absoluteFrom(sources.qelHome, sources.currentFolder), FolderSource::QelHome};
    }
    if (isInstalledCopy(sources.programFolder, sources.installFolder)) {
        // The base directory rules of XDG: an empty or relative value is ignored.
        QString base = sources.dataHome;
        if (!base.startsWith(QLatin1Char('/')))
            base = joinPath(sources.homeFolder, QStringLiteral(".local/share"));
        return {fs::absoluteFrom(joinPath(base, QStringLiteral("QEL")), sources.currentFolder),
                FolderSource::DataHome};
    }
    return {QDir::cleanPath(sources.programFolder), FolderSource::ProgramFolder};
}

bool isInstalledCopy(const QString& programFolder, const QString& installFolder)
{
    return !programFolder.isEmpty() && !installFolder.isEmpty() &&
           QDir::cleanPath(programFolder) == QDir::cleanPath(installFolder);
}

bool runsFromInstallFolder()
{
    return isInstalledCopy(realFolder(programFolder()), realFolder(installFolder()));
}

QString programFile()
{
    const QString program = fs::canonicalPath(QStringLiteral("/proc/self/exe"));
    return program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
}

QString programFolder()
{
    return fs::folderOf(programFile());
}

QString installFolder()
{
    return QStringLiteral(QEL_INSTALL_BINDIR);
}

ApplicationFolder locateApplicationFolder(const QString& homeOption)
{
    FolderSources sources;
    // Each taken with its bytes as they are: any of these folders may have a name that is not UTF-8.
    sources.qelHome = homeOption.isEmpty() ? fs::pathVariable("QEL_HOME") : homeOption;
    sources.currentFolder = fs::currentFolder();
    sources.programFolder = realFolder(programFolder());
    sources.installFolder = realFolder(installFolder());
    sources.dataHome = fs::pathVariable("XDG_DATA_HOME");
    const QString home = fs::pathVariable("HOME");
    sources.homeFolder = home.isEmpty() ? QDir::homePath() : home;
    const ApplicationFolder folder = chooseApplicationFolder(sources);
    if (folder.source == FolderSource::DataHome)
        fs::makeFolders(folder.path);
    return folder;
}

QString joinPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace qel
