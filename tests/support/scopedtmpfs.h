#pragma once

#include "files/filenames.h"

#include <QByteArray>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

namespace qel::test {

// A small tmpfs mounted on a folder for one scope, for a disk that fills up. Mounting needs root;
// where it cannot be done, mounted() is false and skipReason() says why.
class ScopedTmpfs {
public:
    ScopedTmpfs(const QString& folder, const char* size) : m_folder(fs::encodeName(folder))
    {
        if (::geteuid() != 0)
            m_skipReason = "a small tmpfs needs root";
        else if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0,
                         (QByteArray("size=") + size).constData()) != 0)
            m_skipReason = "tmpfs cannot be mounted here";
    }
    ~ScopedTmpfs()
    {
        if (mounted())
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

    bool mounted() const { return m_skipReason == nullptr; }
    const char* skipReason() const { return m_skipReason; }

private:
    QByteArray m_folder;
    const char* m_skipReason = nullptr;
};

} // namespace qel::test
