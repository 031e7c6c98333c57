#include "app/mainwindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QEL"));
    qel::MainWindow window;
    window.show();
    return app.exec();
}
