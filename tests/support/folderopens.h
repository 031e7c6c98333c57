#pragma once

#include <QString>

namespace qel::test {

// Counts the times a folder is opened for reading its entries, as the kernel reports them.
class FolderOpens {
public:
    explicit FolderOpens(const QString& folder);
    ~FolderOpens();
    FolderOpens(const FolderOpens&) = delete;
    FolderOpens& operator=(const FolderOpens&) = delete;

    bool watching() const { return m_watch >= 0; }
    // The opens of the folder itself since the last call.
    int opens();

private:
    int m_fd;
    int m_watch = -1;
};

} // namespace qel::test
