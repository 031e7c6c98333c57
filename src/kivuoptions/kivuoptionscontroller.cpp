#include "kivuoptions/kivuoptionscontroller.h"

#include "browser/filelist.h"
#include "files/appfolder.h"
#include "files/fileaccess.h"
#include "files/filesystem.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"
#include "services/desktopservices.h"
#include "services/folderpicker.h"
#include "services/messagebox.h"
#include "settings/settingschema.h"
#include "settings/settingsstore.h"

#include <QLocale>
#include <QPushButton>
#include <QStringList>

namespace qel {

QString BrowseForFolder(FolderPicker& picker, QWidget* owner, const QString& title, const QString& current)
{
    const QString start = current.isEmpty() ? QString() : fs::resolve(current);
    QString folder =
        picker.pickFolder(owner, title, !start.isEmpty() && fs::isFolder(start) ? start : QString());
    // A path never holds a NUL; anything from one on is not part of it.
    const qsizetype end = folder.indexOf(QChar(u'\0'));
    if (end >= 0)
        folder.truncate(end);
    return folder;
}

QString backgroundsFolder(const QString& applicationFolder)
{
    return joinPath(applicationFolder, QStringLiteral("art"));
}

QString kivuKeyHelp()
{
    static const QStringList lines = {
        QStringLiteral("Controls"),
        QString(22, QLatin1Char('-')),
        QStringLiteral("Control Pad Arrow Keys"),
        QStringLiteral("A ALT"),
        QStringLiteral("B CTRL"),
        QStringLiteral("Start Shift"),
        QStringLiteral("Select TAB"),
        QStringLiteral("Screenshot 0"),
        QStringLiteral("Save state 1,2,3,4"),
        QStringLiteral("Restore state 5,6,7,8"),
    };
    return lines.join(QLatin1Char('\r'));
}

void ShowKivuInfo(const KivuOptionsTab& kivu, AboutTab& about, const QString& folder)
{
    const QString path = joinPath(folder, kivu.UseKivu()->text());
    const fs::FileStatus found = fs::status(fs::firstFile(path));
    if (!found.isFile)
        return;
    about.Text5()->setText(path);
    about.Text6()->setText(QString::number(found.size));
    about.Text7()->setText(QLocale().toString(found.modified, QLocale::ShortFormat));
}

KivuOptionsController::KivuOptionsController(KivuOptionsTab& tab, AboutTab& about, MessageBox& messages,
                                             FolderPicker& folders, SettingsStore& settings,
                                             DesktopServices& desktop, const QString& applicationFolder,
                                             QObject* parent)
    : QObject(parent), m_tab(tab), m_about(about), m_messages(messages), m_folders(folders),
      m_settings(settings), m_desktop(desktop), m_applicationFolder(applicationFolder)
{
    connect(m_tab.ChooseKivu(), &QPushButton::clicked, this, &KivuOptionsController::chooseKivu);
    connect(m_tab.CfgRTS(), &QPushButton::clicked, this, &KivuOptionsController::chooseRtsFolder);
    connect(m_tab.CfgSAV(), &QPushButton::clicked, this, &KivuOptionsController::chooseSavFolder);
    // valueChanged also fires when the settings load restores a tick, so the
    // enabled states follow the restored values.
    connect(m_tab.NoJoy(), &CheckBox::valueChanged, this, &KivuOptionsController::noJoystick);
    connect(m_tab.TwoPMode(), &CheckBox::valueChanged, this, &KivuOptionsController::twoPlayerMode);
    connect(m_tab.PrevBack(), &QPushButton::clicked, this, &KivuOptionsController::previewBackground);
    connect(m_tab.File2(), &FileList::fileClicked, this, &KivuOptionsController::previewScreenshot);
    connect(m_tab.File2(), &FileList::fileDoubleClicked, this, &KivuOptionsController::openScreenshot);
    connect(m_tab.KVCommands(), &QPushButton::clicked, this, &KivuOptionsController::showKeyHelp);
}

void KivuOptionsController::chooseKivu()
{
    // Starts where the emulator is now: the stored folder, or QEL's own without one.
    const QString folder =
        BrowseForFolder(m_folders, m_tab.window(), QStringLiteral("Select the location of KIVU.EXE"),
                        schema::emulatorFolder(m_settings, m_applicationFolder));
    if (folder.isEmpty()) {
        m_messages.show(QStringLiteral("KIVU.EXE not found."), MessageStyle::Critical);
    } else {
        // The folder is not examined: the launch and the next start look for
        // the program chosen in UseKivu there.
        const bool saved = m_settings.write(schema::Options, schema::KivuPath, folder);
        m_messages.show(QStringLiteral("Kivu files found in ") + folder, MessageStyle::Information);
        if (!saved)
            reportUnsaved(folder);
    }
    // Without a stored folder the emulator lives beside QEL, as at start-up.
    ShowKivuInfo(m_tab, m_about, schema::emulatorFolder(m_settings, m_applicationFolder));
}

void KivuOptionsController::chooseRtsFolder()
{
    chooseFolder(QStringLiteral("Select the location for your RTS files"), schema::RTSPath,
                 QStringLiteral("RTS files saved in "), QStringLiteral("RTS folder not found."));
}

void KivuOptionsController::chooseSavFolder()
{
    chooseFolder(QStringLiteral("Select the location for your SAV files"), schema::SAVPath,
                 QStringLiteral("SAV files saved in "), QStringLiteral("SAV folder not found."));
}

void KivuOptionsController::chooseFolder(const QString& title, const QString& key, const QString& chosenText,
                                         const QString& notChosenText)
{
    const QString folder =
        BrowseForFolder(m_folders, m_tab.window(), title, m_settings.read(schema::Options, key));
    if (folder.isEmpty()) {
        m_messages.show(notChosenText, MessageStyle::Critical);
        return;
    }
    const bool saved = m_settings.write(schema::Options, key, folder);
    m_messages.show(chosenText + folder, MessageStyle::Information);
    if (!saved)
        reportUnsaved(folder);
}

void KivuOptionsController::reportUnsaved(const QString& folder)
{
    // Without a home folder there is no settings file to name.
    const QString file = m_settings.filePath();
    const QString where = file.isEmpty() ? QStringLiteral("the settings (QEL found no home folder)") : file;
    m_messages.showError(
        QStringLiteral("The folder %1 could not be saved in %2. QEL keeps it only until it ends.")
            .arg(folder, where));
}

void KivuOptionsController::noJoystick(int value)
{
    // Only the enabled states change: the launch still reads the values.
    const bool enabled = value != 1;
    m_tab.TwoPMode()->setEnabled(enabled);
    m_tab.TModes()->setEnabled(enabled);
    m_tab.AutoFireA()->setEnabled(enabled);
    m_tab.AutoFireB()->setEnabled(enabled);
}

void KivuOptionsController::twoPlayerMode(int value)
{
    m_tab.TModes()->setEnabled(value == 1);
}

void KivuOptionsController::previewBackground()
{
    preview(joinPath(backgroundsFolder(m_applicationFolder), m_tab.BackBox()->text()));
}

void KivuOptionsController::previewScreenshot()
{
    const QString name = m_tab.File2()->fileName();
    if (!name.isEmpty())
        preview(joinPath(m_tab.File2()->path(), name));
}

void KivuOptionsController::openScreenshot()
{
    const QString name = m_tab.File2()->fileName();
    if (name.isEmpty())
        return;
    // Handed to the desktop's viewer without waiting; a viewer's own trouble is its to report,
    // but no viewer at all is said here.
    const QString path = joinPath(m_tab.File2()->path(), name);
    if (!m_desktop.openFile(path))
        m_messages.showError(handOffFailure(QUrl::fromLocalFile(path)));
}

void KivuOptionsController::showKeyHelp()
{
    m_messages.show(kivuKeyHelp(), MessageStyle::Ok);
}

void KivuOptionsController::preview(const QString& path)
{
    // Looked up as a name, not a pattern: a typed "*.gif" names no picture.
    const QString found = fs::existingFile(path);
    if (found.isEmpty())
        return;
    m_tab.Image1()->loadPicture(found);
}

} // namespace qel
