/*
 * Counts renames of one named file into a watched folder through inotify; each count() drains the
 * queued events.
 */
#include "support/filereplacements.h"

#include <QFile>

#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace qel::test {

FileReplacements::FileReplacements(const QString& folder, const QString& name)
    : m_name(QFile::encodeName(name)), m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // If inotify cannot start, m_watch stays -1 and watching() is false.
    if (m_fd >= 0)
        m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO);
}

FileReplacements::~FileReplacements()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileReplacements::count()
{
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    // Reads are non-blocking, so the loop ends once the queue is empty; each event is followed by
    // len bytes of its NUL-padded name.
    for (ssize_t size; (size = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_MOVED_TO) && event->len > 0 && m_name == event->name)
                ++count;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return count;
}

} // namespace qel::test
