/*
 * Checks the tray rules. trayTip fills a fixed 64-byte field with the text, then a NUL, then
 * blanks, and a text of 64 bytes or more is cut with no NUL. trayTipText reads the text back up to
 * the NUL. trayActionFor maps each listed message number to an action.
 */
#include "desktop/trayrules.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// ---- the tip and the dispatch table ----

TEST(TrayTip, IsTheNameAndVersionThenNulThenBlanksToSixtyFourBytes)
{
    const QByteArray tip = trayTip();
    // The default text takes 9 bytes, so 9 + 1 NUL + 54 blanks = 64.
    EXPECT_EQ(tip, QByteArray("QEL 4.0.0") + '\0' + QByteArray(54, ' '));
    EXPECT_EQ(tip.size(), 64);
    EXPECT_EQ(trayTipText(tip), "QEL 4.0.0");
}

TEST(TrayTip, ALongerTextIsCutAtSixtyFourBytes)
{
    const QString text(70, QLatin1Char('x'));
    EXPECT_EQ(trayTip(text), QByteArray(64, 'x'));
    // At 63 bytes there is room for the NUL but for no blanks.
    EXPECT_EQ(trayTip(QString(63, QLatin1Char('y'))), QByteArray(63, 'y') + '\0');
    EXPECT_EQ(trayTipText(QByteArray(64, 'x')), QString(64, QLatin1Char('x')));
}

TEST(TrayAction, OnlyALeftPressAndARightReleaseAct)
{
    const QList<QPair<int, TrayAction>> table = {
        {512, TrayAction::None}, {513, TrayAction::ToggleWindow}, {514, TrayAction::None},
        {515, TrayAction::None}, {516, TrayAction::None},         {517, TrayAction::OpenMenu},
        {518, TrayAction::None}, {519, TrayAction::None},         {0, TrayAction::None},
    };
    for (const auto& [message, action] : table)
        EXPECT_EQ(trayActionFor(message), action) << message;
}

} // namespace
