#pragma once

#include "collection/collectionrules.h"

#include "files/textlines.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace qel {

// The games list file GAMES.LST in the application folder, and GAMES.NEW,
// through which Update replaces it. Names are found without regard to case.
class GamesList {
public:
    // What GAMES.LST held when QEL read or wrote it last, to notice an edit made in another
    // program since: whether there was a file, its size and a hash of its bytes. An edit that
    // keeps both by chance is not worth a cryptographic digest of a list of a million games.
    struct Fingerprint {
        bool present = false;
        qsizetype size = 0;
        size_t hash = 0;

        friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
    };
    static Fingerprint fingerprintOf(QByteArrayView content);

    struct LoadResult {
        QList<CollectionItem> items; // in the checklist's order
        QString error;               // set when the file exists but cannot be read
    };

    // The lines of GAMES.LST held once, as read, in the checklist's order.
    struct Lines {
        TextLineTable table;
        std::vector<quint32> order; // the line shown in each row
        QString error;              // set when the file exists but cannot be read
        Fingerprint read;           // the file the lines were read from
    };

    struct UpdateResult {
        enum class Outcome {
            Replaced,  // GAMES.LST now holds the new list
            KeptAsNew, // there was no GAMES.LST: the list stays in GAMES.NEW
            Failed,    // nothing replaced; the old GAMES.LST is untouched
        };
        Outcome outcome = Outcome::Failed;
        // The box to show, if any: empty text means none.
        QString message;
        int style = 0;
        QString title;
    };

    explicit GamesList(const QString& appFolder);

    QString appFolder() const { return m_appFolder; }

    // The existing GAMES.LST, found without regard to case, or an empty text.
    QString existingPath() const;

    // LoadCollection: the file's lines as checklist items, sorted; no items
    // and no error when there is no file.
    LoadResult load() const;
    // The same lines without a copy of each: for lists of a million games.
    Lines loadLines() const;

    // What GAMES.LST holds now; nothing, with `error` set, when it exists but cannot be read.
    std::optional<Fingerprint> onDisk(QString* error) const;

    // Update: writes the items' lines to GAMES.NEW (CR LF line ends, synced to
    // disk) and, when GAMES.LST exists, renames GAMES.NEW over it in one step,
    // so that a failure at any point leaves a complete list behind. A GAMES.LST
    // that is a symbolic link stays one: the list it names is replaced.
    UpdateResult update(const QList<CollectionItem>& items) const;
    // The same for a new list already composed (collection::composeGamesList).
    UpdateResult replaceWith(const QByteArray& composed) const;

    // The text Edit shows when there is no GAMES.LST.
    QString notFoundMessage() const;

private:
    UpdateResult replaced() const;
    UpdateResult replaceLinkedList(const QString& listPath, const QString& newPath,
                                   const QByteArray& content) const;

    QString m_appFolder;
};

} // namespace qel
