/*
 * Takes a command text apart without a shell: splitCommandLine finds the program by asking the
 * caller's namesFile callback about each candidate name, then hands the rest of the text to
 * splitArguments. The callback is the only place the file system is consulted.
 */
#include "run/commandline.h"

namespace qel {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool hasExtension(const QString& name)
{
    // A dot counts only after the last slash: in "dir.v2/GAME" the dot comes before the slash, so
    // the name has no extension and ".EXE" is tried.
    return name.lastIndexOf(QLatin1Char('.')) > name.lastIndexOf(QLatin1Char('/'));
}

// The program file a candidate name stands for, or an empty text.
QString programFor(const QString& candidate, const std::function<bool(const QString&)>& namesFile)
{
    if (candidate.isEmpty())
        return QString();
    if (namesFile(candidate))
        return candidate;
    if (!hasExtension(candidate)) {
        const QString withExe = candidate + QLatin1String(".EXE");
        if (namesFile(withExe))
            return withExe;
    }
    return QString();
}

} // namespace

// Blanks inside quotes stay in the word: `a "b c"d` gives "a" and "b cd".
QStringList splitArguments(QStringView text)
{
    QStringList arguments;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : text) {
        // A quote marks a word even when nothing else follows it, which is how "" becomes an empty
        // argument.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (isBlank(c) && !quoted) {
            if (inWord)
                arguments << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        arguments << word;
    return arguments;
}

CommandLine splitCommandLine(const QString& text, const std::function<bool(const QString&)>& namesFile)
{
    CommandLine command;
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start == text.size())
        return command;

    qsizetype restStart = 0;
    if (text[start] == QLatin1Char('"')) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), start + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        const QString name = text.mid(start + 1, end - start - 1);
        const QString found = programFor(name, namesFile);
        command.program = found.isEmpty() ? name : found;
        restStart = close < 0 ? text.size() : close + 1;
    } else {
        auto wordEnd = [&text](qsizetype from) {
            while (from < text.size() && !isBlank(text[from]))
                ++from;
            return from;
        };
        // When no run of words names a file, the first word alone is the program.
        const qsizetype firstEnd = wordEnd(start);
        command.program = text.mid(start, firstEnd - start);
        restStart = firstEnd;
        // Each pass tries the text from the first word through the current word, inner blanks
        // kept: "Games/My Game.exe -x" tries "Games/My", then "Games/My Game.exe", and leaves "
        // -x" as the rest.
        for (qsizetype end = firstEnd;;) {
            const QString found = programFor(text.mid(start, end - start), namesFile);
            if (!found.isEmpty()) {
                command.program = found;
                restStart = end;
                break;
            }
            qsizetype next = end;
            while (next < text.size() && isBlank(text[next]))
                ++next;
            if (next == text.size())
                break;
            end = wordEnd(next);
        }
    }
    command.arguments = splitArguments(QStringView(text).mid(restStart));
    return command;
}

} // namespace qel
