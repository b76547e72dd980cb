// hk240-tool index, find and trend over a generated archive in the working directory, and a save by the
// tool that a broken catalogue cannot fail.
#include "catalogue/catalogue.h"
#include "platform/numbers.h"
#include "series/series_file.h"
#include "tool/tool_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace hk240 {
namespace {

namespace fs = std::filesystem;

class CatalogueToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("hk240_catalogue_tool_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        // Rm 1100 and 1200, then 1140 (Arbitrary sections of 10 mm^2 keep their area).
        Write("12/2024", "2024-02-10", {11.0, 12.0});
        Write("13/2024", "2024-03-15", {11.4});
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    static void Write(const char *heat, const char *date, const std::vector<double> &forces)
    {
        auto series = std::make_unique<SeriesData>();
        ResetSeries(*series, "Nowak");
        series->crossSectionShape = Arbitrary;
        SetText(series->heatNumber, heat);
        SetText(series->testDate, date);
        SetText(series->material, "42CrMoS4");
        series->sampleCount = static_cast<std::int32_t>(forces.size());
        for (size_t k = 0; k < forces.size(); ++k) {
            SampleRecord &s = series->samples[k];
            SetText(s.designation, "P" + std::to_string(k + 1));
            s.dimension1 = 10;
            s.area = 10;
            s.maxForce = forces[k];
            s.forceResolution = 0.01;
            s.elongationResolution = 0.01;
        }
        ASSERT_EQ(0, SaveSeries(*series, false));
    }

    struct Result
    {
        int status;
        std::string out;
        std::string err;
    };
    static Result Run(const std::vector<std::string> &args)
    {
        std::ostringstream out, err;
        const int status = RunTool(args, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path previous_;
    fs::path dir_;
};

TEST_F(CatalogueToolTest, IndexFindAndTrend)
{
    Result r = Run({"index"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("2 added")) << r.out;
    EXPECT_EQ("", r.err); // no progress bar off a terminal

    r = Run({"find", "--material", "42crmos4", "--from", "2024-03-01", "--where", "Rm<1150", "--csv"});
    ASSERT_EQ(0, r.status) << r.err;
    std::istringstream lines(r.out);
    std::string header, row, rest;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_FALSE(std::getline(lines, rest)) << r.out;
    EXPECT_EQ(0u, header.find("file,specimen,heat_number")) << header;
    EXPECT_EQ(0u, row.find("2024/03/13_2024.bin,1,13/2024,")) << row;
    // Not determined: an empty field, never 0.
    EXPECT_NE(std::string::npos, row.find(",,")) << row;

    r = Run({"find", "--where", "Rm<<3"});
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.err.find("--where")) << r.err;

    r = Run({"trend", "Rm", "--material", "42CrMoS4", "-o", "trend.csv"});
    ASSERT_EQ(0, r.status) << r.err;
    std::ifstream csv("trend.csv");
    std::string text((std::istreambuf_iterator<char>(csv)), {});
    EXPECT_NE(std::string::npos, text.find("1,2024-02-10,12/2024,P1,1100,1146.6666666666667,")) << text;
    r = Run({"trend", "Rm", "--material", "42CrMoS4", "-o", "trend.png"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_GT(fs::file_size("trend.png"), 1000u);
}

TEST_F(CatalogueToolTest, ToolSaveGoesOnPastABrokenCatalogue)
{
    ASSERT_EQ(0, Run({"index"}).status);
    std::ofstream("hk240.db", std::ios::binary | std::ios::trunc) << std::string(4096, 'z');
    const Result r = Run({"evaluate", "./2024/03/13_2024.bin", "--save"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("saved")) << r.out;
    EXPECT_NE(std::string::npos, r.err.find("hk240.db")) << r.err;

    // The rebuild sets the damaged file aside and reads the archive anew.
    const Result rebuilt = Run({"index", "--rebuild"});
    ASSERT_EQ(0, rebuilt.status) << rebuilt.err;
    EXPECT_TRUE(fs::exists("hk240.db.damaged-1"));
    EXPECT_NE(std::string::npos, rebuilt.out.find("2 added")) << rebuilt.out;
}

} // namespace
} // namespace hk240
