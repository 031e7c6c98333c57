#include "desktop/registry.h"
#include "support/scopedenv.h"

#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

using namespace qel;
using qel::test::ScopedEnv;
using qel::test::TempFolder;

namespace {

const QString RunKey = QString::fromLatin1(RunKeyPath);
constexpr quint32 LocalMachine = RegistryRoot::LocalMachine;

// Folder names that exercise every rule of Exec quoting and escaping.
const QStringList awkwardFolders = {
    "plain",
    "my games",
    "quote \" here",
    "single ' quote",
    "back\\slash",
    "dollar $HOME",
    "back `tick`",
    "percent 100%",
    "shell ;&|<>*?#()~",
    "equals a=b",
    "tab\there",
    "new\nline",
    "caf\u00e9 \u30b2\u30fc\u30e0",
};

QStringList entryLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(Registry, ExecQuotesAndEscapesTheProgramPath)
{
    const struct {
        QString program;
        QString exec; // as it stands in the file
    } cases[] = {
        {"/opt/qel/QEL", "/opt/qel/QEL"},
        {"/opt/a=b/QEL", "/opt/a=b/QEL"},
        {"/opt/caf\u00e9/QEL", "/opt/caf\u00e9/QEL"},
        {"/opt/100%/QEL", "/opt/100%%/QEL"},
        {"/opt/my games/QEL", "\"/opt/my games/QEL\""},
        {"/opt/it's/QEL", "\"/opt/it's/QEL\""},
        {"/opt/~me/QEL", "\"/opt/~me/QEL\""},
        {"/opt/a;b&c|d/QEL", "\"/opt/a;b&c|d/QEL\""},
        {"/opt/<x>*?#()/QEL", "\"/opt/<x>*?#()/QEL\""},
        {"/opt/say \"hi\"/QEL", "\"/opt/say \\\\\"hi\\\\\"/QEL\""},
        {"/opt/$HOME/QEL", "\"/opt/\\\\$HOME/QEL\""},
        {"/opt/`id`/QEL", "\"/opt/\\\\`id\\\\`/QEL\""},
        {"/opt/a\\b/QEL", "\"/opt/a\\\\\\\\b/QEL\""},
        {"/opt/100% $/QEL", "\"/opt/100%% \\\\$/QEL\""},
        {"/opt/a\tb/QEL", "\"/opt/a\\tb/QEL\""},
        {"/opt/a\nb/QEL", "\"/opt/a\\nb/QEL\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        EXPECT_EQ(desktopExecValue(c.program), c.exec);
    }
}

TEST(Registry, TheStartCommandCarriesTheQelHomeInForce)
{
    const struct {
        QString program;
        QString home;
        QStringList command;
        QString exec;
    } cases[] = {
        {"/usr/bin/QEL", "", {"/usr/bin/QEL"}, "/usr/bin/QEL"},
        {"/usr/bin/QEL",
         "/home/ann/qel",
         {"env", "QEL_HOME=/home/ann/qel", "/usr/bin/QEL"},
         "env QEL_HOME=/home/ann/qel /usr/bin/QEL"},
        {"/opt/my qel/QEL",
         "/home/ann/my games",
         {"env", "QEL_HOME=/home/ann/my games", "/opt/my qel/QEL"},
         "env \"QEL_HOME=/home/ann/my games\" \"/opt/my qel/QEL\""},
        {"/usr/bin/QEL",
         "/home/ann/$x \"100%\"",
         {"env", "QEL_HOME=/home/ann/$x \"100%\"", "/usr/bin/QEL"},
         "env \"QEL_HOME=/home/ann/\\\\$x \\\\\"100%%\\\\\"\" /usr/bin/QEL"},
        // env would take the program's path for a setting: it is started from its folder.
        {"/opt/a=b/QEL",
         "/home/ann/qel",
         {"env", "--chdir=/opt/a=b", "QEL_HOME=/home/ann/qel", "./QEL"},
         "env --chdir=/opt/a=b QEL_HOME=/home/ann/qel ./QEL"},
        {"/opt/a=b/QEL", "", {"/opt/a=b/QEL"}, "/opt/a=b/QEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.program + " " + c.home).toStdString());
        EXPECT_EQ(startCommand(c.program, c.home), c.command);
        EXPECT_EQ(desktopExecValue(c.command), c.exec);
    }
}

TEST(Registry, WithoutACommandNoEntryIsWritten)
{
    TempFolder tmp;
    const QString autostart = tmp.filePath("autostart");
    Registry(autostart).UpdateRunEntry(true, {});
    EXPECT_FALSE(QFileInfo::exists(autostart));
}

TEST(Registry, TheRunValueBecomesAnAutostartEntryRunningQelInTheAppFolder)
{
    TempFolder tmp;
    const QString autostart = tmp.filePath("xdg/autostart");
    const Registry registry(autostart);
    registry.UpdateRunEntry(true, {"/opt/Q E L/QEL"});

    const QString entry = autostart + "/QEL.desktop";
    EXPECT_EQ(entryLines(entry),
              QStringList({"[Desktop Entry]", "Type=Application", "Name=QEL", "Exec=\"/opt/Q E L/QEL\""}));
    // Read by every user's session, and written without leftovers beside it.
    EXPECT_EQ(QFileInfo(entry).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup),
              QFile::ReadOther);
    EXPECT_EQ(QDir(autostart).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"QEL.desktop"}));

