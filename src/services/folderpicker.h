#pragma once

#include <QString>

class QWidget;

namespace qel {

// The folder picker: the chosen folder's full path, or the empty text when
// the user cancels. It opens at `startFolder`, an existing folder, or at the
// user's home folder when that is empty.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) = 0;
};

} // namespace qel
