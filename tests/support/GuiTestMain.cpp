#include "ui/ZolvarinApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    zolvarin::ZolvarinApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
