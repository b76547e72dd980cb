#pragma once

#include "app/accelerator_tables.h"
#include "app/app_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace hk240::test {

// A window test's workstation: a working directory of the test's own under the temp folder, an
// AppState pointed at it and the key tables loaded. Fixtures that set up more call SetUp and
// TearDown of this class first.
class WorkstationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir =
            std::filesystem::temp_directory_path() / ("hk240_" + std::string(info->test_suite_name()) + "_" +
                                                      std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        state = std::make_unique<AppState>();
        state->workingDirectory = dir.string() + "/";
        LoadAcceleratorTables(state->acceleratorTables);
    }
    void TearDown() override
    {
        state.reset();
        std::filesystem::remove_all(dir);
    }

    const AcceleratorTable *Keys(int table) const { return state->Accelerators(table); }

    std::filesystem::path dir;
    std::unique_ptr<AppState> state;
};

} // namespace hk240::test
