/*
 * Checks start-up option handling and the sample calibration shipped with the sources.
 * ParseStartOptions turns an argument list, an XDG data-home value and a home directory into
 * either a directory or an error text. EnterStartDirectory creates and enters a directory and
 * returns 0 or -1. The sample calibration file must convert readings as the simulator scales them.
 */
#include "app/start_options.h"
#include "channels/channel_calibration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;

// With --data-home, an absolute XDG value gets the program's subdirectory appended, so /x/data
// becomes /x/data/hk240. A null or relative value falls back to .local/share/hk240 under the home
// argument. A -C without a value, or -C given twice, is an error.
TEST(StartOptions, DirectoryFromTheCommandLine)
{
    struct Case
    {
        std::vector<std::string> args;
        const char *xdg;
        std::string directory;
        bool error;
    } cases[] = {
        {{}, nullptr, "", false},
        {{"-C", "/srv/lab"}, nullptr, "/srv/lab", false},
        {{"-Clab"}, nullptr, "lab", false},
        {{"--data-home"}, "/x/data", "/x/data/hk240", false},
        {{"--data-home"}, nullptr, "/home/jan/.local/share/hk240", false},
        {{"--data-home"}, "relative", "/home/jan/.local/share/hk240", false}, // ignored when relative
        {{"-platform", "offscreen", "-C", "a"}, nullptr, "a", false},         // the toolkit's own stay
        {{"-C"}, nullptr, "", true},
        {{"-C", "a", "-C", "b"}, nullptr, "", true},
    };
    for (const Case &c : cases) {
        const StartOptions o = ParseStartOptions(c.args, c.xdg, "/home/jan");
        EXPECT_EQ(!o.error.empty(), c.error) << ::testing::PrintToString(c.args);
        if (!c.error) {
            EXPECT_EQ(o.directory, c.directory) << ::testing::PrintToString(c.args);
        }
    }
    // With neither an XDG value nor a home directory, --data-home has no base to build on and must
    // fail.
    EXPECT_FALSE(ParseStartOptions({"--data-home"}, nullptr, nullptr).error.empty());
    EXPECT_TRUE(ParseStartOptions({"--help"}, nullptr, nullptr).help);
}

TEST(StartOptions, EnteringCreatesTheDirectory)
{
    const fs::path old = fs::current_path();
    const fs::path base = fs::temp_directory_path() / ("hk240_start_" + std::to_string(::getpid()));
    fs::remove_all(base);
    const fs::path target = base / "share" / "hk240";
    // The base was removed first, so success here means the missing parent directories were
    // created as well.
    ASSERT_EQ(EnterStartDirectory(target.string()), 0);
    EXPECT_EQ(fs::current_path(), target);
    ASSERT_EQ(EnterStartDirectory(target.string()), 0); // existing is fine
    std::FILE *f = std::fopen((base / "file").c_str(), "w");
    std::fclose(f);
    // A regular file used as a parent makes creation fail with -1.
    EXPECT_EQ(EnterStartDirectory((base / "file" / "x").string()), -1);
    // The old directory is restored before the tree is removed, since the process is still inside
    // it.
    fs::current_path(old);
    fs::remove_all(base);
}

// The calibration that scripts/run puts beside a newcomer's first start: the 200 kN range and the
// 25,0 mm extensometer, scaled to what the simulator publishes.
TEST(SampleCalibration, MatchesTheSimulator)
{
    CalibrationSet set;
    ASSERT_EQ(ReadCalibrationFile(HK240_SOURCE_DIR "/data/hk240.par", set), 0);
    for (int c = 0; c < ChannelCount; ++c)
        EXPECT_EQ(set.channels[c].calibrated, c == 1 || c == 6 ? 1 : 0) << c;
    // Channel 6 turns 1.234 into 123.4, a factor of 100; channel 1 turns 1.0 into 5.0, a factor of
    // 5.
    EXPECT_NEAR(ConvertReading(set, 1234 * 0.001, 6), 123.4, 1e-9); // 1234 counts of 0,1 kN
    EXPECT_NEAR(ConvertReading(set, 500 * 0.002, 1), 5.0, 1e-9);    // 500 counts of 0,01 mm
    EXPECT_TRUE(AnyForceChannelCalibrated(set));
}
