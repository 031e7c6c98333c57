#pragma once

#include <QString>

namespace qel::test {

// Counts the times a file of a folder is put in place by a rename (one durable replacement each),
// as the kernel reports them.
class FileReplacements {
public:
    FileReplacements(const QString& folder, const QString& name);
    ~FileReplacements();
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    bool watching() const { return m_watch >= 0; }
    // The replacements of the file since the last call.
    int count();

private:
    QByteArray m_name;
    int m_fd;
    int m_watch = -1;
};

} // namespace qel::test
