// Launching the emulator many times in one run holds on to nothing: every
// launch gives back its descriptors and its memory.
#include "launch/launcher.h"

#include "run/processrunner.h"
#include "settings/settingsstore.h"
#include "support/descriptors.h"
#include "support/fakemessagebox.h"
#include "support/launchfixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace qel;
using namespace qel::test;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// VmRSS from /proc/self/status, in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

TEST(LaunchLeaks, AThousandLaunchesLeaveDescriptorsAndMemoryFlat)
{
    TempFolder dir;
    ScopedCurrentFolder keepFolder;
    const QString kivu = dir.mkdir(QStringLiteral("kivu"));
    installFakeKivu(dir, QStringLiteral("kivu/KIVU.EXE"));
    const QString record = dir.filePath(QStringLiteral("record"));
    ScopedEnv env("QEL_FAKE_KIVU_RECORD", QFile::encodeName(record));
    SettingsStore settings(dir.filePath(QStringLiteral("Kivu.ini")));
    settings.write(QStringLiteral("Options"), QStringLiteral("KivuPath"), kivu);
    FakeMessageBox messages;
    SystemProcessRunner runner;
    Launcher launcher(settings, runner, messages, dir.path());
    QString shown;
    launcher.setCommandShownHandler([&shown](const QString& text) { shown = text; });
    const QString game = dir.write(QStringLiteral("roms/Tetris.gb"), "rom");
    LaunchOptions options;
    options.UseKivu = QStringLiteral("KIVU.EXE");
    options.CRC = true;
    const auto launch = [&](int times) {
        for (int i = 0; i < times; ++i)
            launcher.runGame(game, options);
    };

    // The first launches fill caches and pools that then stay.
    launch(50);
    const qsizetype descriptors = test::openDescriptors();
    const qint64 resident = residentKiB();
    launch(950);

    EXPECT_EQ(test::openDescriptors(), descriptors);
    // AddressSanitizer holds freed memory back on purpose and finds leaks itself.
    if (!kAddressSanitizer) {
        ASSERT_GT(resident, 0);
        // Well under a kilobyte per launch.
        EXPECT_LE(residentKiB() - resident, 512) << "from " << resident << " KiB";
    }
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(FakeKivuRecord::readAll(record).size(), 1000);
    EXPECT_TRUE(shown.endsWith(QLatin1Char('"') + game + QLatin1Char('"'))) << shown.toStdString();
}
