#include "autostartdesktops.h"
#include "desktop/registry.h"
#include "files/filenames.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

using namespace qel;
using qel::test::AutostartDesktop;
using qel::test::ScopedEnv;
using qel::test::TempFolder;

namespace {

const QString RunKey = QString::fromLatin1(RunKeyPath);
constexpr quint32 LocalMachine = RegistryRoot::LocalMachine;

// Folder names that every desktop starts from an entry exactly: quoted, unquoted, and with
// characters that mean something to a shell, to env or to a desktop's own reading.
const QStringList startableFolders = {
    "plain",
    "my games",
    "shell ;&|<>*?#()~",
    "equals a=b",
    "caf\u00e9 \u30b2\u30fc\u30e0",
    " blanks  around ",
    "-dash",
    "misc !@[x]{a,b}^,:+",
    "nbsp\u00a0 line\u2028sep \U0001F3AE",
};

// One that every desktop starts as a data folder but not as the program's folder.
const QString singleQuote = "single ' quote";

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
         {"/usr/bin/QEL", "--home", "/home/ann/qel"},
         "/usr/bin/QEL --home /home/ann/qel"},
        {"/opt/my qel/QEL",
         "/home/ann/my games",
         {"/opt/my qel/QEL", "--home", "/home/ann/my games"},
         "\"/opt/my qel/QEL\" --home \"/home/ann/my games\""},
        // Nothing stands between the desktop and the program that could take a '=' for a setting.
        {"/opt/a=b/QEL=1",
         "/home/ann/c=d",
         {"/opt/a=b/QEL=1", "--home", "/home/ann/c=d"},
         "/opt/a=b/QEL=1 --home /home/ann/c=d"},
        {"/opt/a=b/QEL", "", {"/opt/a=b/QEL"}, "/opt/a=b/QEL"},
        // Without a program file there is nothing to start.
        {"", "/home/ann/qel", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.program + " " + c.home).toStdString());
        EXPECT_EQ(startCommand(c.program, c.home), c.command);
        EXPECT_EQ(desktopExecValue(c.command), c.exec);
    }
}

