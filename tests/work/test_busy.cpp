#include "work/busy.h"

#include "run/processrunner.h"
#include "services/mainthreadmessagebox.h"
#include "services/qtdesktop.h"
#include "support/launchfixture.h"
#include "work/longwork.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace qel;

namespace {

using Reason = Busy::Reason;

const QList<Reason> kReasons{Reason::Child, Reason::LongWork};

const char* nameOf(Reason reason)
{
    return reason == Reason::Child ? "waiting for a child" : "long work";
}

// A button on screen that counts the clicks and key presses that reach it.
class Target {
public:
    Target()
    {
        m_button.resize(80, 30);
        m_button.show();
        QObject::connect(&m_button, &QPushButton::clicked, [this] { ++clicks; });
    }
    bool shown() { return QTest::qWaitForWindowExposed(&m_button); }
    // A click, and the space bar that presses a focused button: neither should reach it.
    void clickAndPress()
    {
        QTest::mouseClick(&m_button, Qt::LeftButton);
        m_button.setFocus();
        QTest::keyClick(&m_button, Qt::Key_Space);
    }

    int clicks = 0;

private:
    QPushButton m_button;
};

// The first button of a message box showing now whose text is `text`, or none.
QAbstractButton* boxButton(const QString& text)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(Busy, ScopesOfEitherReasonNestAndQelIsBusyUntilTheLastEnds)
{
    ASSERT_FALSE(Busy::isBusy());
    {
        Busy child(Reason::Child);
        {
            Busy work(Reason::LongWork);
            Busy moreWork(Reason::LongWork); // work started from a question of other work
            EXPECT_TRUE(Busy::isBusyWith(Reason::Child));
            EXPECT_TRUE(Busy::isBusyWith(Reason::LongWork));
        }
        EXPECT_TRUE(Busy::isBusy());
        EXPECT_TRUE(Busy::isBusyWith(Reason::Child));
        EXPECT_FALSE(Busy::isBusyWith(Reason::LongWork));
        EXPECT_TRUE(Busy::isBusyWith(Busy::Reason::Child));
        EXPECT_FALSE(LongWork::isRunning());
    }
    EXPECT_FALSE(Busy::isBusy());
    {
        Busy work(Reason::LongWork);
        // Long work is no wait for a child.
        EXPECT_TRUE(Busy::isBusy());
        EXPECT_FALSE(Busy::isBusyWith(Busy::Reason::Child));
        EXPECT_TRUE(LongWork::isRunning());
    }
    EXPECT_FALSE(Busy::isBusy());
}

// A request to close held meanwhile is carried out once, after the last scope, whichever
// reason it has: not when an inner scope ends, and not inside the scope's end but from the
// event loop, where the program may close.
TEST(Busy, WhatWaitsRunsOnceWhenTheLastScopeHasEnded)
{
    QObject context;
    int runs = 0;
    {
        Busy child(Reason::Child);
        {
            Busy work(Reason::LongWork);
            Busy::whenOver(&context, [&runs] { ++runs; });
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0) << "ran while the child still ran";
        Busy::whenOver(&context, [&runs] { runs += 10; });
    }
    EXPECT_EQ(runs, 0) << "ran inside the end of the scope";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 11);

    // Later scopes do not run it again.
    {
        Busy again(Reason::LongWork);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 11);
}

