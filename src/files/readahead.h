#pragma once

#include "files/folderscan.h"

#include <QString>

#include <future>
#include <optional>

#include <sys/stat.h>

namespace qel::folderscan {

// A read of one folder started before it is needed, on a worker thread, so that the folder
// the program will show first is read while the window is still being built. Whoever shows
// the folder is handed the object and asks it first.
class ReadAhead {
public:
    // Starts reading `folder` (an absolute path, found without regard to case); nothing when it
    // is empty or relative.
    explicit ReadAhead(const QString& folder);
    // Waits for a read still running.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // What the read found, once it has ended, when `folder` is the real path of the folder it
    // read; given once. None when it read another folder (kept for that one) or failed, or when the
    // folder may have changed since. Its entries' change time tells: it must be the same as
    // before the read, and older than the read by more than the clock's step, so that a change
    // made during the read shows.
    std::optional<FolderListing> take(const QString& folder);

private:
    struct FolderState {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
    };
    struct Result {
        QString folder; // the real path, as the folder list names it
        std::optional<FolderState> before;
        timespec readAt{};
        std::optional<FolderListing> listing;
    };

    static std::optional<FolderState> stateOf(const QString& folder);
    static Result read(const QString& path);
    bool unchangedSince(const Result& result) const;

    std::future<Result> m_pending;
    std::optional<Result> m_done;
};

} // namespace qel::folderscan
