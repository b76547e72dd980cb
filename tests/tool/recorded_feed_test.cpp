#include "tool/recorded_feed.h"

#include "channels/channel_calibration.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hk240 {
namespace {

struct Rig {
    Rig()
    {
        BuildDefaultCalibration(calibration);
        series->elongationChannel = 1; // 0.005 mm
        series->forceChannel = 7;      // 0.01 kN, range 100 kN
        engine = std::make_unique<CAcquisition>(calibration, *series);
        SampleRecord &s = series->samples[0];
        engine->gaugeLength = 25;
        engine->crossSection = 20;
        engine->percentStep = 0.005;
        engine->curve = CurveBuffer{s.curveA.get(), s.curveL.get(), s.curveT.get(), s.curveF.get(), s.curveR.get()};
    }
    size_t Feed(const std::vector<double> &l, const std::vector<double> &f)
    {
        return FeedRecordedSamples(*engine, series->elongationChannel, series->forceChannel, l, f);
    }
    CalibrationSet calibration;
    std::unique_ptr<SeriesData> series = std::make_unique<SeriesData>();
    std::unique_ptr<CAcquisition> engine;
};

TEST(RecordedFeed, GroupsSamplesByElongationStepIntoTheSpecimenArrays)
{
    Rig rig;
    rig.Feed({0.000, 0.001, 0.005, 0.004, 0.0104, 0.0124, 0.0151, 0.003},
             {1.00, 1.02, 2.00, 2.20, 3.00, 3.10, 4.00, 9.00});
    const SampleRecord &s = rig.series->samples[0];
    ASSERT_EQ(rig.engine->curveCount, 3);
    // Point 0: two samples at 0 mm, mean force 1.01 kN at the time of the first.
    EXPECT_DOUBLE_EQ(s.curveL[0], 0.0);
    EXPECT_DOUBLE_EQ(s.curveT[0], 0.0);
    EXPECT_NEAR(s.curveF[0], 1.01, 1e-12);
    EXPECT_NEAR(s.curveR[0], 50.5, 1e-9);
    // Point 1: samples 2 and 3 (0.004 rounds up to 0.005 mm), 2.1 kN at 0.010 s, A = 0.02 %.
    EXPECT_NEAR(s.curveL[1], 0.005, 1e-12);
    EXPECT_NEAR(s.curveA[1], 0.02, 1e-12);
    EXPECT_NEAR(s.curveT[1], 0.010, 1e-12);
    EXPECT_NEAR(s.curveF[1], 2.10, 1e-12);
    // Point 2: 0.0104 and 0.0124 both round to 0.010 mm; the last sample lies behind the curve.
    EXPECT_NEAR(s.curveL[2], 0.010, 1e-12);
    EXPECT_NEAR(s.curveF[2], 3.05, 1e-12);
    EXPECT_NEAR(s.curveT[2], 0.020, 1e-12);
    EXPECT_NEAR(rig.engine->maxForce, 3.05, 1e-12);
    EXPECT_NEAR(rig.engine->elongationAtMaxForce, 0.04, 1e-12);
}

TEST(RecordedFeed, StopsRecordingAtTheBlockEndAfterTheBreakOnceTwentyPointsExist)
{
    struct Case {
        int risingSamples;
        int lowSamples;
        size_t expectedRecorded;
    };
    // Every sample is a new elongation step, so after sample i the curve has i points, and the low force
    // shows once its group closes, one sample after the drop. The window stops the recording only after
    // the tick that drained the whole 20-sample block: 25 rising samples break at sample 26 and keep the
    // block up to 40; 45 keep up to 60; 10 break with 11 points, have 19 at the end of the first block and
    // stop after the second. A file that ends inside the block is recorded to its end.
    const Case cases[] = {{25, 40, 40}, {45, 40, 60}, {10, 40, 40}, {25, 3, 28}, {10, 3, 13}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.risingSamples << " rising, " << c.lowSamples << " low");
        Rig rig;
        std::vector<double> l, f;
        for (int i = 0; i < c.risingSamples; ++i) {
            l.push_back(0.01 * i);
            f.push_back(2.0 * i);
        }
        // Below 20 % of the maximum: the break.
        for (int i = 0; i < c.lowSamples; ++i) {
            l.push_back(0.01 * (c.risingSamples + i));
            f.push_back(1.0);
        }
        EXPECT_EQ(rig.Feed(l, f), c.expectedRecorded);
        EXPECT_EQ(rig.engine->trackCount.load(), static_cast<std::int32_t>(c.expectedRecorded));
        EXPECT_EQ(rig.engine->curveCount, static_cast<std::int32_t>(c.expectedRecorded) - 1);
        EXPECT_TRUE(rig.engine->testEnded.load());
    }
}

TEST(RecordedFeed, TrackHoldsAtMostTenMinutes)
{
    Rig rig;
    std::vector<double> l(MaxTrackPoints + 500), f(MaxTrackPoints + 500, 1.0);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = 0.0001 * static_cast<double>(i);
    EXPECT_EQ(rig.Feed(l, f), static_cast<size_t>(MaxTrackPoints));
    EXPECT_EQ(rig.engine->trackCount.load(), MaxTrackPoints);
}

} // namespace
} // namespace hk240
