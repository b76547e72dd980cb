#include "simulator/curve_replay.h"

#include <gtest/gtest.h>

#include <string>

using namespace hk240;

namespace {

TEST(CurveReplay, InputValuesConvertBackToTheCurve)
{
    CalibrationSet cal;
    BuildDefaultCalibration(cal);
    cal.channels[5].zeroLevel = 0.37;
    // Corrections on the 12,5 mm extensometer, as the calibration dialog stores them.
    ChannelCalibration &e = cal.channels[2];
    e.correctionPointCount = 3;
    e.correctionPoints[0] = {0.0, 0.0};
    e.correctionPoints[1] = {5.0, 0.05};
    e.correctionPoints[2] = {12.5, -0.02};
    struct Case
    {
        int channel;
        double value;
    };
    const Case cases[] = {{7, 0},    {7, 23.57}, {7, 99.99}, {5, 12.5}, {2, 0.001},
                          {2, 4.99}, {2, 5.07},  {2, 11.0},  {3, 42.0}, {0, 37.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.value);
        const double input = InputForValue(cal, c.value, c.channel);
        EXPECT_NEAR(ConvertReading(cal, input, c.channel), c.value, 1e-9);
    }
    cal.channels[1].gainPer5V = 0;
    EXPECT_EQ(InputForValue(cal, 3.0, 1), 0.0) << "no gain, no input";
    EXPECT_EQ(InputForValue(cal, 3.0, 9), 0.0);
}

TEST(CurveReplay, OneLinePerPeriodThenTheLastHeld)
{
    CalibrationSet cal;
    BuildDefaultCalibration(cal);
    cal.channels[7].gainPer5V = 50; // 10 kN per input unit
    cal.channels[0].gainPer5V = 5;  // 1 mm per input unit
    const CurveReplay replay(cal, 7, 0, {0.0, 0.5, 1.25, -0.01, 20.0}, {0.0, 12.345, 100.0, 50.0, 0.5});
    ASSERT_EQ(replay.Count(), 5u);
    char text[ReadingTextSize];
    const auto line = [&](std::size_t i) {
        replay.Text(i, text);
        return std::string(text);
    };
    EXPECT_EQ(line(0), "HK240 F=0.00000 A=0.00000");
    EXPECT_EQ(line(1), "HK240 F=1.23450 A=0.50000");
    EXPECT_EQ(line(2), "HK240 F=10.00000 A=1.25000");
    EXPECT_EQ(line(3), "HK240 F=5.00000 A=0.00000") << "the card gives nothing below 0";
    EXPECT_EQ(line(4), "HK240 F=0.05000 A=10.00000") << "nor above 10";
    EXPECT_EQ(line(99), line(4));

    const std::int64_t ms = 1000000;
    EXPECT_EQ(replay.IndexAt(0), 0u);
    EXPECT_EQ(replay.IndexAt(19 * ms), 0u);
    EXPECT_EQ(replay.IndexAt(20 * ms), 1u);
    EXPECT_EQ(replay.IndexAt(61 * ms), 3u);
    EXPECT_FALSE(replay.Finished(79 * ms));
    EXPECT_TRUE(replay.Finished(80 * ms));
    EXPECT_EQ(replay.IndexAt(10000 * ms), 4u);

    const CurveReplay empty(cal, 7, 0, {}, {});
    empty.Text(0, text);
    EXPECT_EQ(std::string(text), "HK240 F=0.00000 A=0.00000");
}

} // namespace
