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
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
