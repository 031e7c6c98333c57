/*
 * Gives Unix paths the form a Windows program under wine sees, and gives a wine child a UTF-8
 * locale. windowsPath makes the path absolute and lists the prefix's drives with the device and
 * inode each leads to. It then walks from the whole path up to the root, so a drive is matched by
 * the folder it resolves to, not by its link text. childEnvironment picks the variable that sets
 * the character set and rewrites it in a UTF-8 form the system has.
 */
#include "platform/wine.h"

#include "platform/filenames.h"

#include <QStringList>

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::wine {

namespace {

// Device and inode together identify the folder a drive leads to, however that folder is reached.
struct Drive {
    char letter = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

QList<Drive> drivesOf(const QString& prefix)
{
    QList<Drive> drives;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const QString link = prefix + QStringLiteral("/dosdevices/") + QLatin1Char(letter) + QLatin1Char(':');
        struct stat st {};
        // stat follows the dosdevices link, so a dangling link, or one to a file, counts as no
        // drive.
        if (::stat(fs::encodeName(link).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            drives.append({letter, st.st_dev, st.st_ino});
    }
    return drives;
}

QString currentFolder()
{
    // getcwd fails for a current folder longer than the buffer, and "/" is taken instead.
    QByteArray buffer(4096, '\0');
    if (!::getcwd(buffer.data(), size_t(buffer.size())))
        return QStringLiteral("/");
    return fs::decodeName(buffer.constData(), qsizetype(qstrlen(buffer.constData())));
}

// The drive letter (upper case) whose folder is `folder`, or 0.
char driveFor(const QString& folder, const QList<Drive>& drives)
{
    struct stat st {};
    if (::stat(fs::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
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
    // Drops the codeset, then any modifier: "de_DE@euro" gives "de_DE", probed below as
    // "de_DE.UTF-8".
    QByteArray language = locale.left(locale.indexOf('.') < 0 ? locale.size() : locale.indexOf('.'));
    language = language.left(language.indexOf('@') < 0 ? language.size() : language.indexOf('@'));
    if (!language.isEmpty() && language != "C" && language != "POSIX") {
        const QByteArray candidate = language + ".UTF-8";
        // newlocale fails when the system lacks that locale, so a successful probe shows the
        // candidate can be used.
        if (locale_t probe = newlocale(LC_CTYPE_MASK, candidate.constData(), locale_t(nullptr))) {
            freelocale(probe);
            return candidate;
        }
    }
    return QByteArrayLiteral("C.UTF-8");
}

} // namespace

QString prefixFolder()
{
    const QString prefix = fs::decodeName(qgetenv("WINEPREFIX"));
    if (!prefix.isEmpty())
        return prefix;
    return fs::decodeName(qgetenv("HOME")) + QStringLiteral("/.wine");
}

QString windowsPath(const QString& path, const QString& prefix)
{
    const QString absolute =
        path.startsWith(QLatin1Char('/')) ? path : currentFolder() + QLatin1Char('/') + path;
    QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    const QList<Drive> drives = drivesOf(prefix);
    // Depth runs from the whole path down to 0, the root "/", so the deepest drive folder wins:
    // with c: at /srv/.wine/drive_c and z: at /, /srv/.wine/drive_c/x gives "C:\x".
    for (qsizetype depth = parts.size(); depth >= 0; --depth) {
        const QString folder = QLatin1Char('/') + parts.first(depth).join(QLatin1Char('/'));
        if (const char letter = driveFor(folder, drives))
            return QLatin1Char(letter) + QStringLiteral(":\\") + parts.sliced(depth).join(QLatin1Char('\\'));
    }
    // Reached only when not even "/" is a drive.
    return QStringLiteral("\\\\?\\unix\\") + parts.join(QLatin1Char('\\'));
}

QByteArrayList childEnvironment(const QByteArrayList& environment)
{
    // The character set comes from LC_ALL, else LC_CTYPE, else LANG.
    qsizetype source = -1;
    // The first variable in this order with a non-empty value decides; "LANG=" alone is passed
    // over.
    for (const char* name : {"LC_ALL=", "LC_CTYPE=", "LANG="}) {
        for (qsizetype i = 0; i < environment.size() && source < 0; ++i) {
            if (environment[i].startsWith(name) && environment[i].size() > qsizetype(qstrlen(name)))
                source = i;
        }
        if (source >= 0)
            break;
    }
    QByteArrayList child = environment;
    if (source < 0) {
        // No variable names a locale, so LC_CTYPE=C.UTF-8 is added.
        child.append(QByteArrayLiteral("LC_CTYPE=C.UTF-8"));
        return child;
    }
    const QByteArray& entry = environment[source];
    const qsizetype equals = entry.indexOf('=');
    const QByteArray value = entry.mid(equals + 1);
    // A value such as "en_US.UTF-8" or "en_US.utf8" is already UTF-8, and the environment passes
    // on unchanged.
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
