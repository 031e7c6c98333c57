/*
 * Reads one folder's listing on a worker thread ahead of time, and hands it over only while the
 * folder still looks unchanged. The constructor starts read(), which resolves the path, records
 * the folder's device, inode and times, and then lists it. take() collects that result, matches it
 * against the requested real path, and checks the state again through unchangedSince(). The
 * destructor waits for a read still running.
 */
#include "files/readahead.h"

#include "files/filenames.h"
#include "files/filesystem.h"
#include "work/workers.h"

#include <QDir>

#include <time.h>

namespace qel::folderscan {

namespace {

bool same(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

ReadAhead::ReadAhead(const QString& folder)
{
    if (!folder.isEmpty() && folder.startsWith(QLatin1Char('/')))
        m_pending = onWorker([folder] { return read(folder); });
}

ReadAhead::~ReadAhead()
{
    if (m_pending.valid())
        m_pending.wait();
}

std::optional<FolderListing> ReadAhead::take(const QString& folder)
{
    // get() empties the future, so later calls find the result only in m_done.
    if (m_pending.valid())
        m_done = m_pending.get();
    // A read of another folder is kept for the folder it read.
    if (!m_done || m_done->folder != folder)
        return std::nullopt;
    Result result = std::move(*m_done);
    // Cleared here, so the listing is handed out at most once.
    m_done.reset();
    if (!result.listing || !unchangedSince(result))
        return std::nullopt;
    return std::move(result.listing);
}

std::optional<ReadAhead::FolderState> ReadAhead::stateOf(const QString& folder)
{
    struct stat st {};
    if (::stat(fs::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderState{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

ReadAhead::Result ReadAhead::read(const QString& path)
{
    Result result;
    const QString real = fs::resolve(QDir::cleanPath(path));
    if (real.isEmpty())
        return result;
    result.folder = QDir::cleanPath(real);
    // None when stat fails or the path is no directory; no listing is then read.
    result.before = stateOf(result.folder);
    clock_gettime(CLOCK_REALTIME, &result.readAt);
    if (result.before)
        result.listing = readFolder(result.folder);
    return result;
}

bool ReadAhead::unchangedSince(const Result& result) const
{
    if (!result.before)
        return false;
    const std::optional<FolderState> now = stateOf(result.folder);
    const FolderState& then = *result.before;
    // A change in the same step of the file system's clock as the read leaves the time as it was.
    const bool settled = then.modified.tv_sec + 1 < result.readAt.tv_sec;
    // Example: a folder modified at second 100 and read at 101 fails, since 101 is not above 101;
    // read at 102, it passes.
    return now && settled && now->device == then.device && now->inode == then.inode &&
           same(now->modified, then.modified) && same(now->changed, then.changed);
}

} // namespace qel::folderscan
