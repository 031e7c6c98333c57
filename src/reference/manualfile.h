#pragma once

#include <QString>

// The text manuals kept in the folder "manuals" under the application folder.
namespace qel::manuals {

// The folder of the manuals: "manuals" under the application folder.
QString manualsFolder(const QString& applicationFolder);

// Where the manual named `name` lives: the manuals' folder and the name, joined as they stand.
QString manualPath(const QString& applicationFolder, const QString& name);

// The manual file that `name` names, looked up without regard to case, or an
// empty text when there is none. The name is taken literally: `*` and `?` are
// letters of a file name here, not wildcards.
QString findManual(const QString& applicationFolder, const QString& name);

struct ManualText {
    bool ok = false;
    QString text;  // the manual decoded from the locale's 8-bit text
    QString error; // why it could not be read
};

// Reads a manual for display.
ManualText readManual(const QString& path);

} // namespace qel::manuals
