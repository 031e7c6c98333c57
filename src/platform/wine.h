#pragma once

#include <QByteArrayList>
#include <QString>

// What a Windows program run through wine needs from us: paths in the form it expects and a
// locale in which wine reads its arguments without loss.
namespace qel::wine {

// The wine prefix in force: $WINEPREFIX, or ~/.wine.
QString prefixFolder();

// `path` as a Windows program under wine sees it, as `winepath -w` prints it: the drive
// whose folder (in the prefix's dosdevices) holds the path most closely, then the rest with
// backslashes ("Z:\home\ann\roms\tetris.gb" by default), or "\\?\unix\..." where no drive
// maps it. A relative path is taken from the current folder.
QString windowsPath(const QString& path, const QString& prefix);

// The environment for a wine child: ours, with a UTF-8 character set where ours has another,
// since wine decodes its arguments and file names in the locale's character set.
QByteArrayList childEnvironment(const QByteArrayList& environment);

} // namespace qel::wine
