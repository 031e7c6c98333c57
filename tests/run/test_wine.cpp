#include "run/wine.h"

#include "files/filenames.h"
#include "support/programheaders.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// A wine prefix whose dosdevices map drive letters to folders, as wine's own does.
class WinePrefix {
public:
    void map(char letter, const QString& folder)
    {
        QDir().mkpath(m_dir.filePath("prefix/dosdevices"));
        QFile::link(folder, m_dir.filePath(QString("prefix/dosdevices/") + letter + ":"));
    }
    QString path() const { return m_dir.filePath("prefix"); }
    test::TempFolder& files() { return m_dir; }

private:
    test::TempFolder m_dir;
};

QString real(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

TEST(WinePath, NamesThePathByTheDriveThatHoldsItMostClosely)
{
    WinePrefix prefix;
    const QString roms = prefix.files().mkdir("home/ann/roms");
    prefix.files().write("home/ann/roms/Tetris.gb");
    prefix.map('c', prefix.files().mkdir("drive_c"));
    prefix.map('z', "/");

    // the default: everything under Z:
    EXPECT_EQ(wine::windowsPath(roms + "/Tetris.gb", prefix.path()),
              "\\\\?\\Z:" + QString(real(roms)).replace('/', '\\') + "\\Tetris.gb");
    // a drive mapping a folder further down wins, and a missing file is named all the same
    prefix.map('r', roms);
    EXPECT_EQ(wine::windowsPath(roms + "/Tetris.gb", prefix.path()), "\\\\?\\R:\\Tetris.gb");
    EXPECT_EQ(wine::windowsPath(roms + "/sub/none.gb", prefix.path()), "\\\\?\\R:\\sub\\none.gb");
    EXPECT_EQ(wine::windowsPath(roms + "//./Größe/Straße.gb", prefix.path()),
              QString::fromUtf8("\\\\?\\R:\\Größe\\Straße.gb"));
    EXPECT_EQ(wine::windowsPath(roms, prefix.path()), "\\\\?\\R:\\");
}

// Handed over as the kernel finds it and in the form Windows takes as it stands: no rule of
// Windows paths (trailing dots, device names, ".." taken away as text) picks another file.
TEST(WinePath, IsFoundOnTheDiskAndHandedOverAsItStands)
{
    WinePrefix prefix;
    prefix.map('z', "/");
    test::TempFolder& files = prefix.files();
    const QString roms = real(files.mkdir("roms"));
    files.write("roms/dot./game.gb");
    files.write("roms/nul.gb");
    files.write("elsewhere/dd.gb");
    files.mkdir("elsewhere/inner");
    QFile::link(real(files.filePath("elsewhere/inner")), roms + "/link");
    const QString z = "\\\\?\\Z:" + QString(roms).replace('/', '\\');
    const QString elsewhere = "\\\\?\\Z:" + QString(real(files.filePath("elsewhere"))).replace('/', '\\');

    EXPECT_EQ(wine::windowsPath(roms + "/dot./game.gb", prefix.path()), z + "\\dot.\\game.gb");
    EXPECT_EQ(wine::windowsPath(roms + "/nul.gb", prefix.path()), z + "\\nul.gb");
    // the link's "..": its target's parent, as the kernel goes
    EXPECT_EQ(wine::windowsPath(roms + "/link/../dd.gb", prefix.path()), elsewhere + "\\dd.gb");
}

TEST(WinePath, NamesWindowsCannotHoldAreFound)
{
    for (const char* name : {"roms/back\\slash.gb", "roms/a\"b.gb", "roms/what?.gb", "roms/a:b.gb",
                             "roms/a|b.gb", "roms/a<b>.gb", "roms/star*.gb", "roms/tab\there.gb"})
        EXPECT_FALSE(wine::characterWindowsCannotName(QString::fromUtf8(name)).isNull()) << name;
    for (const char* name : {"/home/ann/My Roms/Zelda [!] (E).gbc", "/roms/dot./game.gb", "/roms/nul.gb"})
        EXPECT_TRUE(wine::characterWindowsCannotName(QString::fromUtf8(name)).isNull()) << name;
}

TEST(WinePath, WithoutADriveForThePathUsesTheUnixForm)
{
    WinePrefix prefix;
    prefix.map('c', prefix.files().mkdir("drive_c"));
    EXPECT_EQ(wine::windowsPath("/home/ann/roms/tetris.gb", prefix.path()),
              "\\\\?\\unix\\home\\ann\\roms\\tetris.gb");
}

TEST(WineEnvironment, GivesTheChildAUtf8CharacterSetOnlyWhereOursIsNot)
{
    struct Case {
        QByteArrayList ours;
        QByteArrayList child;
    };
    const Case cases[] = {
        {{"LANG=en_GB.UTF-8", "HOME=/h"}, {"LANG=en_GB.UTF-8", "HOME=/h"}},
        {{"LC_ALL=C.utf8"}, {"LC_ALL=C.utf8"}},
        {{"LANG=C"}, {"LANG=C", "LC_CTYPE=C.UTF-8"}},
        {{"HOME=/h"}, {"HOME=/h", "LC_CTYPE=C.UTF-8"}},
        // LC_ALL overrides the others, so it is the one that changes
        {{"LANG=en_GB.UTF-8", "LC_ALL=POSIX"}, {"LANG=en_GB.UTF-8", "LC_ALL=C.UTF-8"}},
        {{"LC_CTYPE=C", "LANG=en_GB.UTF-8"}, {"LC_CTYPE=C.UTF-8", "LANG=en_GB.UTF-8"}},
        // an empty LC_ALL counts as unset
        {{"LC_ALL=", "LANG=C.UTF-8"}, {"LC_ALL=", "LANG=C.UTF-8"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wine::childEnvironment(c.ours), c.child) << c.ours.join(' ').constData();
}

// True when this kernel starts the 32-bit stand-in at all.
bool kernelRuns32BitPrograms(test::TempFolder& dir)
{
    const QString probe = dir.write("probe32", test::linux32Program());
    QFile::setPermissions(probe, QFile::ReadOwner | QFile::ExeOwner);
    return QProcess::execute(probe, {}) == 0;
}

// Whether wine can run 32-bit programs is told by its install, before anything starts; its
// 32-bit loader must also start on this system.
TEST(WineSupport, A32BitLoaderThatStartsIsWhatRuns32BitPrograms)
{
    test::TempFolder dir;
    const wine::Support32Bit withLoader =
        kernelRuns32BitPrograms(dir) ? wine::Support32Bit::Yes : wine::Support32Bit::SystemRefuses;
    const QByteArray script = "#!/bin/sh\nexec \"$(dirname \"$0\")/../lib/wine/wine64\" \"$@\"\n";
    const auto executable = [&](const QString& relative, const QByteArray& bytes) {
        const QString path = dir.write(relative, bytes);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        return path;
    };
    const QByteArray elf64 = QByteArray("\x7F"
                                        "ELF\x02\x01\x01",
                                        7) +
                             QByteArray(57, '\0');

    // a wrapper script of an install without the 32-bit loader, and of one with it
    EXPECT_EQ(wine::support32Bit(executable("only64/bin/wine", script)), wine::Support32Bit::NoLoader);
    executable("both/lib/wine/wine", test::linux32Program());
    EXPECT_EQ(wine::support32Bit(executable("both/bin/wine", script)), withLoader);
    // a 32-bit loader on the search path through a link
    dir.mkdir("links");
    QFile::link(dir.filePath("both/lib/wine/wine"), dir.filePath("links/wine"));
    EXPECT_EQ(wine::support32Bit(dir.filePath("links/wine")), withLoader);
    // a 64-bit loader: only with the 32-bit Windows side of a WoW64 build
    EXPECT_EQ(wine::support32Bit(executable("wow/bin/wine", elf64)), wine::Support32Bit::NoLoader);
    dir.write("wow/lib/wine/i386-windows/ntdll.dll", "MZ");
    EXPECT_EQ(wine::support32Bit(dir.filePath("wow/bin/wine")), wine::Support32Bit::Yes);
    EXPECT_EQ(wine::support32Bit(dir.filePath("missing/wine")), wine::Support32Bit::NoLoader);
}
