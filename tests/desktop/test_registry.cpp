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

#include <unistd.h>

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
    EXPECT_EQ(Registry(autostart, {}).UpdateRunEntry(true, {}), QString());
    EXPECT_FALSE(QFileInfo::exists(autostart));
}

TEST(Registry, TheRunValueBecomesAnAutostartEntryRunningQelInTheAppFolder)
{
    TempFolder tmp;
    const QString autostart = tmp.filePath("config/autostart");
    const Registry registry(autostart, {});
    EXPECT_EQ(registry.UpdateRunEntry(true, {"/opt/Q E L/QEL"}), QString());

    const QString entry = autostart + "/QEL.desktop";
    EXPECT_EQ(entryLines(entry),
              QStringList({"[Desktop Entry]", "Type=Application", "Name=QEL",
                           "Comment=Start QEL, the Game Boy emulator front end, with the desktop", "Icon=qel",
                           "TryExec=/opt/Q E L/QEL", "Exec=\"/opt/Q E L/QEL\""}));
    EXPECT_EQ(QFileInfo(entry).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup),
              QFile::ReadOther);
    EXPECT_EQ(QDir(autostart).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"QEL.desktop"}));

    // A later save replaces the entry; TryExec names the program the command starts.
    registry.UpdateRunEntry(true, startCommand("/usr/local/qel/QEL", "/home/ann/Games"));
    EXPECT_TRUE(entryLines(entry).contains("TryExec=/usr/local/qel/QEL"));
    EXPECT_TRUE(entryLines(entry).contains("Exec=env QEL_HOME=/home/ann/Games /usr/local/qel/QEL"));
    registry.UpdateRunEntry(true, startCommand("/opt/a=b/QEL", "/home/ann/Games"));
    EXPECT_TRUE(entryLines(entry).contains("TryExec=/opt/a=b/QEL"));
}

// A link at the entry's name is replaced, never written through: the file it named elsewhere
// keeps its text and its mode.
TEST(Registry, ALinkAtTheEntrysNameIsReplacedNotWrittenThrough)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    const QString elsewhere = tmp.write("private/notes", "mine\n");
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner);
    const QString entry = autostart + "/QEL.desktop";
    ASSERT_TRUE(QFile::link(elsewhere, entry));

    EXPECT_EQ(Registry(autostart, {}).UpdateRunEntry(true, {"/opt/qel/QEL"}), QString());

    EXPECT_FALSE(QFileInfo(entry).isSymLink());
    EXPECT_TRUE(entryLines(entry).contains("Exec=/opt/qel/QEL"));
    EXPECT_EQ(tmp.read("private/notes"), "mine\n");
    EXPECT_EQ(QFileInfo(elsewhere).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);

    // Unticked, the link is what goes, not the file it names.
    ASSERT_TRUE(QFile::remove(entry));
    ASSERT_TRUE(QFile::link(elsewhere, entry));
    EXPECT_EQ(Registry(autostart, {}).UpdateRunEntry(false, {"/opt/qel/QEL"}), QString());
    EXPECT_FALSE(QFileInfo(entry).isSymLink() || QFileInfo::exists(entry));
    EXPECT_EQ(tmp.read("private/notes"), "mine\n");
}

TEST(Registry, ClearingStartWithDesktopRemovesTheEntryAndASubkeyOfItsName)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    tmp.write("autostart/other.desktop", "[Desktop Entry]\n");
    tmp.write("autostart/QEL/old.desktop", "[Desktop Entry]\n");
    const Registry registry(autostart, {});

    registry.UpdateRunEntry(true, {"/opt/qel/QEL"});
    ASSERT_TRUE(QFileInfo::exists(autostart + "/QEL.desktop"));
    EXPECT_EQ(registry.UpdateRunEntry(false, {"/opt/qel/QEL"}), QString());

    EXPECT_EQ(QDir(autostart).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"other.desktop"}));

    // Repeating it with nothing left to delete changes nothing.
    EXPECT_EQ(registry.UpdateRunEntry(false, {"/opt/qel/QEL"}), QString());
    EXPECT_EQ(QDir(autostart).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"other.desktop"}));
}