    // A later save replaces the entry.
    registry.UpdateRunEntry(true, {"/usr/local/qel/QEL"});
    EXPECT_EQ(entryLines(entry).value(3), "Exec=/usr/local/qel/QEL");
}

TEST(Registry, AnEntryThatIsALinkStaysALinkAndItsTargetIsRewritten)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    const QString kept = tmp.write("dotfiles/QEL.desktop", "[Desktop Entry]\nExec=/old/QEL\n");
    const QString entry = autostart + "/QEL.desktop";
    ASSERT_TRUE(QFile::link(kept, entry));
    const Registry registry(autostart);

    registry.UpdateRunEntry(true, {"/opt/qel/QEL"});

    EXPECT_EQ(QFileInfo(entry).symLinkTarget(), kept);
    EXPECT_TRUE(entryLines(kept).contains("Exec=/opt/qel/QEL")) << entryLines(kept).join('|').toStdString();
    EXPECT_EQ(
        QDir(tmp.filePath("dotfiles")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"QEL.desktop"}));
    EXPECT_EQ(
        QDir(autostart).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
        QStringList({"QEL.desktop"}));
}

TEST(Registry, ClearingStartWithDesktopRemovesTheEntryAndASubkeyOfItsName)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    tmp.write("autostart/other.desktop", "[Desktop Entry]\n");
    tmp.write("autostart/QEL/old.desktop", "[Desktop Entry]\n");
    const Registry registry(autostart);

    registry.UpdateRunEntry(true, {"/opt/qel/QEL"});
    ASSERT_TRUE(QFileInfo::exists(autostart + "/QEL.desktop"));
    registry.UpdateRunEntry(false, {"/opt/qel/QEL"});

    EXPECT_EQ(QDir(autostart).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"other.desktop"}));

    // Repeating it with nothing left to delete changes nothing.
    registry.UpdateRunEntry(false, {"/opt/qel/QEL"});
    EXPECT_EQ(QDir(autostart).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"other.desktop"}));
}

TEST(Registry, ValueAndKeyNamesIgnoreCase)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    tmp.write("autostart/qel.desktop", "[Desktop Entry]\n");
    const Registry registry(autostart);

    registry.SetRegistryString(LocalMachine, RunKey.toUpper(), "QEL", "/opt/qel/QEL");
    EXPECT_EQ(QDir(autostart).entryList(QDir::Files), QStringList({"qel.desktop"}));
    EXPECT_EQ(entryLines(autostart + "/qel.desktop").value(3), "Exec=/opt/qel/QEL");

    registry.DeleteRegistryValue(LocalMachine, RunKey.toLower(), "Qel");
    EXPECT_TRUE(QDir(autostart).entryList(QDir::Files).isEmpty());
}

