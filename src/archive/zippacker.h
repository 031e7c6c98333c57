#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qel {

// Results of packing, numbered as Info-ZIP's zip numbers its exit status.
namespace ZipResult {
constexpr int Ok = 0;
constexpr int UnexpectedEnd = 2; // the existing archive ends too early
constexpr int BadArchive = 3;    // the existing archive is not a readable ZIP
constexpr int NoMemory = 4;
constexpr int InternalError = 5;
constexpr int TempFileError = 10; // the replacement archive could not be created
constexpr int ReadError = 11;
constexpr int NothingToDo = 12;   // no file to pack
constexpr int WriteError = 14;    // includes a full disk
constexpr int CreateError = 15;   // the archive could not be opened or put in place
constexpr int BadParameters = 16; // no archive named
constexpr int OpenError = 18;     // a file to pack could not be read
} // namespace ZipResult

// Called now and then while an archive is written, so that the caller can let
// pending window events through (QCoreApplication::processEvents).
using PendingEvents = std::function<void()>;

// Packs the files into the archive, each under its bare file name, deflated
// at the level Info-ZIP uses by default. An existing archive keeps its other
// members; a member of the same name (in any letter case) is replaced. The
// archive is written beside itself and renamed into place, so a failure leaves
// the earlier archive as it was. Paths are looked up without regard to case;
// names that find no file, and the archive itself, are left out. Returns a
// ZipResult number.
int packArchive(const QString& archivePath, const QStringList& memberPaths,
                const PendingEvents& pendingEvents = {});

// The "Convert .. to ZIP" request for the file selected in `folder`: packs it
// into the archive zipArchivePath() names. No selection packs nothing.
int packSelectedFile(const QString& folder, const QString& fileName, const PendingEvents& pendingEvents = {});

} // namespace qel
