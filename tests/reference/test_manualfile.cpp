#include "files/filenames.h"
#include "reference/manualfile.h"
#include "support/printers.h"
#include "support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qel;

TEST(ManualPath, JoinsTheNameUnderTheManualsFolderAsItStands)
{
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/opt/qel", "zelda.txt", "/opt/qel/manuals/zelda.txt"},
        {"/opt/qel", "Manuals", "/opt/qel/manuals/Manuals"},
        {"/opt/qel", " two words .txt", "/opt/qel/manuals/ two words .txt"},
        {"/", "a.txt", "//manuals/a.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manuals::manualPath(c.folder, c.name), QString(c.path)) << c.name;
}

TEST(FindManual, FindsOrdinaryFilesWithoutRegardToCaseAndTakesNamesLiterally)
{
    test::TempFolder app;
    const QString zelda = app.write("Manuals/Zelda.TXT", "Link");
    const QString exact = app.write("Manuals/Tetris.txt", "lines");
    app.write("Manuals/TETRIS.TXT", "other");
    app.mkdir("Manuals/folder.txt");

    const struct {
        const char* name;
        QString found;
    } cases[] = {
        {"zelda.txt", zelda},     {"ZELDA.TXT", zelda},
        {"Tetris.txt", exact},                               // an exact match wins over a case-folded one
        {"*.txt", QString()},                                // no wildcards: no file has that name
        {"Zeld?.TXT", QString()}, {"folder.txt", QString()}, // a folder is no manual
        {"", QString()},          {"Gone.txt", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manuals::findManual(app.path(), c.name), c.found) << c.name;
}

TEST(ReadManual, DecodesTheLocaleEightBitText)
{
    test::TempFolder app;
    const QString text = QStringLiteral("Pok\u00e9mon Pinball\r\nPress \u00abA\u00bb");
    const QString path = app.write("manuals/p.txt", text.toLocal8Bit());
    const manuals::ManualText manual = manuals::readManual(path);
    EXPECT_TRUE(manual.ok);
    EXPECT_EQ(manual.text, text);
}

// A manual from a Windows collection is Windows-1252 text: shown with its own letters.
TEST(ReadManual, DecodesAWindowsManualAsWindows1252)
{
    test::TempFolder app;
    const QString path = app.write("manuals/p.txt", "Pok\xe9mon Pinball\r\nPress \x93"
                                                    "A\x94 \x96 \xa9 Nintendo");
    const manuals::ManualText manual = manuals::readManual(path);
    EXPECT_TRUE(manual.ok);
    EXPECT_EQ(manual.text, QStringLiteral("Pok\u00e9mon Pinball\r\nPress \u201c"
                                          "A\u201d \u2013 \u00a9 Nintendo"));
}

TEST(ReadManual, ReportsAFileThatCannotBeRead)
{
    test::TempFolder app;
    app.mkdir("manuals");
    // Reading a process's memory from its start fails for every user, root
    // included, although the link names an ordinary file.
    const QString path = app.filePath("manuals/broken.txt");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
    const manuals::ManualText manual = manuals::readManual(path);
    EXPECT_FALSE(manual.ok);
    EXPECT_FALSE(manual.error.isEmpty());

    const manuals::ManualText missing = manuals::readManual(app.filePath("manuals/missing.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
}

// Manuals named in Latin-1, in an application folder named so, are found and read by their
// exact bytes, and never mistaken for the file Qt's spelling of the name would be.
TEST(ReadManual, FindsAndReadsManualsWhoseNamesAreNotUtf8)
{
    test::TempFolder home;
    const QString app = home.mkdirRaw("j\xfcrgen");
    home.writeRaw("j\xfcrgen/manuals/pok\xe9mon.txt", "Pinball");
    home.writeRaw("j\xfcrgen/manuals/pok\xef\xbf\xbdmon.txt", "another manual");

    const QString found = manuals::findManual(app, fs::decodeName("POK\xe9MON.TXT"));
    EXPECT_EQ(fs::encodeName(found), fs::encodeName(app) + "/manuals/pok\xe9mon.txt");
    const manuals::ManualText manual = manuals::readManual(found);
    EXPECT_TRUE(manual.ok) << qPrintable(manual.error);
    EXPECT_EQ(manual.text, "Pinball");
}
