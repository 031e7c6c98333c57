/*
 * Checks how programKind sorts a file into Native, Dos, Windows16, Windows32 or Windows64. Each
 * case writes chosen bytes under a chosen name in a temporary folder and compares the verdict. The
 * table covers the leading header marks and a .com ending in either case. Such a name is expected
 * to give Dos unless the bytes already carry an MZ, ELF or script mark. Paths that cannot be read
 * as files, and names whose bytes are not UTF-8, have tests of their own.
 */
#include "run/programkind.h"

#include "files/filenames.h"
#include "support/programheaders.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace qel;

TEST(ProgramKind, IsToldByTheHeadersAndForComFilesByTheName)
{
    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        ProgramKind kind;
    };
    const QByteArray elf("\x7F"
                         "ELF\x02\x01\x01",
                         7);
    const QByteArray pe("PE\0\0", 4);
    // Text, an empty file and unknown bytes all fall back to Native. A file starting with MZ or ZM
    // stays Dos when its new-header field points into the DOS header, past the end, at an LE
    // header, or at a PE header with an unknown magic or cut short.
    const Case cases[] = {
        {"a Linux program", "kivu", elf + QByteArray(60, '\0'), ProgramKind::Native},
        {"a script", "kivu.sh", "#!/bin/sh\nexit 0\n", ProgramKind::Native},
        {"text", "README.EXE", "not a program", ProgramKind::Native},
        {"an empty file", "EMPTY.EXE", "", ProgramKind::Native},
        {"a DOS program", "KIVU.EXE", test::dosProgram(), ProgramKind::Dos},
        {"a bare MZ", "TINY.EXE", "MZ", ProgramKind::Dos},
        {"the old ZM mark", "OLD.EXE", "ZM" + QByteArray(62, '\0'), ProgramKind::Dos},
        {"a field pointing into the DOS header", "LOW.EXE", test::mzHeader(0x3C), ProgramKind::Dos},
        {"a field pointing past the end", "FAR.EXE", test::mzHeader(0x7FFFFFF0), ProgramKind::Dos},
        {"a DOS extender's LE program", "DOOM.EXE", test::withNewHeader("LE"), ProgramKind::Dos},
        {"a PE signature with an unknown magic", "ODD.EXE", test::withNewHeader(pe, 0x107), ProgramKind::Dos},
        {"a PE header cut short", "CUT.EXE", test::windows32Program().left(0x80 + 10), ProgramKind::Dos},
        {"a 16-bit Windows program", "WIN16.EXE", test::windows16Program(), ProgramKind::Windows16},
        {"a 32-bit Windows program", "KIVU32.EXE", test::windows32Program(), ProgramKind::Windows32},
        {"a 64-bit Windows program", "KIVU64.EXE", test::windows64Program(), ProgramKind::Windows64},
        {"a .COM program", "KIVU.COM", "\xB4\x4C\xCD\x21", ProgramKind::Dos},
        {"a .com program in lower case", "kivu.com", "\xC3", ProgramKind::Dos},
        {"an MZ program named .COM", "BIG.COM", test::windows32Program(), ProgramKind::Windows32},
        {"a Linux program named .COM", "ELF.COM", elf + QByteArray(60, '\0'), ProgramKind::Native},
        {"a script named .COM", "RUN.COM", "#!/bin/sh\n", ProgramKind::Native},
    };
    // All cases share one folder; each has its own name, so no case overwrites another's file.
    test::TempFolder dir;
    for (const Case& c : cases)
        EXPECT_EQ(programKind(dir.write(c.name, c.bytes)), c.kind) << c.what;
}

TEST(ProgramKind, AFileThatCannotBeReadIsLeftToTheSystem)
{
    test::TempFolder dir;
    // A missing path and a folder named like a .COM program both give Native, so the .com name
    // rule only turns something that can be opened into Dos.
    EXPECT_EQ(programKind(dir.filePath("missing.exe")), ProgramKind::Native);
    EXPECT_EQ(programKind(dir.mkdir("folder.com")), ProgramKind::Native);
}

TEST(ProgramKind, ANameThatIsNotUtf8IsReadUnderItsOwnBytes)
{
    test::TempFolder dir;
    // The lone surrogate makes a name that has no valid UTF-8 form. The file is created through
    // fs::encodeName and plain POSIX calls, so programKind must reach those same bytes to read the
    // Windows32 header.
    const QString name = dir.filePath(QString::fromUtf8("pok") + QChar(0xDCE9) + "mon.exe");
    const QByteArray bytes = test::windows32Program();
    // O_EXCL makes open fail if the name already exists, so the file checked below is surely the
    // one written here.
    const int fd = ::open(fs::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
    EXPECT_EQ(programKind(name), ProgramKind::Windows32);
}
