#pragma once

#include <QTemporaryDir>

namespace qel::test {

// No test may touch the user's settings or the machine's autostart folder:
// while one of these lives, both configuration roots (XDG_CONFIG_HOME and
// XDG_CONFIG_DIRS) point into a folder of this run. A test that needs other
// roots sets its own.
class ConfigSandbox {
public:
    ConfigSandbox();
    ConfigSandbox(const ConfigSandbox&) = delete;
    ConfigSandbox& operator=(const ConfigSandbox&) = delete;

private:
    QTemporaryDir m_root;
};

} // namespace qel::test
