#include "run/commandline.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace qel;

namespace {

// A file system holding just these program files.
std::function<bool(const QString&)> filesAre(QStringList files)
{
    const QSet<QString> set(files.begin(), files.end());
    return [set](const QString& name) { return set.contains(name); };
}

} // namespace

TEST(SplitCommandLine, FindsTheProgramAndSplitsTheRest)
{
    const QStringList files = {"/opt/kivu/KIVU.EXE",
                               "/home/ann/my games/kivu/KIVU.EXE",
                               "/opt/a b/c d/run",
                               "/opt/tool.EXE",
                               "/opt/x",
                               "/opt/x y"};
    struct Case {
        const char* text;
        const char* program;
        QStringList arguments;
    };
    const Case cases[] = {
        {"/opt/kivu/KIVU.EXE -gb -volume 8 \"/GAMES/PUZZLE.GB\"",
         "/opt/kivu/KIVU.EXE",
         {"-gb", "-volume", "8", "/GAMES/PUZZLE.GB"}},
        // an unquoted program in a folder with blanks
        {"/home/ann/my games/kivu/KIVU.EXE -gb \"/A B/C.GB\"",
         "/home/ann/my games/kivu/KIVU.EXE",
         {"-gb", "/A B/C.GB"}},
        {"/opt/a b/c d/run  x", "/opt/a b/c d/run", {"x"}},
        // the shortest name that is a file wins
        {"/opt/x y z", "/opt/x", {"y", "z"}},
        // quoted program
        {"\"/opt/x y\" z", "/opt/x y", {"z"}},
        {"  \"/opt/a b/c d/run\"-v", "/opt/a b/c d/run", {"-v"}},
        // ".EXE" added to a name without extension
        {"/opt/tool -rename", "/opt/tool.EXE", {"-rename"}},
        {"\"/opt/tool\" -rename", "/opt/tool.EXE", {"-rename"}},
        // nothing names a file: the first word is the program
        {"/nowhere/kivu.exe -gb \"x\"", "/nowhere/kivu.exe", {"-gb", "x"}},
        {"/nowhere/a b c", "/nowhere/a", {"b", "c"}},
        // quotes group and are removed; tabs split; backslashes are ordinary
        {"/opt/x a\"b c\"d\t\"\" e\\\"f g\\\"", "/opt/x", {"ab cd", "", "e\\f g\\"}},
        {"/opt/x \"unclosed  quote", "/opt/x", {"unclosed  quote"}},
        {"/opt/x $(rm -rf /); `id` ;", "/opt/x", {"$(rm", "-rf", "/);", "`id`", ";"}},
        {"", "", {}},
        {"   ", "", {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = splitCommandLine(QString::fromUtf8(c.text), filesAre(files));
        EXPECT_EQ(line.program, QString::fromUtf8(c.program)) << c.text;
        EXPECT_EQ(line.arguments, c.arguments) << c.text;
    }
}

TEST(SplitCommandLine, AnExtensionInTheFolderDoesNotStopTheExeTry)
{
    const CommandLine line = splitCommandLine("/opt/v1.2/kivu -gb", filesAre({"/opt/v1.2/kivu.EXE"}));
    EXPECT_EQ(line.program, QString("/opt/v1.2/kivu.EXE"));
    EXPECT_EQ(line.arguments, QStringList({"-gb"}));
}
