#pragma once

#include "run/dosrecord.h"

#include <QList>
#include <QString>

// DOS runs that outlived their QEL, and files of runs that could not come home.
namespace qel::dos {

// Finds the drive folders of runs whose QEL and DOSBox have both ended before their files were
// home (killed, crashed, the machine stopped), leaving alone those whose lock a live QEL or
// DOSBox holds, and brings their files home; takes up once the runs left in the temporary folder
// by an earlier QEL. Returns in words for the user what was done, which runs wait for a game
// folder that is away, and where files of earlier runs are kept. Empty when there was none.
QString recoverLeftRuns();

// A file that could not come home, kept in its run's folder.
struct KeptFile {
    QString besideGame; // its path below the game's folder
    QString path;       // where it is kept
    QString reason;
};

struct KeptRun {
    QString root;
    KeptRecord record;
    QList<KeptFile> files;
};

// The kept runs of the game of that stem in that folder.
QList<KeptRun> keptRunsOf(const QString& gameFolder, const QString& stem);

// Puts the run's kept files beside the game in `gameFolder`, each over the user's own file of
// its name or where that name is free, and removes them from the run (and the run when nothing
// is left). Returns in words for the user what is still kept and why; empty when all is home.
QString putKeptHome(const KeptRun& run, const QString& gameFolder);

} // namespace qel::dos