// Only the exact name is QEL's: another program's qel.desktop stays, and a key folder that is a
// link to a folder elsewhere is never entered.
TEST(Registry, OnlyTheExactNamesInTheFolderItselfAreTouched)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    tmp.write("autostart/qel.desktop", "[Desktop Entry]\nName=another qel\n");
    tmp.write("elsewhere/a.desktop", "[Desktop Entry]\n");
    tmp.write("elsewhere/b.desktop", "[Desktop Entry]\n");
    ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere"), autostart + "/QEL"));
    const Registry registry(autostart, {});

    EXPECT_EQ(registry.UpdateRunEntry(false, {"/opt/qel/QEL"}), QString());

    EXPECT_EQ(tmp.read("autostart/qel.desktop"), "[Desktop Entry]\nName=another qel\n");
    EXPECT_EQ(QDir(tmp.filePath("elsewhere")).entryList(QDir::Files),
              QStringList({"a.desktop", "b.desktop"}));
    EXPECT_TRUE(QFileInfo(autostart + "/QEL").isSymLink());
    // A value written into a linked key folder is refused, not written through it.
    EXPECT_FALSE(registry.SetRegistryString(LocalMachine, RunKey + "\\QEL", "x", "/opt/qel/QEL").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("elsewhere/x.desktop")));
}

TEST(Registry, KeyPathsIgnoreCase)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    const Registry registry(autostart, {});

    registry.SetRegistryString(LocalMachine, RunKey.toUpper(), "QEL", "/opt/qel/QEL");
    EXPECT_EQ(QDir(autostart).entryList(QDir::Files), QStringList({"QEL.desktop"}));
    registry.DeleteRegistryValue(LocalMachine, RunKey.toLower(), "QEL");
    EXPECT_TRUE(QDir(autostart).entryList(QDir::Files).isEmpty());
}

TEST(Registry, ASubkeyHoldingKeysOfItsOwnIsNotDeleted)
{
    TempFolder tmp;
    const QString autostart = tmp.mkdir("autostart");
    tmp.write("autostart/QEL/Inner/x.desktop", "[Desktop Entry]\n");
    const Registry registry(autostart, {});

    registry.DeleteRegistryKey(LocalMachine, RunKey + "\\QEL");
    EXPECT_TRUE(QFileInfo::exists(autostart + "/QEL/Inner/x.desktop"));
    // The Run key is the user's autostart folder: it is never removed.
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
    const Registry registry(autostart, {});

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

// A failure names the folder and the reason, and leaves things as they were.
TEST(Registry, FailuresAreSaidAndLeaveThingsAsTheyWere)
{
    TempFolder tmp;
    // The autostart "folder" is a file, so no entry can be made in it.
    const QString blocked = tmp.write("autostart", "not a folder");
    const Registry registry(blocked, {});
    EXPECT_EQ(registry.UpdateRunEntry(true, {"/opt/qel/QEL"}),
              "The entry that starts QEL with the desktop could not be written in " + blocked +
                  ": Not a directory.");
    EXPECT_EQ(tmp.read("autostart"), "not a folder");

    // A folder without the right to change it (as a user meets one that root made).
    const QString locked = tmp.mkdir("locked/autostart");
    tmp.write("locked/autostart/QEL.desktop", "[Desktop Entry]\n");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const QString problem = Registry(locked, {}).UpdateRunEntry(false, {"/opt/qel/QEL"});
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_EQ(problem, "The entry that starts QEL with the desktop could not be removed from " + locked +
                               ": Permission denied.");
        EXPECT_TRUE(QFileInfo::exists(locked + "/QEL.desktop"));
    }

    // No folder at all is created by a deletion.
    const Registry missing(tmp.filePath("none/autostart"), {});
    EXPECT_EQ(missing.UpdateRunEntry(false, {"/opt/qel/QEL"}), QString());
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("none")));
}

