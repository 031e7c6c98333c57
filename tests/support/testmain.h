#pragma once

#include "support/configsandbox.h"

#include <gtest/gtest.h>

namespace qel::test {

// The body of a test binary's main: every test runs inside one application
// object of type App (QCoreApplication or QApplication), with the
// configuration roots sandboxed before the application starts.
template <class App> int runAllTests(int argc, char** argv)
{
    ConfigSandbox sandbox;
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace qel::test
