#pragma once

#include "files/folderscan.h"
#include "files/readahead.h"

#include <QListWidget>

#include <memory>

namespace qel {

// The folder tree down to a current path, like a classic folder list: the
// ancestors from the root, the current folder, then its subfolders. A
// double-click on an entry makes it the current folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The current folder; it ends with a separator only at the root.
    QString path() const { return m_path; }
    // Moves to the folder (found without regard to case) and fires
    // `pathChanged` when it differs. A folder that cannot be opened leaves
    // the list as it was and returns false.
    bool setPath(const QString& path);
    void refresh();
    // The ordinary files of the current folder from the read that listed its subfolders, for
    // the file list to show without reading the folder again; given once, then none until the
    // folder is read again.
    std::shared_ptr<const folderscan::NameTable> takeFiles();
    // A read started early of the folder the list will likely show first: the next read of the
    // list asks it first, then lets it go. None lets a read not yet asked go.
    void setReadAhead(std::unique_ptr<folderscan::ReadAhead> ahead);

signals:
    void pathChanged(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void openEntry(QListWidgetItem* item);

    QString m_path;
    std::shared_ptr<const folderscan::NameTable> m_files;
    std::unique_ptr<folderscan::ReadAhead> m_readAhead;
    // Made and not yet shown or moved: the folder has not been read yet.
    bool m_listed = false;
};

} // namespace qel