// An entry for every user, written by an earlier version into a system-wide folder, is left as it
// is: unticking hides it for this user, ticking replaces the hiding entry with a real one.
TEST(Registry, UntickingOverASystemWideEntryHidesItForThisUser)
{
    TempFolder tmp;
    const QString system = tmp.mkdir("etc/xdg/autostart");
    const QByteArray systemEntry = "[Desktop Entry]\nType=Application\nName=QEL\nExec=/usr/bin/QEL\n";
    tmp.write("etc/xdg/autostart/QEL.desktop", systemEntry);
    const QString autostart = tmp.filePath("home/.config/autostart");
    const Registry registry(autostart, {tmp.filePath("usr/etc/autostart"), system});

    EXPECT_EQ(registry.UpdateRunEntry(false, {"/usr/bin/qel"}), QString());
    EXPECT_EQ(entryLines(autostart + "/QEL.desktop"),
              QStringList({"[Desktop Entry]", "Type=Application", "Name=QEL", "Hidden=true"}));
    EXPECT_EQ(tmp.read("etc/xdg/autostart/QEL.desktop"), systemEntry);

    EXPECT_EQ(registry.UpdateRunEntry(true, {"/usr/bin/qel"}), QString());
    EXPECT_TRUE(entryLines(autostart + "/QEL.desktop").contains("Exec=/usr/bin/qel"));
    EXPECT_FALSE(entryLines(autostart + "/QEL.desktop").contains("Hidden=true"));
    EXPECT_EQ(tmp.read("etc/xdg/autostart/QEL.desktop"), systemEntry);
}

TEST(Registry, TheUserFolderComesFromXdgConfigHomeAndTheSystemOnesFromXdgConfigDirs)
{
    const struct {
        QByteArray configHome;
        QString folder;
    } homes[] = {
        {"/srv/ann/config", "/srv/ann/config/autostart"},   {"/srv/ann/config/", "/srv/ann/config/autostart"},
        {"relative/config", "/home/ann/.config/autostart"}, {"", "/home/ann/.config/autostart"},
        {QByteArray(), "/home/ann/.config/autostart"},
    };
    ScopedEnv home("HOME", "/home/ann");
    for (const auto& c : homes) {
        SCOPED_TRACE(c.configHome.toStdString());
        ScopedEnv env("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(Registry::userAutostartFolder(), c.folder);
        EXPECT_EQ(Registry().autostartFolder(), c.folder);
    }
    const struct {
        QByteArray value;
        QStringList folders;
    } dirs[] = {
        {"/srv/xdg:/etc/xdg", {"/srv/xdg/autostart", "/etc/xdg/autostart"}},
        {"relative:/srv/xdg/", {"/srv/xdg/autostart"}},
        {"", {"/etc/xdg/autostart"}},
        {QByteArray(), {"/etc/xdg/autostart"}},
    };
    for (const auto& c : dirs) {
        SCOPED_TRACE(c.value.toStdString());
        ScopedEnv env("XDG_CONFIG_DIRS", c.value);
        EXPECT_EQ(Registry::systemAutostartFolders(), c.folders);
    }
}

// The program's start entry goes to the user's autostart folder of the environment at the time
// of each update, and leaves it again when cleared; nothing goes to the system-wide folders.
TEST(Registry, TheStartEntryFollowsTheEnvironmentOfEachUpdate)
{
    TempFolder tmp;
    ScopedEnv dirs("XDG_CONFIG_DIRS", tmp.filePath("system").toUtf8());
    RegistryStartEntry entry;
    {
        ScopedEnv env("XDG_CONFIG_HOME", tmp.filePath("first").toUtf8());
        EXPECT_EQ(entry.update(true, {"/opt/qel/QEL"}), QString());
    }
    ScopedEnv env("XDG_CONFIG_HOME", tmp.filePath("second").toUtf8());
    entry.update(true, {"/opt/qel/QEL"});
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("first/autostart/QEL.desktop")));
    EXPECT_TRUE(tmp.read("second/autostart/QEL.desktop").contains("Exec=/opt/qel/QEL"));

    entry.update(false, {"/opt/qel/QEL"});
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("second/autostart/QEL.desktop")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("first/autostart/QEL.desktop")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("system")));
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
            Registry(tmp.filePath("autostart"), {})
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

            Registry(tmp.filePath("autostart"), {}).UpdateRunEntry(true, startCommand(folder + "/QEL", home));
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
