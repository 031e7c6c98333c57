#include "desktop/desktopentry.h"

#include "files/filenames.h"

#include <algorithm>

namespace qel {

namespace {

// Characters that force an argument of Exec into double quotes.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// The escapes of a desktop entry string value, applied after the Exec quoting.
QString escapeString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// What keeps a word of a command from reaching the program unchanged through every desktop that
// starts autostart entries: GIO, systemd's xdg-autostart generator and dex, as each was tried.
// A backslash, dollar sign or backquote can only be written escaped by a backslash, which systemd
// keeps in the word and dex reads as an escape of its own; dex takes an escaped double quote for
// the end of the quoted word, keeps "%%" as two percent signs where the others read one, and GIO
// looks the program up before it reads them; a control character (tab, line break, carriage
// return and the others) either cannot stand in an entry or is read differently by each. systemd
// also runs no program whose own path holds a quote of either kind. Empty when the word is safe.
QString unsafeCharacter(const QString& word, bool isProgram)
{
    static const struct {
        char16_t c;
        const char* name;
    } named[] = {
        {'"', "a double quote (\")"}, {'\\', "a backslash (\\)"},  {'$', "a dollar sign ($)"},
        {'`', "a backquote (`)"},     {'%', "a percent sign (%)"}, {'\t', "a tab"},
        {'\n', "a line break"},       {'\r', "a carriage return"},
    };
    for (const QChar c : word) {
        for (const auto& n : named) {
            if (c.unicode() == n.c)
                return QStringLiteral("holds %1, which not every desktop passes on unchanged")
                    .arg(QLatin1String(n.name));
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("holds a control character, which not every desktop passes on unchanged");
        if (isProgram && c == QLatin1Char('\''))
            return QStringLiteral("holds a single quote ('), which not every desktop starts a program from");
    }
    return QString();
}

} // namespace

QStringList startCommand(const QString& programFile, const QString& qelHome)
{
    if (programFile.isEmpty())
        return {};
    if (qelHome.isEmpty())
        return {programFile};
    return {programFile, QLatin1String(HomeOption), qelHome};
}

QString startProblem(const QStringList& command)
{
    if (command.isEmpty() || command.first().isEmpty())
        return QStringLiteral("QEL cannot start with the desktop: the program file it runs from could not "
                              "be found.");
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QString& word = command[i];
        const bool isProgram = i == 0;
        const QString fault = fs::holdsRawBytes(word) ? QStringLiteral("is not valid UTF-8, which a desktop "
                                                                       "entry cannot hold")
                                                      : unsafeCharacter(word, isProgram);
        if (fault.isEmpty())
            continue;
        const bool isHome = i > 0 && command[i - 1] == QLatin1String(HomeOption);
        const QString what = isProgram ? QStringLiteral("the path of its program file")
                             : isHome  ? QStringLiteral("the path of its data folder")
                                       : QStringLiteral("its argument");
        return QStringLiteral("QEL cannot start with the desktop: %1, %2, %3. Rename or move it to start QEL "
                              "with the desktop.")
            .arg(what, word, fault);
    }
    return QString();
}

QString desktopExecValue(const QStringList& command)
{
    QStringList arguments;
    for (const QString& word : command)
        arguments << desktopExecValue(word);
    return arguments.join(QLatin1Char(' '));
}

QString desktopExecValue(const QString& program)
{
    const bool quote = program.isEmpty() || std::any_of(program.begin(), program.end(), isReserved);
    QString argument;
    if (quote)
        argument += QLatin1Char('"');
    for (const QChar c : program) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                      c == QLatin1Char('\\')))
            argument += QLatin1Char('\\');
        // A lone % would start a field code.
        if (c == QLatin1Char('%'))
            argument += QLatin1Char('%');
        argument += c;
    }
    if (quote)
        argument += QLatin1Char('"');
    return escapeString(argument);
}

QByteArray autostartEntry(const QString& name, const QStringList& command)
{
    QString entry;
    entry += QLatin1String("[Desktop Entry]\n");
    entry += QLatin1String("Type=Application\n");
    entry += QLatin1String("Name=") + escapeString(name) + QLatin1Char('\n');
    entry += QLatin1String("Comment=Start QEL, the Game Boy emulator front end, with the desktop\n");
    entry += QLatin1String("Icon=qel\n");
    const QString program = command.value(0);
    if (program.startsWith(QLatin1Char('/')))
        entry += QLatin1String("TryExec=") + escapeString(program) + QLatin1Char('\n');
    entry += QLatin1String("Exec=") + desktopExecValue(command) + QLatin1Char('\n');
    return entry.toUtf8();
}

QByteArray hidingEntry(const QString& name)
{
    QString entry;
    entry += QLatin1String("[Desktop Entry]\n");
    entry += QLatin1String("Type=Application\n");
    entry += QLatin1String("Name=") + escapeString(name) + QLatin1Char('\n');
    entry += QLatin1String("Hidden=true\n");
    return entry.toUtf8();
}

} // namespace qel
