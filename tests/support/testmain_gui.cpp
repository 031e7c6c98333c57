// The main of the widget tests: a QApplication on the offscreen platform unless
// the caller chose another.
#include "support/testmain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return qel::test::runAllTests<QApplication>(argc, argv);
}
