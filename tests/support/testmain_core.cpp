// The main of the tests of widget-free code: a QCoreApplication, so that these
// tests cannot need a display, fonts or widgets by accident.
#include "support/testmain.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    return qel::test::runAllTests<QCoreApplication>(argc, argv);
}
