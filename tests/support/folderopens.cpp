#include "support/folderopens.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

namespace qel::test {

FolderOpens::FolderOpens(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // The closes too: the kernel folds an event into an unread one just like it, so two reads
    // in a row would otherwise show as one.
    if (m_fd >= 0)
        m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE_NOWRITE);
}

FolderOpens::~FolderOpens()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int FolderOpens::opens()
{
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t size; (size = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_OPEN) && (event->mask & IN_ISDIR) && event->len == 0)
                ++count;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return count;
}

} // namespace qel::test
