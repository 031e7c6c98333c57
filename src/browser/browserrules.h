#pragma once

#include <QString>

#include <array>
#include <optional>

// The rules of the ROM browser that need no widget: the file-type filter table
// and how the selected entry's path, preview and save states are named.
namespace qel {

// What choosing one of the file-type options does.
struct FileTypeRow {
    QString caption;      // the option's caption
    QString format;       // the text GBFormat receives
    QString pattern;      // File1's pattern
    QString toZipCaption; // ToZip's caption
    bool toZipEnabled = false;
    bool fromZipEnabled = false;
};

constexpr int FileTypeCount = 9;

// The pattern File1 shows before any file type is chosen.
QString initialFilePattern();

// The row of option Ext(index), index 1 to 9.
const FileTypeRow& fileTypeRow(int index);

// The row of the first selected option, tested in index order; none when no
// option is selected. `selected[i]` is the state of Ext(i + 1).
std::optional<FileTypeRow> selectedFileType(const std::array<bool, FileTypeCount>& selected);

// The entry's name without its last extension ("GAME.GB" -> "GAME"); a name
// without a dot, or whose only dot leads it, is kept whole.
QString nameWithoutExtension(const QString& name);

// The screenshot shown for an entry: its name with ".JPG" for the extension.
QString previewName(const QString& name);

// True when the entry previews itself: its name ends in "jpg" written exactly
// in lower case.
bool previewsItself(const QString& name);

// The save states that light the indicators: [0] ends in ".RTS" (indicator 1),
// [n] in ".RT" and the digit n (indicator n), for n from 1 to 4.
std::array<QString, 5> saveStateNames(const QString& name);

} // namespace qel
