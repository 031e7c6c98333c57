// Every test binary runs inside a QApplication on the offscreen platform, so
// widget tests and core tests share one main.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test may touch the user's settings or the machine's autostart folder:
    // both configuration roots point into a folder of this run unless a test
    // sets its own.
    QTemporaryDir configRoot;
    if (configRoot.isValid()) {
        QDir(configRoot.path()).mkpath(QStringLiteral("home"));
        QDir(configRoot.path()).mkpath(QStringLiteral("system"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configRoot.path() + QStringLiteral("/home")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configRoot.path() + QStringLiteral("/system")));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
