#pragma once

#include "files/textlines.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The Game Genie code list: codes.txt in the application folder, one entry per
// line, kept in the locale's 8-bit encoding. An entry is shown whole; its code
// is the text between its first and second comma (extractCheatCode).
namespace qel {

struct CodeList {
    bool found = false;  // codes.txt exists in the application folder
    TextLineTable lines; // the file's lines as bytes, in file order
    QString error;       // set when the file exists but cannot be read

    // The entries as shown, one per line, unchanged and in file order.
    QStringList entries() const;
};

// The entry shown for one line of the code list.
QString codeListEntry(QByteArrayView line);

// The text GGCombo shows when there is no code list.
QString codeListMissingText();

// The lines of a code list's bytes, each decoded for display (decodeUserText).
// Lines end with CR LF, CR or LF; a last line without an end counts as well,
// an empty line gives an empty entry. Nothing else is changed (NUL bytes and
// undecodable bytes stay in the entry as the decoder gives them).
QStringList codeListEntries(QByteArrayView content);

// Reads codes.txt of the application folder, found without regard to case.
CodeList readCodeList(const QString& applicationFolder);

} // namespace qel
