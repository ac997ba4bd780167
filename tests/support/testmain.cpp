// Shared main of the test executables with windows: a private environment, then a
// QApplication on the offscreen platform with the Qt dialogs as the UI services'
// default, then the tests.

#include "forms/qtuiservices.h"
#include "support/testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::prepareTestProcess();
    QApplication app(argc, argv);
    forms::useQtUiByDefault();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
