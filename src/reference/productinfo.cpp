/*
 * Turns the build's configured macros into the program's name, version, maker and contact links,
 * building each value anew on every call.
 */
#include "reference/productinfo.h"

#include "files/appfolder.h"

namespace qel::product {

QString title()
{
    return QStringLiteral("QEL");
}

QString versionText()
{
    // With major 4, minor 0 and patch 0 this gives "Version 4.0.0".
    return QStringLiteral("Version %1.%2.%3")
        .arg(QEL_VERSION_MAJOR)
        .arg(QEL_VERSION_MINOR)
        .arg(QEL_VERSION_PATCH);
}

QString copyrightLine()
{
    return QStringLiteral(QEL_COPYRIGHT);
}

QString makerName()
{
    return QStringLiteral(QEL_MAKER_NAME);
}

QString makerCompany()
{
    return QStringLiteral(QEL_MAKER_COMPANY);
}

QString supportEmail()
{
    return QStringLiteral(QEL_SUPPORT_EMAIL);
}

QString homePage()
{
    return QStringLiteral(QEL_HOME_PAGE);
}

QUrl supportMailLink()
{
    return QUrl(QStringLiteral("mailto:") + supportEmail() + QStringLiteral("?subject=QEL"));
}

QUrl homePageLink()
{
    // The check is on whether the home page is empty, so a home page configured as an empty text
    // counts as none.
    if (!homePage().isEmpty())
        return QUrl(homePage());
    // With no home page of its own, QEL's README is where its story is told.
    return QUrl::fromLocalFile(
        QString::fromUtf8(runsFromInstallFolder() ? QEL_INSTALLED_README : QEL_SOURCE_README));
}

} // namespace qel::product