TEST(Busy, WhatWaitsWhileNothingRunsRunsFromTheEventLoop)
{
    QObject context;
    int runs = 0;

    Busy::whenOver(&context, [&runs] { ++runs; });

    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(Busy, NothingRunsForWhatIsGoneByTheEnd)
{
    int runs = 0;
    {
        Busy child(Reason::Child);
        auto goneBeforeTheEnd = std::make_unique<QObject>();
        Busy::whenOver(goneBeforeTheEnd.get(), [&runs] { ++runs; });
        goneBeforeTheEnd.reset();
    }
    auto goneAfterTheEnd = std::make_unique<QObject>();
    {
        Busy work(Reason::LongWork);
        Busy::whenOver(goneAfterTheEnd.get(), [&runs] { ++runs; });
    }
    goneAfterTheEnd.reset();
    QCoreApplication::processEvents();

    EXPECT_EQ(runs, 0);
}

// What the user types or clicks while QEL is busy never reaches the window, not even after;
// a question asked meanwhile takes it. Timers go on.
TEST(Busy, InputIsDroppedWhileBusyButReachesAQuestion)
{
    for (const Reason reason : kReasons) {
        SCOPED_TRACE(nameOf(reason));
        Target target;
        ASSERT_TRUE(target.shown());
        bool ticked = false;
        {
            Busy busy(reason);
            EXPECT_TRUE(Busy::dropsInput());
            QTimer::singleShot(0, [&ticked] { ticked = true; });
            target.clickAndPress();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(target.clicks, 0);
        EXPECT_TRUE(ticked);
        {
            Busy busy(reason);
            const Busy::Question question;
            EXPECT_FALSE(Busy::dropsInput());
            target.clickAndPress();
        }
        EXPECT_EQ(target.clicks, 2);

        target.clickAndPress();
        EXPECT_EQ(target.clicks, 4);
    }
}

// Through the real box, asked from long work: the user's click answers it, under the normal
// pointer, while a click on the window during the work is dropped.
TEST(Busy, AQuestionDuringLongWorkTakesTheUsersClick)
{
    Target target;
    ASSERT_TRUE(target.shown());
    QtMessageBox realBox;
    MainThreadMessageBox messages(realBox);
    std::atomic<bool> clickedDuringWork{false};
    Qt::CursorShape pointer = Qt::BlankCursor;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (!clickedDuringWork) {
            // Once the work shows the busy cursor, which the box must not keep.
            if (!cursor || cursor->shape() != Qt::BusyCursor)
                return;
            target.clickAndPress();
            clickedDuringWork = true;
        } else if (QAbstractButton* no = boxButton(QStringLiteral("No"))) {
            pointer = cursor ? cursor->shape() : Qt::ArrowCursor;
            QTest::mouseClick(no, Qt::LeftButton);
        }
    });
    user.start(10);

    const int answer = LongWork::result([&] {
        const QDeadlineTimer deadline(10000);
        while (!clickedDuringWork && !deadline.hasExpired())
            QThread::msleep(2);
        if (!clickedDuringWork)
            return 0; // nobody there to answer
        return messages.show(QStringLiteral("Overwrite A.gb?"), MessageStyle::YesNoCancel);
    });
    user.stop();

    ASSERT_TRUE(clickedDuringWork) << "the busy cursor never showed";
    EXPECT_EQ(answer, AnswerNo);
    EXPECT_EQ(pointer, Qt::ArrowCursor);
    EXPECT_EQ(target.clicks, 0);
    EXPECT_FALSE(Busy::isBusy());
}

// A click while QEL waits for a real child is dropped, and the wait is a wait for a child.
TEST(Busy, AClickWhileARealChildRunsIsDropped)
{
    test::ScopedCurrentFolder keepFolder;
    test::TempFolder dir;
    const QString kivu = test::installFakeKivu(dir, QStringLiteral("kivu/KIVU.EXE"));
    const test::ScopedEnv sleep("QEL_FAKE_KIVU_SLEEP_MS", "300");
    Target target;
    ASSERT_TRUE(target.shown());
    bool waiting = false;
    QTimer::singleShot(50, [&] {
        waiting = Busy::isBusy() && Busy::isBusyWith(Busy::Reason::Child) && !LongWork::isRunning();
        target.clickAndPress();
    });

    SystemProcessRunner runner;
    EXPECT_EQ(runner.planAndRun({.program = kivu}), QString());

    EXPECT_TRUE(waiting);
    EXPECT_EQ(target.clicks, 0);
    EXPECT_FALSE(Busy::isBusy());
}
