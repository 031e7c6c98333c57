#pragma once

#include <QString>
#include <QStringList>

namespace qel::test {

// The programs that start a session's autostart entries on the desktops users have, run for real
// on an entry as a session of that desktop would:
//   GIO      `gio launch` on the entry (GNOME, and every desktop built on GLib);
//   systemd  its xdg-autostart generator, run by the user manager in test mode, which turns the
//            entries of $XDG_CONFIG_HOME/autostart into services and reads their command lines;
//            the command of the service is then run as the manager would run it;
//   dex      `dex` on the entry (window managers without a session manager of their own).
enum class AutostartDesktop { Gio, Systemd, Dex };

inline constexpr AutostartDesktop allAutostartDesktops[] = {AutostartDesktop::Gio, AutostartDesktop::Systemd,
                                                            AutostartDesktop::Dex};

QString desktopName(AutostartDesktop desktop);

// Why the desktop cannot be tried here (it is not installed); empty when it can.
QString desktopMissing(AutostartDesktop desktop);

// Starts the entry QEL.desktop of `configHome`/autostart as the desktop does at a session's start.
// The program the entry names is to be a recorder (see writeRecorder) writing to `record`; returns
// the words it was started with, its own path first, or none when the desktop started nothing.
// A systemd run needs a user other than root: run as root, it runs as nobody, which must be able
// to read the folders involved.
QStringList startAsDesktop(AutostartDesktop desktop, const QString& configHome, const QString& record);

// Writes at `path` a program that records the words it was started with (its path as it was
// named first) in `record`, one after another, each ended by a NUL byte.
void writeRecorder(const QString& path, const QString& record);

} // namespace qel::test
