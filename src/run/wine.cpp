#include "run/wine.h"

#include "files/fileaccess.h"
#include "files/filenames.h"

#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace qel::wine {

namespace {

struct Drive {
    char letter = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

// stat follows each dosdevices link, so a letter is recorded by its target's identity; letters
// whose link is missing or leads to no folder are left out.
QList<Drive> drivesOf(const QString& prefix)
{
    QList<Drive> drives;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const QString link = prefix + QStringLiteral("/dosdevices/") + QLatin1Char(letter) + QLatin1Char(':');
        struct stat st {};
        if (::stat(fs::encodeName(link).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            drives.append({letter, st.st_dev, st.st_ino});
    }
    return drives;
}

// The drive letter (upper case) whose folder is `folder`, or 0.
char driveFor(const QString& folder, const QList<Drive>& drives)
{
    struct stat st {};
    if (::stat(fs::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    // Where several letters lead to one folder, the first in a..z order wins: with d: and z: both
    // on "/", "/" gives D.
    for (const Drive& drive : drives) {
        if (drive.device == st.st_dev && drive.inode == st.st_ino)
            return char(drive.letter - 'a' + 'A');
    }
    return 0;
}

bool isUtf8Locale(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower.contains("utf-8") || lower.contains("utf8");
}

// A UTF-8 form of a locale: its language with ".UTF-8" where the system has that, else C.UTF-8.
QByteArray utf8Form(const QByteArray& locale)
{
    // Example: "de_DE.ISO-8859-1@euro" is cut at the dot to "de_DE"; "de_DE@euro" is cut at '@' to
    // the same. "de_DE.UTF-8" is then probed with newlocale, and C.UTF-8 is used when the system
    // lacks it, as for C and POSIX.
    QByteArray language = locale.left(locale.indexOf('.') < 0 ? locale.size() : locale.indexOf('.'));
    language = language.left(language.indexOf('@') < 0 ? language.size() : language.indexOf('@'));
    if (!language.isEmpty() && language != "C" && language != "POSIX") {
        const QByteArray candidate = language + ".UTF-8";
        if (locale_t probe = newlocale(LC_CTYPE_MASK, candidate.constData(), locale_t(nullptr))) {
            freelocale(probe);
            return candidate;
        }
    }
    return QByteArrayLiteral("C.UTF-8");
}

// 32 or 64 for an ELF file of that class, 0 for anything else.
int elfBits(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char header[5] = {};
    const bool read = ::read(fd, header, sizeof header) == sizeof header;
    ::close(fd);
    if (!read || qstrncmp(header,
                          "\x7F"
                          "ELF",
                          4) != 0)
        return 0;
    // Byte 4 of the ELF identity is the file class: 1 for 32-bit, 2 for 64-bit.
    return header[4] == 1 ? 32 : header[4] == 2 ? 64 : 0;
}

bool isExecutableFile(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

QByteArray realPath(const QByteArray& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// False when the system refuses to start the program at all (a 32-bit one on a kernel without
// 32-bit support). It runs with --version and its output thrown away.
bool startsAtAll(const QByteArray& program)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QByteArray name = program;
    QByteArray option("--version");
    char* argv[] = {name.data(), option.data(), nullptr};
    pid_t pid = 0;
    const int result = ::posix_spawn(&pid, name.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Only ENOEXEC counts as the system refusing the program; any other spawn error still returns
    // true.
    if (result != 0)
        return result != ENOEXEC;
    int status = 0;
    // The child is reaped, retrying on EINTR; its exit status is not looked at, since only whether
    // it started matters.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// The path as the kernel finds it: absolute, with links and ".." resolved on the disk, since
// Windows rules would take "link/.." away as text. The part of a path that does not exist is
// kept as written, less its "." steps.
QString physicalPath(const QString& path)
{
    QStringList parts = fs::absolutePath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Tries the whole path, then ever shorter leading parts, until realpath succeeds, and adds the
    // unresolved rest. Example: for "/home/ann/new/./x.gb" where only /home/ann exists, it gives
    // "/home/ann/new/x.gb".
    for (qsizetype depth = parts.size(); depth > 0; --depth) {
        const QByteArray real =
            realPath(fs::encodeName(QLatin1Char('/') + parts.first(depth).join(QLatin1Char('/'))));
        if (real.isEmpty())
            continue;
        QStringList rest = parts.sliced(depth);
        rest.removeAll(QStringLiteral("."));
        const QString found = fs::decodeName(real);
        return rest.isEmpty() ? found
                              : (found == QLatin1String("/") ? QString() : found) + QLatin1Char('/') +
                                    rest.join(QLatin1Char('/'));
    }
    parts.removeAll(QStringLiteral("."));
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

} // namespace

QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("wine"));
}

Support32Bit support32Bit(const QString& wine)
{
    // A wine that does not resolve to a real file counts as having no 32-bit support.
    const QByteArray loader = realPath(fs::encodeName(wine));
    if (loader.isEmpty())
        return Support32Bit::NoLoader;
    const int bits = elfBits(loader);
    if (bits == 32)
        return startsAtAll(loader) ? Support32Bit::Yes : Support32Bit::SystemRefuses;
    // install is two folders above the resolved loader: /usr/bin/wine gives /usr.
    const QByteArray install = fs::folderOf(fs::folderOf(loader));
    if (bits == 64) {
        // A 64-bit loader is never started: a WoW64 build's 32-bit side is recognised by its
        // ntdll.dll in one of these library folders under install.
        for (const char* libraries : {"/lib/wine", "/lib64/wine", "/lib/x86_64-linux-gnu/wine"}) {
            if (::access((install + libraries + "/i386-windows/ntdll.dll").constData(), R_OK) == 0)
                return Support32Bit::Yes;
        }
        return Support32Bit::NoLoader;
    }
    // A loader that is neither 32- nor 64-bit ELF (such as a script) needs an executable 32-bit
    // loader at install/lib/wine/wine.
    const QByteArray debianLoader = realPath(install + "/lib/wine/wine");
    if (debianLoader.isEmpty() || !isExecutableFile(debianLoader) || elfBits(debianLoader) != 32)
        return Support32Bit::NoLoader;
    return startsAtAll(debianLoader) ? Support32Bit::Yes : Support32Bit::SystemRefuses;
}

QString prefixFolder()
{
    const QString prefix = fs::decodeName(qgetenv("WINEPREFIX"));
    if (!prefix.isEmpty())
        return prefix;
    return fs::decodeName(qgetenv("HOME")) + QStringLiteral("/.wine");
}

QString windowsPath(const QString& path, const QString& prefix)
{
    const QStringList parts = physicalPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QList<Drive> drives = drivesOf(prefix);
    // Depth runs down to 0, the root itself, so the deepest mapped folder wins. Example: with d:
    // on /home/ann/roms, "/home/ann/roms/t.gb" gives "\\?\D:\t.gb" before a z: on "/" is reached.
    for (qsizetype depth = parts.size(); depth >= 0; --depth) {
        const QString folder = QLatin1Char('/') + parts.first(depth).join(QLatin1Char('/'));
        if (const char letter = driveFor(folder, drives))
            return QStringLiteral("\\\\?\\") + QLatin1Char(letter) + QStringLiteral(":\\") +
                   parts.sliced(depth).join(QLatin1Char('\\'));
    }
    return QStringLiteral("\\\\?\\unix\\") + parts.join(QLatin1Char('\\'));
}

QChar characterWindowsCannotName(const QString& path)
{
    static const QString forbidden = QStringLiteral("\\\"*:<>?|");
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || forbidden.contains(c))
            return c;
    }
    return QChar();
}

QByteArrayList childEnvironment(const QByteArrayList& environment)
{
    // The character set comes from LC_ALL, else LC_CTYPE, else LANG.
    qsizetype source = -1;
    for (const char* name : {"LC_ALL=", "LC_CTYPE=", "LANG="}) {
        // Within one name the first entry wins, and an entry with nothing after "=" counts as
        // unset, so "LC_ALL=" falls through to LC_CTYPE.
        for (qsizetype i = 0; i < environment.size() && source < 0; ++i) {
            if (environment[i].startsWith(name) && environment[i].size() > qsizetype(qstrlen(name)))
                source = i;
        }
        if (source >= 0)
            break;
    }
    QByteArrayList child = environment;
    if (source < 0) {
        // With no locale set at all, only LC_CTYPE is added, so the child's other categories stay
        // at their defaults.
        child.append(QByteArrayLiteral("LC_CTYPE=C.UTF-8"));
        return child;
    }
    const QByteArray& entry = environment[source];
    const qsizetype equals = entry.indexOf('=');
    const QByteArray value = entry.mid(equals + 1);
    if (isUtf8Locale(value))
        return child;
    // LC_ALL overrides every category, so it is the one to change; otherwise only the
    // character set changes and messages, dates and the rest keep the user's choice.
    if (entry.startsWith("LC_ALL="))
        child[source] = "LC_ALL=" + utf8Form(value);
    else if (entry.startsWith("LC_CTYPE="))
        child[source] = "LC_CTYPE=" + utf8Form(value);
    else
        child.append("LC_CTYPE=" + utf8Form(value));
    return child;
}

} // namespace qel::wine
