#pragma once

#include <QComboBox>

namespace qel {

// The mounted file systems, shown by their root path (and label), with the
// drive of the current folder chosen at start. A change fires `driveChanged`.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // The list's text for the current drive: its root path, then its label.
    QString drive() const { return currentText(); }
    // The root path of the current drive.
    QString root() const;
    // Chooses the drive named by the text (its root path, with or without the
    // label). Returns false and changes nothing when no such drive is mounted.
    bool setDrive(const QString& text);
    void refresh();

    // The root of the mounted file system that holds `path`.
    static QString rootOf(const QString& path);

signals:
    void driveChanged(const QString& root);

private:
    void fill(const QString& keepRoot);
    QString m_root;
};

} // namespace qel
