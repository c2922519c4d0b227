#include "ui/ZolvarinApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Widget suites run without a display, also when ctest lists their tests.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zolvarin::ZolvarinApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
