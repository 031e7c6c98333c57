/*
 * Makes home and system folders in the temporary directory and points both XDG configuration
 * variables at them. Without a temporary directory the environment stays unchanged.
 */
#include "support/configsandbox.h"

#include <QDir>
#include <QFile>

namespace qel::test {

ConfigSandbox::ConfigSandbox()
{
    if (!m_root.isValid())
        return;
    QDir(m_root.path()).mkpath(QStringLiteral("home"));
    QDir(m_root.path()).mkpath(QStringLiteral("system"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.path() + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_root.path() + QStringLiteral("/system")));
}

} // namespace qel::test