// Where the desktops could not all start exactly this program with exactly this data folder, the
// entry is refused and that is said, naming the path; an entry written before goes, as the box
// will show, and nothing that starts anything is left in its place.
TEST(Registry, PathsTheDesktopsCannotAllStartAreRefusedAndSaid)
{
    const QString rawHome = fs::decodeName(QByteArray("/home/ann/h\xe9x"));
    const QString rawProgram = fs::decodeName(QByteArray("/opt/q\xe9l/QEL"));
    const struct {
        QString program;
        QString home;
        QString said; // a part of what follows "QEL cannot start with the desktop: "
    } cases[] = {
        {"/opt/qel/QEL", rawHome,
         "the path of its data folder, " + rawHome +
             ", is not valid UTF-8, which a desktop entry cannot hold. Rename or move it to start QEL with "
             "the desktop."},
        {rawProgram, "", "the path of its program file, " + rawProgram + ", is not valid UTF-8"},
        {"/opt/qel/QEL", "/home/ann/say \"hi\"",
         "the path of its data folder, /home/ann/say \"hi\", holds a double quote (\"), which not every "
         "desktop passes on unchanged. Rename or move it to start QEL with the desktop."},
        {"/opt/back\\slash/QEL", "",
         "the path of its program file, /opt/back\\slash/QEL, holds a backslash (\\)"},
        {"/opt/qel/QEL", "/home/ann/$HOME", "holds a dollar sign ($)"},
        {"/opt/qel/QEL", "/home/ann/`id`", "holds a backquote (`)"},
        {"/opt/100%/QEL", "", "holds a percent sign (%)"},
        {"/opt/qel/QEL", "/home/ann/100%",
         "the path of its data folder, /home/ann/100%, holds a percent sign"},
        {"/opt/qel/QEL", "/home/ann/a\tb", "holds a tab"},
        {"/opt/qel/QEL", "/home/ann/a\nb", "holds a line break"},
        {"/opt/q\rl/QEL", "", "holds a carriage return"},
        {"/opt/qel/QEL", "/home/ann/a\x01z", "holds a control character"},
        {"/opt/qel/QEL", "/home/ann/a\x7fz", "holds a control character"},
        {"/opt/it's/QEL", "", "the path of its program file, /opt/it's/QEL, holds a single quote (')"},
        {"", "", "the program file it runs from could not be found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.program + " " + c.home).toStdString());
        TempFolder tmp;
        const QString autostart = tmp.filePath("autostart");
        const Registry registry(autostart, {});
        ASSERT_EQ(registry.UpdateRunEntry(true, {"/usr/bin/qel"}), QString());

        const QString problem = registry.UpdateRunEntry(true, startCommand(c.program, c.home));
        EXPECT_TRUE(problem.startsWith("QEL cannot start with the desktop: ")) << problem.toStdString();
        EXPECT_TRUE(problem.contains(c.said)) << problem.toStdString();
        EXPECT_FALSE(QFileInfo::exists(autostart + "/QEL.desktop"));
        EXPECT_EQ(startProblem(startCommand(c.program, c.home)), problem);
    }

    // An entry for every user, left by an earlier version, is hidden, as when unticked.
    TempFolder tmp;
    tmp.write("etc/autostart/QEL.desktop",
              "[Desktop Entry]\nType=Application\nName=QEL\nExec=/usr/bin/qel\n");
    const Registry registry(tmp.filePath("autostart"), {tmp.filePath("etc/autostart")});
    EXPECT_FALSE(registry.UpdateRunEntry(true, startCommand("/usr/bin/qel", rawHome)).isEmpty());
    EXPECT_TRUE(entryLines(tmp.filePath("autostart/QEL.desktop")).contains("Hidden=true"));
    // Nor is such a value written by its name.
    EXPECT_FALSE(registry.SetRegistryString(LocalMachine, RunKey, "QEL", "/opt/it's/QEL").isEmpty());
    EXPECT_TRUE(entryLines(tmp.filePath("autostart/QEL.desktop")).contains("Hidden=true"));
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
    EXPECT_TRUE(entryLines(entry).contains("Exec=/usr/local/qel/QEL --home /home/ann/Games"));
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
        {"/srv/ann/config", "/srv/ann/config/autostart"},
        {"/srv/ann/config/", "/srv/ann/config/autostart"},
        {"relative/config", "/home/ann/.config/autostart"},
        {"", "/home/ann/.config/autostart"},
        {"/srv/link/../config", "/srv/link/../config/autostart"},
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
    for (const QString& folder : startableFolders + QStringList{singleQuote}) {
        for (const bool carryHome : {false, true}) {
            SCOPED_TRACE(folder.toStdString() + (carryHome ? " with QEL_HOME" : ""));
            TempFolder tmp;
            const QString path = tmp.filePath(folder);
            const QString program = folder == singleQuote ? tmp.filePath("QEL") : path + "/QEL";
            ASSERT_EQ(Registry(tmp.filePath("autostart"), {})
                          .UpdateRunEntry(true, startCommand(program, carryHome ? path : QString())),
                      QString());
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

namespace {

// A temporary folder that others may enter: the systemd manager runs as nobody when the tests run
// as root.
void openToOthers(const TempFolder& tmp)
{
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
}

} // namespace

// Each desktop reads the entry as it does at a session's start, and the program it starts records
// how: exactly the program file the entry was written for, with exactly its data folder.
TEST(Registry, EveryDesktopStartsExactlyTheProgramAndTheDataFolderTheEntryNames)
{
    struct Case {
        QString programFolder;
        QString programName;
        QString dataFolder; // none when empty
    };
    QList<Case> cases;
    for (const QString& name : startableFolders)
        cases.append({name, "QEL", "data " + name});
    cases.append({"plain", "QEL", ""});
    cases.append({"plain", "QEL=1", singleQuote});
    QStringList missing;
    for (const AutostartDesktop desktop : qel::test::allAutostartDesktops) {
        SCOPED_TRACE(qel::test::desktopName(desktop).toStdString());
        if (const QString why = qel::test::desktopMissing(desktop); !why.isEmpty()) {
            missing << why;
            continue;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE((c.programFolder + "/" + c.programName + " " + c.dataFolder).toStdString());
            TempFolder tmp;
            openToOthers(tmp);
            const QString program = tmp.mkdir("programs/" + c.programFolder) + "/" + c.programName;
            qel::test::writeRecorder(program, tmp.filePath("started"));
            const QString home = c.dataFolder.isEmpty() ? QString() : tmp.mkdir(c.dataFolder);
            const QStringList command = startCommand(program, home);
            ASSERT_EQ(Registry(tmp.filePath("config/autostart"), {}).UpdateRunEntry(true, command),
                      QString());

            EXPECT_EQ(qel::test::startAsDesktop(desktop, tmp.filePath("config"), tmp.filePath("started")),
                      command);
        }
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.join("; ").toStdString();
}

// What is refused is what some desktop starts wrongly or not at all, as each was tried: the entry
// as the Desktop Entry rules would write it, were it written. Should every desktop one day start
// one of these exactly, this says that it need no longer be refused.
TEST(Registry, WhatIsRefusedSomeDesktopStartsWrongly)
{
    for (const AutostartDesktop desktop : qel::test::allAutostartDesktops) {
        if (const QString why = qel::test::desktopMissing(desktop); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    const struct {
        QString name;
        bool inProgram; // in the program's folder, else in the data folder
    } cases[] = {
        {"say \"hi\"", true}, {"say \"hi\"", false}, {"back\\slash", true}, {"back\\slash", false},
        {"$HOME", true},      {"$HOME", false},      {"`id`", true},        {"`id`", false},
        {"100%", true},       {"100%", false},       {"a\tb", true},        {"a\tb", false},
        {"a\nb", true},       {"a\nb", false},       {"a\rb", true},        {"a\rb", false},
        {"a\x01z", true},     {"a\x01z", false},     {"it's", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() +
                     (c.inProgram ? " in the program's folder" : " in the data folder"));
        TempFolder tmp;
        openToOthers(tmp);
        const QString program = tmp.mkdir(c.inProgram ? c.name : "plain") + "/QEL";
        qel::test::writeRecorder(program, tmp.filePath("started"));
        const QStringList command = startCommand(program, tmp.mkdir(c.inProgram ? "data" : "data " + c.name));
        ASSERT_FALSE(startProblem(command).isEmpty());
        tmp.write("config/autostart/QEL.desktop", autostartEntry("QEL", command));

        QStringList exact;
        for (const AutostartDesktop desktop : qel::test::allAutostartDesktops) {
            if (qel::test::startAsDesktop(desktop, tmp.filePath("config"), tmp.filePath("started")) ==
                command)
                exact << qel::test::desktopName(desktop);
        }
        EXPECT_LT(exact.size(), 3) << "every desktop starts it exactly: it need not be refused";
    }
}
