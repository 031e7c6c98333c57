/*
 * Helpers that start the app's autostart entry the way three launchers would (GIO, dex and
 * systemd's xdg-autostart generator) and report the command the started program received.
 * `writeRecorder` installs a shell script that writes its own name and arguments, each ended by a
 * NUL, to a record file. `startAsDesktop` removes any old record, runs the chosen launcher and
 * reads the record, giving an empty list on any failure. `desktopMissing` says why a launcher
 * cannot be used here.
 */
#include "autostartdesktops.h"

#include "files/filenames.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace qel::test {

namespace {

// The user unit the generator is expected to make from the autostart entry.
const char serviceName[] = "app-QEL@autostart.service";

// The first path that is an executable file; empty when none is.
QString firstExisting(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

QString systemdManager()
{
    return firstExisting({"/lib/systemd/systemd", "/usr/lib/systemd/systemd"});
}

QString systemdGenerator()
{
    return firstExisting({"/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator",
                          "/lib/systemd/user-generators/systemd-xdg-autostart-generator"});
}

// What the recorder wrote; none when it did not run.
QStringList readRecord(const QString& record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each word ends with a NUL, so the last piece after splitting is always empty. An empty file
    // gives one empty piece, which is removed as well.
    QList<QByteArray> fields = file.readAll().split('\0');
    fields.removeLast(); // what follows the last NUL
    QStringList words;
    for (const QByteArray& field : fields)
        words << fs::decodeName(field);
    return words;
}

// The launchers do not wait for the program they start.
QStringList awaitRecord(const QString& record)
{
    // Polls every 20 ms for up to 10 seconds. Because the recorder renames its file into place,
    // the record is complete once it exists.
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(record) && !deadline.hasExpired())
        QThread::msleep(20);
    return readRecord(record);
}

struct LauncherRun {
    bool succeeded = false;
    QByteArray out;
    QByteArray err;
};

// Runs a launcher to its end.
LauncherRun runLauncher(const QString& program, const QStringList& arguments)
{
    // The launcher and what it starts do not inherit QEL_HOME from the test's environment.
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QEL_HOME");
    run.setProcessEnvironment(env);
    run.start(program, arguments);
    // After 60 seconds the launcher is killed and a failed run is returned.
    if (!run.waitForFinished(60000)) {
        run.kill();
        run.waitForFinished();
        return {};
    }
    // Succeeds only on a normal exit with code 0; the output streams are kept for the caller to
    // inspect.
    return {run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAllStandardOutput(),
            run.readAllStandardError()};
}

// The words of a command line as the manager prints it: each word bare or in double quotes, where
// a backslash takes the next character as it is.
QStringList splitPrintedCommand(const QString& line)
{
    // For example, `a "b c" d\"e` splits into `a`, `b c` and `d"e`. A quote marks a word as
    // started, so `""` gives an empty word, and a blank inside quotes stays in the word.
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// The command of the service the generator made of the entry, as the manager read it; none when
// it made no service of it, or the manager would not load it.
QStringList systemdCommand(const QString& configHome)
{
    // Serves as the manager's XDG_RUNTIME_DIR and is removed when this function returns.
    QTemporaryDir runtime;
    QStringList command{systemdManager(), "--test", "--user", "--no-pager",
                        QStringLiteral("--unit=") + serviceName};
    // As root, the manager runs through setpriv as "nobody", with its groups cleared, and the
    // runtime folder is handed to that user; without such a user nothing is returned.
    if (::geteuid() == 0) {
        // The manager's test mode refuses to run as root.
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody ||
            ::chown(QFile::encodeName(runtime.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            return {};
        command = QStringList{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                              QStringLiteral("--regid=%1").arg(nobody->pw_gid), "--clear-groups"} +
                  command;
        command.prepend("setpriv");
    }
    // Built from nothing rather than from the test's environment. HOME is the parent of
    // configHome, and XDG_CONFIG_DIRS points inside configHome, so only the test's own autostart
    // entry is seen.
    QProcessEnvironment env;
    env.insert("HOME", QFileInfo(configHome).path());
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", configHome);
    env.insert("XDG_CONFIG_DIRS", configHome + "/no-system-folders");
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.start(command.takeFirst(), command);
    if (!manager.waitForFinished(60000)) {
        manager.kill();
        manager.waitForFinished();
        return {};
    }
    const QString dump = QString::fromUtf8(manager.readAllStandardOutput());
    // The unit's block starts at its header; the next "-> Unit " header, if any, ends it.
    const qsizetype unit = dump.indexOf(QStringLiteral("-> Unit ") + serviceName + ":");
    if (unit < 0)
        return {};
    const qsizetype unitEnd = dump.indexOf("-> Unit ", unit + 1);
    const qsizetype exec = dump.indexOf("-> ExecStart:", unit);
    const QString label = QStringLiteral("Command Line: ");
    const qsizetype line = dump.indexOf(label, exec);
    // The ExecStart command line must lie inside this unit's block, or the line found belongs to
    // another unit.
    if (exec < 0 || line < 0 || (unitEnd >= 0 && line > unitEnd))
        return {};
    // Takes the rest of the line after the label and splits it into words.
    return splitPrintedCommand(dump.mid(line + label.size(), dump.indexOf('\n', line) - line - label.size()));
}

} // namespace

QString desktopName(AutostartDesktop desktop)
{
    switch (desktop) {
    case AutostartDesktop::Gio:
        return "GIO";
    case AutostartDesktop::Systemd:
        return "systemd";
    case AutostartDesktop::Dex:
        return "dex";
    }
    return QString();
}

// Empty when the launcher can be used here, otherwise a reason that names what is not installed.
QString desktopMissing(AutostartDesktop desktop)
{
    switch (desktop) {
    case AutostartDesktop::Gio:
        return QStandardPaths::findExecutable("gio").isEmpty()
                   ? "gio is not installed (Debian libglib2.0-bin)"
                   : QString();
    case AutostartDesktop::Systemd:
        if (systemdManager().isEmpty() || systemdGenerator().isEmpty())
            return "systemd's xdg-autostart generator is not installed (Debian systemd)";
        // The systemd path also needs setpriv as root, because `systemdCommand` drops to "nobody".
        if (::geteuid() == 0 && QStandardPaths::findExecutable("setpriv").isEmpty())
            return "setpriv is not installed (Debian util-linux), and systemd's test mode does not run as "
                   "root";
        return QString();
    case AutostartDesktop::Dex:
        return QStandardPaths::findExecutable("dex").isEmpty() ? "dex is not installed (Debian dex)"
                                                               : QString();
    }
    return QString();
}

QStringList startAsDesktop(AutostartDesktop desktop, const QString& configHome, const QString& record)
{
    // Removed first so that a record left by an earlier run is never read as this run's.
    QFile::remove(record);
    const QString entry = configHome + "/autostart/QEL.desktop";
    switch (desktop) {
    case AutostartDesktop::Gio:
        if (!runLauncher(QStandardPaths::findExecutable("gio"), {"launch", entry}).succeeded)
            return {};
        return awaitRecord(record);
    case AutostartDesktop::Dex: {
        // dex says each command it runs; one it skips (its TryExec not found) it passes over in
        // silence, and one it could not start it names on its error output, ending with success.
        const LauncherRun run = runLauncher(QStandardPaths::findExecutable("dex"), {"--verbose", entry});
        // Success alone is not enough: dex must also have said it ran a command, and must not have
        // named an error while starting it.
        if (!run.succeeded || !run.out.contains("Executing command:") || run.err.contains("Errno"))
            return {};
        return awaitRecord(record);
    }
    case AutostartDesktop::Systemd: {
        // The manager only reports the command line. The test then runs that command itself and
        // waits up to 30 seconds, so the record is complete once the process ends and is read
        // without polling.
        QStringList command = systemdCommand(configHome);
        if (command.isEmpty())
            return {};
        QProcess service;
        service.start(command.takeFirst(), command);
        if (!service.waitForFinished(30000))
            return {};
        return readRecord(record);
    }
    }
    return {};
}

void writeRecorder(const QString& path, const QString& record)
{
    // Written whole, then renamed into place: a reader never sees half a record.
    const QByteArray file = "'" + record.toUtf8() + "'";
    const QByteArray part = "'" + record.toUtf8() + ".part'";
    // The script prints "$0" and each argument, each followed by a NUL, into the ".part" file, and
    // only if that succeeds moves it onto the record's name.
    const QByteArray script = "#!/bin/sh\nfor word in \"$0\" \"$@\"; do printf '%s\\0' \"$word\"; done > " +
                              part + " && mv " + part + " " + file + "\n";
    QFile recorder(path);
    // The script is made executable for everyone only when it was written in full.
    if (recorder.open(QIODevice::WriteOnly) && recorder.write(script) == script.size())
        recorder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

} // namespace qel::test
