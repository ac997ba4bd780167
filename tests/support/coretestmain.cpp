// Shared main of the test executables without windows: a private environment, then a
// QGuiApplication on the offscreen platform, then the tests. No UI services are set by
// default: each test installs scripted ones.

#include "support/testenv.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::prepareTestProcess();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
