#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>

class QMenu;

namespace qel {

class RomOptionsTab;

// The ROM browser's handlers: the drive -> folder -> file cascade, the
// file-type filter, the details, preview and save-state indicators of the
// clicked file, and the file list's right-button menu.
class BrowserController : public QObject {
    Q_OBJECT
public:
    // Opens a pop-up menu at a screen position without waiting for a choice.
    using MenuPopup = std::function<void(QMenu& menu, const QPoint& globalPos)>;

    // `fileMenu` is mnuRC, the file list's right-button menu.
    BrowserController(RomOptionsTab& tab, QMenu& fileMenu, QObject* parent = nullptr);

    // Replaces how mnuRC is opened (tests record the request instead).
    void setMenuPopup(MenuPopup popup);

    // CheckExt: applies the row of the selected file-type option, if any.
    void checkExt();

private:
    void driveChanged(const QString& root);
    void folderChanged(const QString& path);
    void fileClicked();
    void showDetails(const QString& fullPath);
    void showPreview(const QString& picture);
    // found[0]: the ".RTS" state; found[n]: the state numbered n.
    void lightSaveStates(const std::array<bool, 5>& found);
    void mousePressed(Qt::MouseButton button, const QPoint& globalPos);

    RomOptionsTab& m_tab;
    QMenu& m_fileMenu;
    MenuPopup m_popup;
};

} // namespace qel
