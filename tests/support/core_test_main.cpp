#include "platform/process_settings.h"

#include <gtest/gtest.h>

// Core and end-to-end tests run with the process settings every program sets in its main.
int main(int argc, char **argv)
{
    hk240::ApplyProcessSettings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