TEST(Registry, ASubkeyHoldingKeysOfItsOwnIsNotDeleted)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    tmp.write("autostart/QEL/Inner/x.desktop", "[Desktop Entry]\n");
    const Registry registry(autostart);

    registry.DeleteRegistryKey(LocalMachine, RunKey + "\\QEL");
    EXPECT_TRUE(QFileInfo::exists(autostart + "/QEL/Inner/x.desktop"));
    // The Run key is the shared folder: it is never removed.
    registry.DeleteRegistryKey(LocalMachine, RunKey + "\\QEL\\Inner");
    registry.DeleteRegistryKey(LocalMachine, RunKey);
    EXPECT_TRUE(QFileInfo(autostart).isDir());
    EXPECT_FALSE(QFileInfo::exists(autostart + "/QEL/Inner"));
}

TEST(Registry, NamesOutsideTheRunKeyOrTheFolderTouchNothing)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("a/autostart");
    tmp.write("a/victim.desktop", "keep\n");
    const Registry registry(autostart);

    registry.SetRegistryString(LocalMachine, "Software\\Other", "QEL", "/x");
    registry.SetRegistryString(0x80000001u, RunKey, "QEL", "/x");
    registry.SetRegistryString(LocalMachine, RunKey + "Once", "QEL", "/x");
    registry.SetRegistryString(LocalMachine, RunKey, "../victim", "/x");
    registry.SetRegistryString(LocalMachine, RunKey, "", "/x");
    registry.DeleteRegistryValue(LocalMachine, RunKey, "../victim");
    registry.DeleteRegistryKey(LocalMachine, RunKey + "\\..");

    EXPECT_TRUE(QDir(autostart).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(tmp.read("a/victim.desktop"), "keep\n");
}

TEST(Registry, FailuresAreSilentAndLeaveThingsAsTheyWere)
{
    TempFolder tmp;
    // The autostart "folder" is a file, so no entry can be made in it.
    const QString blocked = tmp.write("autostart", "not a folder");
    const Registry registry(blocked);
    registry.UpdateRunEntry(true, {"/opt/qel/QEL"});
    registry.UpdateRunEntry(false, {"/opt/qel/QEL"});
    EXPECT_EQ(tmp.read("autostart"), "not a folder");

    // No folder at all is created by a deletion.
    const Registry missing(tmp.filePath("none/autostart"));
    missing.UpdateRunEntry(false, {"/opt/qel/QEL"});
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("none")));
}

TEST(Registry, TheAutostartFolderComesFromXdgConfigDirs)
{
    const struct {
        QByteArray value;
        QString folder;
    } cases[] = {
        {"/srv/xdg:/etc/xdg", "/srv/xdg/autostart"},
        {"/srv/xdg/", "/srv/xdg/autostart"},
        {"relative:/srv/xdg", "/srv/xdg/autostart"},
        {"::/srv/xdg", "/srv/xdg/autostart"},
        {"", "/etc/xdg/autostart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ScopedEnv env("XDG_CONFIG_DIRS", c.value);
        EXPECT_EQ(Registry::systemAutostartFolder(), c.folder);
        EXPECT_EQ(Registry().autostartFolder(), c.folder);
    }
    {
        const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS");
        const QByteArray old = qgetenv("XDG_CONFIG_DIRS");
        qunsetenv("XDG_CONFIG_DIRS");
        EXPECT_EQ(Registry::systemAutostartFolder(), "/etc/xdg/autostart");
        if (had)
            qputenv("XDG_CONFIG_DIRS", old);
    }

    TempFolder tmp;
    ScopedEnv env("XDG_CONFIG_DIRS", tmp.filePath("etc-xdg").toUtf8() + ":/etc/xdg");
    Registry().UpdateRunEntry(true, {"/opt/qel/QEL"});
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("etc-xdg/autostart/QEL.desktop")));
}

