#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

namespace qel {

// The names of a file list, kept as one flat list for a fast view.
class FileNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void setNames(QStringList names);
    const QStringList& names() const { return m_names; }

private:
    QStringList m_names;
};

// A list of the ordinary files of one folder whose names match a pattern of
// `;`-separated wildcards, without regard to case, sorted. It offers its
// folder, the selected name, a refresh, and click, double-click and
// mouse-press events.
class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(const QString& pattern, QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // Rereads the folder. A folder that cannot be read leaves the list as it was
    // and returns false.
    bool setPath(const QString& path);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    void refresh();

    // The selected entry's name alone; empty while nothing is selected.
    QString fileName() const;
    void setFileName(const QString& name);
    const QStringList& names() const { return m_model->names(); }
    int count() const { return int(m_model->names().size()); }

signals:
    void fileClicked();
    void fileDoubleClicked();
    void mousePressed(Qt::MouseButton button, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool reread();

    FileNameModel* m_model;
    QString m_path;
    QString m_pattern;
};

} // namespace qel
