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
// A new message with the subject QEL, to the support address when one is set.
QUrl supportMailLink();
// The home page, or while none is set QEL's README: the installed one for the installed program.
QUrl homePageLink();

} // namespace qel::product
