#pragma once

#include <QListWidget>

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

signals:
    void pathChanged(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void openEntry(QListWidgetItem* item);

    QString m_path;
};

} // namespace qel
