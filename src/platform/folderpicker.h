#pragma once

#include <QString>

class QWidget;

namespace qel {

// The folder picker: the chosen folder's full path, or the empty text when
// the user cancels.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual QString pickFolder(QWidget* owner, const QString& title) = 0;
};

} // namespace qel
