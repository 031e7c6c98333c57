// The baseline for the start-up figures: a bare Qt window started the way QEL is started, saying
// "shown" once it has painted for the first time and the event loop is idle again, then ending
// QEL_EXIT_WHEN_SHOWN milliseconds later, exactly like QEL's own hook. With --text the window shows
// one line of text, so that the baseline also pays for loading the fonts.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

class ShownWatcher : public QObject {
public:
    explicit ShownWatcher(int delayMs) : m_delayMs(delayMs) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QTimer::singleShot(m_delayMs, qApp, &QCoreApplication::quit);
            });
        }
        return false;
    }

private:
    int m_delayMs;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShownWatcher watcher(qEnvironmentVariableIntValue("QEL_EXIT_WHEN_SHOWN"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(640, 480);
    if (app.arguments().contains(QStringLiteral("--text")))
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Bare")));
    window.installEventFilter(&watcher);
    QTimer::singleShot(0, &window, &QWidget::show);
    return app.exec();
}
