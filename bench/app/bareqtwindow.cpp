// The baseline for the start-up figures: a bare Qt window started the way QEL is started, saying
// "shown" once it has painted for the first time and the event loop is idle again, then ending
// QEL_EXIT_WHEN_SHOWN milliseconds later, through QEL's own hook. With --text the window shows
// one line of text, so that the baseline also pays for loading the fonts.
#include "app/shownreporter.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qel::ShownReporter watcher(qEnvironmentVariableIntValue("QEL_EXIT_WHEN_SHOWN"), &QCoreApplication::quit);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(640, 480);
    if (app.arguments().contains(QStringLiteral("--text")))
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Bare")));
    window.installEventFilter(&watcher);
    QTimer::singleShot(0, &window, &QWidget::show);
    return app.exec();
}
