#pragma once

#include "platform/services.h"

#include <QObject>

namespace qel {

class RomOptionsTab;

// The archive buttons of the ROM browser: packing the selected ROM into a ZIP
// archive beside it, unpacking the selected archive into the current folder,
// and renaming the folder's ROMs through the external lister RomTally. Packing
// and unpacking run as long work: the window keeps painting meanwhile.
class ArchiveController : public QObject {
    Q_OBJECT
public:
    ArchiveController(RomOptionsTab& tab, const Services& services, QObject* parent = nullptr);

private:
    void toZip();
    void fromZip();
    void renameRom();

    // Rereads File1 so that new, replaced and renamed files show, keeping the
    // selected name selected while it still exists.
    void refreshFiles();

    RomOptionsTab& m_tab;
    Services m_services;
};

} // namespace qel
