#pragma once

#include <QString>

// The program's name, version and maker, as the build was configured.
namespace qel::product {

QString title();           // "QEL"
QString versionText();     // "Version 4.0.0"
QString copyrightLine();
QString makerName();
QString makerCompany();
QString supportEmail();
QString homePage();

}  // namespace qel::product
