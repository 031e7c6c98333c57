#pragma once

#include <QString>
#include <QUrl>

// The program's name, version and maker, as the build was configured.
namespace qel::product {

QString title();       // "QEL"
QString versionText(); // "Version 4.0.0"
QString copyrightLine();
QString makerName();
QString makerCompany();
QString supportEmail();
QString homePage();

// The links the contact buttons open: a new mail to the support address
// with the subject "QEL", and the home page.
QUrl supportMailLink();
QUrl homePageLink();

} // namespace qel::product
