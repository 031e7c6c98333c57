/*
 * Turns a URL that no desktop program could take into a message saying what to install, chosen by
 * scheme and, for a local file, by extension.
 */
#include "services/desktopservices.h"

#include <QStringList>

namespace qel {

namespace {

bool hasExtension(const QString& path, const QStringList& extensions)
{
    // The extension is the text after the last dot, lower-cased. The dot check is needed because
    // without a dot lastIndexOf gives -1 and mid(0) is the whole name, so "png" alone would match;
    // "pic.PNG" gives "png".
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    return path.contains(QLatin1Char('.')) && extensions.contains(extension);
}

} // namespace

QString handOffFailure(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return QStringLiteral(
            "No program is set to write e-mail, so no new message could be started. Install "
            "xdg-utils and a mail program.");
    // Every scheme other than mailto and file, not only http, gets the web-page message.
    if (scheme != QLatin1String("file"))
        return QStringLiteral(
                   "No program is set to open web pages, so %1 could not be opened. Install xdg-utils "
                   "and a web browser.")
            .arg(url.toString());
    const QString path = url.toLocalFile();
    if (hasExtension(path, {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                            QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("pcx")}))
        return QStringLiteral(
                   "No program is set to show pictures, so %1 could not be opened. Install xdg-utils "
                   "and a picture viewer.")
            .arg(path);
    if (hasExtension(path, {QStringLiteral("txt"), QStringLiteral("lst"), QStringLiteral("ini"),
                            QStringLiteral("md")}))
        return QStringLiteral(
                   "No program is set to edit text files, so %1 could not be opened. Install xdg-utils "
                   "and a text editor.")
            .arg(path);
    return QStringLiteral(
               "No program is set to open %1. Install xdg-utils and a program for files of this kind.")
        .arg(path);
}

} // namespace qel
