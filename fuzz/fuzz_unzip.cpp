// Unpacks arbitrary bytes as an archive into a fresh folder that already holds
// one file, answering the overwrite question Yes, No and Cancel in turn, and
// stops when anything but a plain file appears in the folder or anything at
// all appears beside it.
#include "archive/zipunpacker.h"
#include "services/messagebox.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void writeFile(const QString& path, const char* data, qint64 size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data, size);
}

[[noreturn]] void fail(const char* what, const QString& name)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(name));
    std::abort();
}

void checkFolders(const QString& root, const QString& folder)
{
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QFileInfoList outside = QDir(root).entryInfoList(filter);
    if (outside.size() != 1 || outside.first().fileName() != QLatin1String("roms"))
        fail("written beside the folder", outside.isEmpty() ? QString() : outside.last().fileName());
    for (const QFileInfo& info : QDir(folder).entryInfoList(filter)) {
        if (info.isSymLink() || !info.isFile())
            fail("not a plain file", info.fileName());
        if (info.fileName().endsWith(QLatin1String(".qel-new")))
            fail("temporary file left", info.fileName());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Removed with whatever the archive put in it, names that are not UTF-8 included.
    const qel::test::TempFolder root;
    if (root.path().isEmpty())
        return 0;
    const QString folder = root.path() + QStringLiteral("/roms");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/Tetris.gb"), "old rom", 7);
    const QString archive = folder + QStringLiteral("/Fuzz.zip");
    writeFile(archive, reinterpret_cast<const char*>(data), qint64(size));

    int asked = 0;
    const int result = qel::unpackArchive(archive, folder, [&asked](const QString&) {
        static constexpr int answers[] = {qel::AnswerYes, qel::AnswerNo, qel::AnswerCancel};
        return answers[asked++ % 3];
    });
    if (result < 0)
        fail("negative result", QString::number(result));

    checkFolders(root.path(), folder);
    return 0;
}
