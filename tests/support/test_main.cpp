// Entry point of every test program: a QApplication on the offscreen platform (screens under
// test are real widgets), the program's connections as the application role, then GoogleTest.
#include <gtest/gtest.h>
#include <QApplication>

#include "tests/support/TestDatabase.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    korvtest::useApplicationRole();
    // The embedded browser, loaded on first use from its module, shares the contexts of the
    // windows made before it; Qt needs to know before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
