#pragma once

#include <QObject>
#include <QString>

namespace qel {

class MessageBox;
class ProcessRunner;
class RomOptionsTab;

// The archive buttons of the ROM browser: packing the selected ROM into a ZIP
// archive beside it, unpacking the selected archive into the current folder,
// and renaming the folder's ROMs through the external lister RomTally. Packing
// and unpacking run as long work: the window keeps painting meanwhile.
class ArchiveController : public QObject {
    Q_OBJECT
public:
    ArchiveController(RomOptionsTab& tab, MessageBox& messages, ProcessRunner& processes,
                      const QString& applicationFolder, QObject* parent = nullptr);

private:
    void toZip();
    void fromZip();
    void renameRom();

    // Rereads File1 so that new, replaced and renamed files show, keeping the
    // selected name selected while it still exists.
    void refreshFiles();

    RomOptionsTab& m_tab;
    MessageBox& m_messages;
    ProcessRunner& m_processes;
    const QString m_applicationFolder;
};

} // namespace qel
