#pragma once

#include <QByteArrayList>
#include <QString>

// What a Windows program run through wine needs from us: paths in the form it expects and a
// locale in which wine reads its arguments without loss.
namespace qel::wine {

// The wine on the search path, empty when there is none.
QString program();

// Whether `wine` can run 32-bit (and 16-bit) Windows programs. A 64-bit-only wine takes such a
// program, says "wine32 is missing" on its error stream and ends with status 0, so this is
// asked before anything starts. The 32-bit side is the loader itself when it is a 32-bit
// program; for a wrapper script (Debian's `wine`) a 32-bit loader in the install's
// `lib/wine/`; for a 64-bit loader the 32-bit Windows side of a WoW64 build
// (`i386-windows/ntdll.dll`). A 32-bit loader is started once with --version, since a kernel
// without 32-bit support refuses every 32-bit program.
enum class Support32Bit {
    Yes,
    NoLoader,      // wine's 32-bit support is not installed
    SystemRefuses, // it is, but this system runs no 32-bit program
};
Support32Bit support32Bit(const QString& wine);

// The wine prefix in force: $WINEPREFIX, or ~/.wine.
QString prefixFolder();

// `path` as a Windows program under wine is handed it: found physically first (links and ".."
// resolved on the disk), then the drive whose folder (in the prefix's dosdevices) holds it most
// closely and the rest with backslashes, in the \\?\ form that Windows takes as it stands
// ("\\?\Z:\home\ann\roms\tetris.gb" by default), or "\\?\unix\..." where no drive maps it.
// The plain form would be rewritten by Windows rules: a folder "dot." would lose its dot,
// "nul.gb" would be a device. A relative path is taken from the current folder.
QString windowsPath(const QString& path, const QString& prefix);

// The first character of `path` that a Windows name cannot hold (a backslash, which Windows
// takes for a separator, or one of "*:<>?| and the control characters), or a null QChar.
QChar characterWindowsCannotName(const QString& path);

// The environment for a wine child: ours, with a UTF-8 character set where ours has another,
// since wine decodes its arguments and file names in the locale's character set.
QByteArrayList childEnvironment(const QByteArrayList& environment);

} // namespace qel::wine
