#pragma once

#include <QString>

#include <functional>

namespace qel {

class MessageBox;

// Results of unpacking, numbered as Info-ZIP's unzip numbers its exit status.
namespace UnzipResult {
constexpr int Ok = 0;
constexpr int Warning = 1;        // some members were skipped or could not be written
constexpr int DamagedMember = 2;  // a member failed its check (CRC, size, compressed data)
constexpr int DamagedArchive = 3; // the archive's directory is unreadable
constexpr int NoMemory = 6;
constexpr int ArchiveNotFound = 9; // missing, not a file, or not a ZIP archive
constexpr int DiskFull = 50;       // writing stopped: no space, or the folder is unusable
constexpr int UnexpectedEnd = 51;
constexpr int UnsupportedMethod = 81; // a member's compression or encryption is unknown
constexpr int NoPassword = 82;        // every member was encrypted
} // namespace UnzipResult

// Asked before an existing file is replaced, with the path of that file.
// Answers as a message box does: AnswerNo keeps that file, AnswerCancel keeps
// it and every later existing file; any other answer replaces it.
using OverwriteQuestion = std::function<int(const QString& path)>;

inline constexpr char kOverwriteTitle[] = "VBUnzip - File already exists";

// Extracts every member of the archive into `folder` under its bare file name
// (folders inside the archive are not recreated). Nothing is written outside
// the folder or through a link; links, special files and encrypted members are
// skipped. Each file is written beside its final name and renamed into place
// only once complete and checked, so a damaged member never leaves a partial
// file or spoils the file it would have replaced. Without a question, existing
// files are kept. Returns an UnzipResult number.
int unpackArchive(const QString& archivePath, const QString& folder, const OverwriteQuestion& ask);

// The question shown before a file is replaced.
int askOverwrite(MessageBox& box, const QString& path);

// The "Convert ZIP to .." request: asks through the box before replacing a
// file, and shows a result other than 0 as its number.
int unpackArchive(const QString& archivePath, const QString& folder, MessageBox& box);

} // namespace qel
