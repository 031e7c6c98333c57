#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The rules of the start-with-the-desktop entry, apart from the files: the command it runs,
// whether every desktop that starts autostart entries starts it exactly, and the entry's text with
// the escapes desktop entries ask for. Pure: values in, values out.
namespace qel {

// The option that gives QEL its data folder, in place of QEL_HOME.
inline constexpr char HomeOption[] = "--home";

// The command that starts this same QEL again with the same data: the running
// program file, given the QEL_HOME in force (none when empty) as its --home.
// Without it the program finds its folder by itself, and an installed copy
// then uses the data folder of whoever's session starts it. No command
// without a program file.
QStringList startCommand(const QString& programFile, const QString& qelHome);

// Why the desktops that start autostart entries (GIO, systemd's autostart
// generator, dex) could not all start `command` with exactly its words, in
// words for the user that name the path; empty when they all can. A path that
// is not UTF-8 cannot be written in an entry at all, and some characters are
// read differently by each of them.
QString startProblem(const QStringList& command);

// The Exec value that runs `program` without arguments, quoted and escaped
// as desktop entries require.
QString desktopExecValue(const QString& program);
// The Exec value that runs a command given as its words, each quoted and
// escaped on its own.
QString desktopExecValue(const QStringList& command);

// A complete autostart entry that runs `command` as the application `name`,
// with the program file it starts as TryExec, so that a session whose program
// is gone skips the entry.
QByteArray autostartEntry(const QString& name, const QStringList& command);

// An entry that hides a system-wide entry of the same name for this user.
QByteArray hidingEntry(const QString& name);

} // namespace qel
