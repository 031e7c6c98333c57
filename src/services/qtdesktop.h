#pragma once

#include "services/desktopservices.h"
#include "services/folderpicker.h"
#include "services/messagebox.h"

class QWidget;

namespace qel {

// The real message box, on QMessageBox.
class QtMessageBox : public MessageBox {
public:
    explicit QtMessageBox(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    int show(const QString& text, int style, const QString& title = QString()) override;

private:
    QWidget* m_owner;
};

// The real desktop hand-offs, on QDesktopServices.
class QtDesktopServices : public DesktopServices {
public:
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
};

// The real folder picker, on QFileDialog.
class QtFolderPicker : public FolderPicker {
public:
    QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override;
};

} // namespace qel
