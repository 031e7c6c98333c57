/*
 * Builds the file-type filter table once and answers the browser's naming questions from plain
 * strings. Both fileTypeRow and selectedFileType read the same static table, so every copy
 * returned by selectedFileType matches fileTypeRow for the same option.
 */
#include "browser/browserrules.h"

#include "settings/choices.h"
#include "settings/settingschema.h"

namespace qel {

namespace {

const std::array<FileTypeRow, FileTypeCount>& table()
{
    using namespace choices;
    const auto format = [](GameFormat index) { return item(GameFormats, index); };
    const QString anyFormat = QLatin1String(schema::initial::GameFormat);
    // Built once, on the first call; the format lambda and anyFormat are evaluated again on every
    // later call but go unused.
    static const std::array<FileTypeRow, FileTypeCount> rows = {{
        {".GB", format(Gameboy), "*.GB", "Convert GB to ZIP", true, false},
        {".SGB", format(SuperGameboy), "*.SGB", "Convert SGB to ZIP", true, false},
        {".CGB", format(ColorGameboy), "*.CGB", "Convert CGB to ZIP", true, false},
        {".GBC", format(ColorGameboy), "*.GBC", "Convert GBC to ZIP", true, false},
        {".ZIP", format(Compressed), "*.ZIP", "Convert xx to ZIP", false, true},
        {"All", anyFormat, "*.GB;*.SGB;*.CGB;*.GBC;*.ZIP;*.RTS", "Convert All to ZIP", true, false},
        {".RT*", anyFormat, "*.RT*", "Convert RT* to ZIP", true, false},
        {".JPG", format(Screenshots), "*.JPG", "Convert JPG to ZIP", true, false},
        {".GBZ", format(Compressed), "*.GBZ", "Convert xx to ZIP", false, false},
    }};
    return rows;
}

} // namespace

QString initialFilePattern()
{
    return QStringLiteral("*.GB;*.SGB;*.CGB;*.GBC");
}

const FileTypeRow& fileTypeRow(int index)
{
    // Options are numbered from 1, so index 1 reads row 0; an index outside 1 to 9 makes at()
    // throw std::out_of_range.
    return table().at(std::size_t(index - 1));
}

std::optional<FileTypeRow> selectedFileType(const std::array<bool, FileTypeCount>& selected)
{
    // The lowest selected index wins: with options 2 and 5 both set, the ".SGB" row is returned.
    for (int i = 0; i < FileTypeCount; ++i)
        if (selected[std::size_t(i)])
            return fileTypeRow(i + 1);
    return std::nullopt;
}

QString nameWithoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts: "A.B.GB" gives "A.B", and ".RTS" stays ".RTS" because its dot is
    // at 0.
    return dot > 0 ? name.left(dot) : name;
}

QString previewName(const QString& name)
{
    return nameWithoutExtension(name) + QStringLiteral(".JPG");
}

bool previewsItself(const QString& name)
{
    // "shot.jpg" previews itself, while "SHOT.JPG" does not and is given previewName's "SHOT.JPG"
    // instead.
    return name.endsWith(QLatin1String("jpg"), Qt::CaseSensitive);
}

std::array<QString, 5> saveStateNames(const QString& name)
{
    const QString stem = nameWithoutExtension(name);
    return {stem + QStringLiteral(".RTS"), stem + QStringLiteral(".RT1"), stem + QStringLiteral(".RT2"),
            stem + QStringLiteral(".RT3"), stem + QStringLiteral(".RT4")};
}

} // namespace qel