// The program's start entry goes to the autostart folder of the environment at
// the time of each update, and leaves it again when cleared.
TEST(Registry, TheStartEntryFollowsTheEnvironmentOfEachUpdate)
{
    TempFolder tmp;
    RegistryStartEntry entry;
    {
        ScopedEnv env("XDG_CONFIG_DIRS", tmp.filePath("first").toUtf8());
        entry.update(true, {"/opt/qel/QEL"});
    }
    ScopedEnv env("XDG_CONFIG_DIRS", tmp.filePath("second").toUtf8());
    entry.update(true, {"/opt/qel/QEL"});
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("first/autostart/QEL.desktop")));
    EXPECT_TRUE(tmp.read("second/autostart/QEL.desktop").contains("Exec=/opt/qel/QEL"));

    entry.update(false, {"/opt/qel/QEL"});
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("second/autostart/QEL.desktop")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("first/autostart/QEL.desktop")));
}

TEST(Registry, EntriesPassDesktopFileValidate)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const QString& folder : awkwardFolders) {
        for (const bool carryHome : {false, true}) {
            SCOPED_TRACE(folder.toStdString() + (carryHome ? " with QEL_HOME" : ""));
            TempFolder tmp;
            const QString path = tmp.filePath(folder);
            Registry(tmp.filePath("autostart"))
                .UpdateRunEntry(true, startCommand(path + "/QEL", carryHome ? path : QString()));
            QProcess run;
            run.setProcessChannelMode(QProcess::MergedChannels);
            run.start(validator, {tmp.filePath("autostart/QEL.desktop")});
            ASSERT_TRUE(run.waitForFinished(30000));
            const QString output = QString::fromUtf8(run.readAll());
            EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
            EXPECT_FALSE(output.contains("error")) << output.toStdString();
        }
    }
}

TEST(Registry, ADesktopLauncherRunsTheProgramTheEntryNamesWithItsData)
{
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
    for (const QString& name : awkwardFolders) {
        // GLib looks the program up before it expands %%, so it cannot start
        // one from a folder with % in its name; the validator covers that.
        if (name.contains('%'))
            continue;
        for (const bool carryHome : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (carryHome ? " with QEL_HOME" : ""));
            TempFolder tmp;
            const QString folder = tmp.mkdir(name);
            const QString home = carryHome ? tmp.mkdir("data " + name) : QString();
            QFile program(folder + "/QEL");
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
            // Says which program file ran (by its real path) and with which QEL_HOME.
            program.write(
                "#!/bin/sh\n"
                "printf '%s\\n%s' \"$(realpath \"$0\")\" \"${QEL_HOME-unset}\" > \"$QEL_TEST_MARKER\"\n");
            program.close();
            program.setPermissions(program.permissions() | QFile::ExeOwner);

            Registry(tmp.filePath("autostart")).UpdateRunEntry(true, startCommand(folder + "/QEL", home));
            QProcess launch;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QEL_TEST_MARKER", tmp.filePath("started"));
            env.remove("QEL_HOME");
            launch.setProcessEnvironment(env);
            launch.setProcessChannelMode(QProcess::MergedChannels);
            launch.start(gio, {"launch", tmp.filePath("autostart/QEL.desktop")});
            ASSERT_TRUE(launch.waitForFinished(30000));
            EXPECT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString();

            // The launcher does not wait for the program it starts.
            for (int i = 0; i < 200 && tmp.read("started").isEmpty(); ++i)
                QThread::msleep(50);
            const QString real = QFileInfo(folder + "/QEL").canonicalFilePath();
            EXPECT_EQ(QString::fromUtf8(tmp.read("started")), real + "\n" + (carryHome ? home : "unset"));
        }
    }
}
