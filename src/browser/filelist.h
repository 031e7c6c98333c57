#pragma once

#include "files/folderscan.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

#include <memory>

namespace qel {

// The names of a file list: rows of a table of names held once, which the folder list may have
// read already, so that a folder of tens of thousands of files is neither read nor held twice.
class FileNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Shows the names of `table` at `rows`, in that order.
    void setNames(std::shared_ptr<const folderscan::NameTable> table, QList<quint32> rows);
    // Shows every name of `table`, in its order.
    void setNames(std::shared_ptr<const folderscan::NameTable> table);
    qsizetype count() const { return m_all ? m_table->size() : m_rows.size(); }
    QString nameAt(qsizetype row) const { return m_table->at(m_all ? row : m_rows.at(row)); }
    qsizetype indexOf(const QString& name) const;
    QStringList names() const;

private:
    std::shared_ptr<const folderscan::NameTable> m_table = std::make_shared<const folderscan::NameTable>();
    // Which names of the table are shown, unless all are: a list of 40,000 rows would cost
    // 160 kB more for a folder read with the list's own pattern.
    QList<quint32> m_rows;
    bool m_all = false;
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
    // Rereads the folder, or takes `files`, the ordinary files of that folder just read (sorted,
    // hidden ones left out), when given; a list out of sight lets them go and reads the folder
    // when first shown or asked. A folder that cannot be read leaves the list as it was and
    // returns false.
    bool setPath(const QString& path, std::shared_ptr<const folderscan::NameTable> files = nullptr);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    void refresh();

    // The selected entry's name alone; empty while nothing is selected.
    QString fileName() const;
    void setFileName(const QString& name);
    QStringList names() const;
    int count() const;
    bool contains(const QString& name) const;

signals:
    void fileClicked();
    void fileDoubleClicked();
    void mousePressed(Qt::MouseButton button, const QPoint& globalPos);
    // The menu key or Shift+F10: the entry's menu, opened from the keyboard at the current row.
    void menuKeyPressed(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool reread();
    void showFiles(std::shared_ptr<const folderscan::NameTable> files);
    // A list out of sight holds no names: the files of a folder of tens of thousands of ROMs
    // would take a megabyte on a tab that may never be opened. It reads them when shown or asked.
    void forget();
    // A list made and not yet shown or asked has not read its folder: the program moves most
    // lists to another folder before they are first shown.
    void ensureListed() const;

    FileNameModel* m_model;
    QString m_path;
    QString m_pattern;
    bool m_listed = false;
};

} // namespace qel
