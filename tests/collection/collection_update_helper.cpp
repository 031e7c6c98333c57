// collection_update_helper <appFolder>
// Loads the games list of <appFolder> and writes it back through Update,
// first giving up root rights for the "nobody" account when it has them.
// Prints the message Update produced and exits with 0 when the list was
// replaced, 1 when it was kept as GAMES.NEW, 2 when Update failed, and 3
// when the load itself failed; 90 and above are set-up errors.
#include "collection/gameslist.h"

#include <QTextStream>

#include <grp.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 90;
    if (::geteuid() == 0) {
        const gid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            return 91;
    }
    if (::geteuid() == 0)
        return 92;

    const qel::GamesList list(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    const qel::GamesList::LoadResult loaded = list.load();
    if (!loaded.error.isEmpty()) {
        out << loaded.error << Qt::endl;
        return 3;
    }
    const qel::GamesList::UpdateResult result = list.update(loaded.items);
    out << result.message << Qt::endl;
    switch (result.outcome) {
    case qel::GamesList::UpdateResult::Outcome::Replaced:
        return 0;
    case qel::GamesList::UpdateResult::Outcome::KeptAsNew:
        return 1;
    case qel::GamesList::UpdateResult::Outcome::Failed:
        return 2;
    }
    return 93;
}
