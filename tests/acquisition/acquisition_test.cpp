#include "acquisition/acquisition.h"
#include "acquisition/acquisition_probe.h"
#include "acquisition/reading_text.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

using namespace hk240;

// Counts the allocations of the calling thread while switched on.
namespace {
thread_local bool countAllocations = false;
thread_local int allocations = 0;
} // namespace

void *operator new(std::size_t size)
{
    if (countAllocations)
        ++allocations;
    if (void *p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Not inlined, so the compiler does not pair a caller's new with this free.
[[gnu::noinline]] void operator delete(void *p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Hands out its lines one per read; after the last one it keeps the clipboard's habit of
// repeating the last text (or reports no text when `repeatLast` is off).
class ScriptedSource : public ReadingSource
{
public:
    std::vector<std::string> lines;
    std::size_t next = 0;
    bool repeatLast = true;
    int reads = 0;
    // Runs inside the given read, standing for the user-interface thread acting mid-block.
    int interruptAtRead = -1;
    std::function<void()> interrupt;
    // A slow clipboard owner: each read takes this long, or gives up without a text at the deadline.
    std::int64_t readNanos = 0;

    bool ReadText(char *text, std::size_t capacity, std::int64_t deadlineNanos) override
    {
        if (++reads == interruptAtRead && interrupt)
            interrupt();
        if (readNanos > 0) {
            const std::int64_t answer = MonotonicNanos() + readNanos;
            SleepUntilNanos(std::min(answer, deadlineNanos));
            if (answer > deadlineNanos)
                return false;
        }
        if (lines.empty() || (next >= lines.size() && !repeatLast))
            return false;
        const std::string &line = next < lines.size() ? lines[next++] : lines.back();
        std::strncpy(text, line.c_str(), capacity - 1);
        text[capacity - 1] = '\0';
        return true;
    }
};

std::string Reading(double f, double a)
{
    char text[ReadingTextSize];
    FormatReadingText(f, a, text);
    return text;
}

constexpr int Range100kN = 7;
constexpr int Extensometer37 = 0;

struct Engine : ::testing::Test
{
    CalibrationSet calibration;
    SeriesData series;
    ScriptedSource source;
    std::vector<double> curveArrays[5];
    CAcquisition engine{calibration, series};
    AcquisitionProbe probe{engine};

    void SetUp() override
    {
        BuildDefaultCalibration(calibration);
        series.forceChannel = Range100kN;
        series.elongationChannel = Extensometer37;
        // Gain 5 makes the card input value the physical value.
        calibration.channels[Range100kN].gainPer5V = 5;
        calibration.channels[Extensometer37].gainPer5V = 5;
        engine.SetReadingSource(&source);
        for (auto &a : curveArrays)
            a.assign(MaxCurvePoints, 0.0);
        engine.SetCurve({curveArrays[0].data(), curveArrays[1].data(), curveArrays[2].data(),
                         curveArrays[3].data(), curveArrays[4].data()});
        Arm(Extensometer37, Range100kN);
    }

    // What Start does, without the thread: the test drives the blocks itself.
    void Arm(int elongationChannel, int forceChannel)
    {
        engine.Reset();
        engine.SetChannels(elongationChannel, forceChannel);
        engine.Resume();
    }

    // Puts recorded samples {elongation mm, force kN} straight into the track.
    void Record(const std::vector<std::pair<double, double>> &samples)
    {
        int n = probe.trackCount.load();
        for (const auto &[a, f] : samples) {
            probe.track[0][n] = f;
            probe.track[1][n] = a;
            probe.track[2][n] = a;
            ++n;
        }
        probe.trackCount.store(n);
    }
};

TEST(ReadingText, FormatsTheSimulatorLine)
{
    EXPECT_EQ(Reading(1.234, 1.0), "HK240 F=1.23400 A=1.00000");
    EXPECT_EQ(Reading(10.0, 10.0), "HK240 F=10.00000 A=10.00000");
    EXPECT_EQ(Reading(10.0, 10.0).size(), 27u);
    EXPECT_EQ(Reading(0, 0), "HK240 F=0.00000 A=0.00000");
}

TEST(ReadingText, ScansLikeTheFormattedInputPattern)
{
    struct Case
    {
        const char *text;
        bool ok;
        double f, a;
    };
    const Case cases[] = {
        {"HK240 F=1.23400 A=1.00000", true, 1.234, 1.0},
        {"HK240\t\nF=  -2.5   A=\t3e-1 and more", true, -2.5, 0.3},
        {"HK240F=7A=8", true, 7, 8},
        {"HK240 F=+4. A=.5", true, 4, 0.5},
        {"HK240 F=1.0", false, 0, 0},
        {"HK240 F=1.0 B=2.0", false, 0, 0},
        {"HK240 F=x A=1", false, 0, 0},
        {"HK240 F=1 A=", false, 0, 0},
        {" HK240 F=1 A=2", false, 0, 0},
        {"hk240 F=1 A=2", false, 0, 0},
        {"", false, 0, 0},
        // A damaged calibration on the other side prints no number; the reading is repeated instead.
        {"HK240 F=nan A=1.00000", false, 0, 0},
        {"HK240 F=1.00000 A=-nan", false, 0, 0},
        {"HK240 F=inf A=1", false, 0, 0},
        {"HK240 F=1 A=-infinity", false, 0, 0},
        {"HK240 F=1e999 A=1", false, 0, 0},
    };
    for (const Case &c : cases) {
        double f = -99, a = -99;
        EXPECT_EQ(ParseReadingText(c.text, f, a), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(f, c.f) << c.text;
            EXPECT_DOUBLE_EQ(a, c.a) << c.text;
        } else {
            EXPECT_EQ(f, -99) << "a failed scan leaves the values: " << c.text;
        }
    }
}

TEST_F(Engine, ConvertsTheSimulatorText)
{
    source.lines = {Reading(12.345, 1.0)};
    engine.ReadBlock();
    EXPECT_DOUBLE_EQ(probe.current[0], 12.345);
    EXPECT_DOUBLE_EQ(probe.current[1], 1.0);
    EXPECT_DOUBLE_EQ(probe.current[2], 1.0);
    EXPECT_EQ(source.reads, SamplesPerBlock);
}

TEST_F(Engine, TextThatIsNoReadingRepeatsThePreviousOne)
{
    source.lines = {Reading(2, 3), "HK240 F=9.00000", "other text", "HK240 F=nan A=1.00000", Reading(4, 5)};
    source.repeatLast = false;
    engine.ReadBlock();
    const double expectedForce[] = {2, 2, 2, 2, 4};
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(probe.rawRing[0][k], expectedForce[k]) << k;
    // Reads with no text at all repeat the last good reading too.
    for (int k = 5; k < SamplesPerBlock; ++k) {
        EXPECT_DOUBLE_EQ(probe.rawRing[0][k], 4) << k;
        EXPECT_DOUBLE_EQ(probe.rawRing[1][k], 5) << k;
    }
}

TEST_F(Engine, BlockStopsReadingAtItsDeadlineAndRepeatsTheLastReading)
{
    for (int k = 0; k < SamplesPerBlock; ++k)
        source.lines.push_back(Reading(k + 1, k + 1));
    engine.SetRecording(true);

    // Due long ago: nothing is read, the block still records 20 samples of the last reading.
    probe.current[0] = 7;
    probe.current[1] = 8;
    probe.current[2] = 8;
    engine.ReadBlock(MonotonicNanos() - 1);
    EXPECT_EQ(source.reads, 0);
    ASSERT_EQ(engine.TrackCount(), SamplesPerBlock);
    for (int k = 0; k < SamplesPerBlock; ++k) {
        EXPECT_DOUBLE_EQ(probe.track[0][k], 7) << k;
        EXPECT_DOUBLE_EQ(probe.track[1][k], 8) << k;
    }
    EXPECT_EQ(engine.SamplingCounters().repeatedSamples, SamplesPerBlock);
    EXPECT_EQ(engine.SamplingCounters().samplesPastDeadline, SamplesPerBlock);
    EXPECT_EQ(engine.SamplingCounters().samplesTaken, SamplesPerBlock);

    // A 20 ms owner against a 50 ms budget: at most two answers arrive, the third read is cut off.
    source.readNanos = 20'000'000;
    engine.ReadBlock(MonotonicNanos() + 50'000'000);
    const int answered = static_cast<int>(source.next);
    EXPECT_GE(source.reads, 1);
    EXPECT_LE(source.reads, 3);
    EXPECT_LE(answered, 2);
    ASSERT_EQ(engine.TrackCount(), 2 * SamplesPerBlock);
    const double last = answered > 0 ? answered : 7;
    for (int k = answered; k < SamplesPerBlock; ++k)
        EXPECT_DOUBLE_EQ(probe.track[0][SamplesPerBlock + k], last) << k;
    EXPECT_EQ(engine.SamplingCounters().repeatedSamples, 2 * SamplesPerBlock - answered);
    EXPECT_GE(engine.SamplingCounters().samplesPastDeadline, 2 * SamplesPerBlock - 3);
    EXPECT_EQ(engine.SamplingCounters().samplesTaken, 2 * SamplesPerBlock);
}

TEST_F(Engine, NothingHappensUnlessStarted)
{
    source.lines = {Reading(2, 3)};
    probe.started = false;
    engine.SetRecording(true);
    engine.ReadBlock();
    EXPECT_EQ(source.reads, 0);
    EXPECT_EQ(engine.TrackCount(), 0);
}

TEST_F(Engine, BlockRecordsTwentyTaredSamplesInRingOrder)
{
    for (int k = 0; k < SamplesPerBlock; ++k)
        source.lines.push_back(Reading(k, 0.5 * k));
    engine.SetTare(0, 1.0);
    engine.SetTare(1, 0.25);
    engine.SetTare(2, 0.25);
    engine.ReadBlock();
    EXPECT_EQ(engine.TrackCount(), 0) << "not recording";

    engine.SetRecording(true);
    source.next = 0;
    engine.ReadBlock();
    ASSERT_EQ(engine.TrackCount(), SamplesPerBlock);
    for (int k = 0; k < SamplesPerBlock; ++k) {
        EXPECT_DOUBLE_EQ(probe.rawRing[0][k], k);
        EXPECT_DOUBLE_EQ(probe.track[0][k], k - 1.0);
        EXPECT_DOUBLE_EQ(probe.track[1][k], 0.5 * k - 0.25);
        EXPECT_DOUBLE_EQ(probe.track[2][k], 0.5 * k - 0.25);
    }
    EXPECT_EQ(probe.ringIndex, 0);
}

TEST_F(Engine, TrackFillsAfterSixThousandBlocksAndRecordingStops)
{
    source.lines = {Reading(1, 1)};
    engine.SetRecording(true);
    for (int b = 0; b < 6000; ++b)
        engine.ReadBlock();
    EXPECT_EQ(engine.TrackCount(), MaxTrackPoints);
    EXPECT_TRUE(engine.Recording());
    engine.ReadBlock();
    EXPECT_EQ(engine.TrackCount(), MaxTrackPoints);
    EXPECT_FALSE(engine.Recording());
}

TEST_F(Engine, AverageOfTheLatestBlockEveryFifthBlock)
{
    for (bool record : {false, true}) {
        Arm(Extensometer37, Range100kN);
        engine.SetRecording(record);
        engine.SetTare(0, 0.5);
        for (int b = 1; b <= 10; ++b) {
            source.lines.clear();
            source.next = 0;
            for (int k = 0; k < SamplesPerBlock; ++k)
                source.lines.push_back(Reading(b * 10 + (k % 2), b));
            engine.ReadBlock();
            EXPECT_EQ(probe.averageReady, b % 5 == 0 ? 1 : 0) << b;
            if (b % 5 == 0) {
                EXPECT_DOUBLE_EQ(probe.liveAverage[0], b * 10 + 0.5 - 0.5);
                EXPECT_DOUBLE_EQ(probe.liveAverage[1], b);
                EXPECT_DOUBLE_EQ(probe.elapsedTime, record ? b * SamplesPerBlock * 0.005 : 0.0);
                probe.averageReady = 0;
            }
        }
    }
}

TEST_F(Engine, OverloadEndsTheTestWithinTheBlock)
{
    struct Case
    {
        double force, elongation, forceTare;
        int elongationChannel;
        bool ended;
    };
    const Case cases[] = {
        {100.01, 1, 0, Extensometer37, true},    {100.0, 1, 0, Extensometer37, false},
        {110.0, 1, 10.5, Extensometer37, false}, {1, 37.51, 0, Extensometer37, true},
        {1, 37.5, 0, Extensometer37, false},
    };
    for (const Case &c : cases) {
        Arm(c.elongationChannel, Range100kN);
        engine.SetTare(0, c.forceTare);
        source.lines = {Reading(1, 1), Reading(c.force, c.elongation), Reading(1, 1)};
        source.next = 0;
        source.repeatLast = true;
        engine.ReadBlock();
        EXPECT_EQ(engine.TestEnded(), c.ended) << c.force << " " << c.elongation;
    }
}

TEST_F(Engine, EncoderOverloadChecksTheSecondElongationCopy)
{
    series.elongationChannel = EncoderChannel;
    calibration.channels[EncoderChannel].gainPer5V = 5;
    Arm(EncoderChannel, Range100kN);
    source.lines = {Reading(1, 100.5)};
    engine.ReadBlock();
    EXPECT_TRUE(engine.TestEnded());
}

TEST_F(Engine, DrainMergesEqualElongationsIntoOnePoint)
{
    engine.SetSpecimen(50, 20, 0.1);
    Record({{0.001, 1.0}, {0.004, 2.0}, {0.003, 3.0}, {0.012, 4.0}, {0.014, 6.0}});
    EXPECT_TRUE(engine.DrainCurve()) << "the step to 0.01 closes the first group";
    ASSERT_EQ(engine.CurveCount(), 1);
    EXPECT_DOUBLE_EQ(curveArrays[1][0], 0.0);   // L: rounded first elongation of the group
    EXPECT_DOUBLE_EQ(curveArrays[3][0], 2.0);   // F: mean of 1, 2, 3
    EXPECT_DOUBLE_EQ(curveArrays[4][0], 100.0); // R = 2 kN * 1000 / 20 mm2
    EXPECT_DOUBLE_EQ(curveArrays[2][0], 0.0);   // t of the group's first sample
    EXPECT_DOUBLE_EQ(engine.MaxForce(), 2.0);

    Record({{0.02, 8.0}});
    EXPECT_TRUE(engine.DrainCurve());
    ASSERT_EQ(engine.CurveCount(), 2);
    EXPECT_DOUBLE_EQ(curveArrays[1][1], 0.01);
    EXPECT_DOUBLE_EQ(curveArrays[3][1], 5.0);
    EXPECT_DOUBLE_EQ(curveArrays[2][1], 0.015); // sample 3 at 3 * 5 ms
    EXPECT_DOUBLE_EQ(curveArrays[0][1], 0.0);   // 0.012 * 100 / 50 rounds to 0.0 %
    EXPECT_FALSE(engine.DrainCurve()) << "nothing new to drain";

    // A point's elongation is that of its group's first sample, not of the sample that closes it;
    // its stress comes from the mean force, not from the rounded one.
    engine.SetSpecimen(50, 20, 0.001);
    Record({{0.031, 2.003}, {0.034, 2.005}, {0.05, 1.0}});
    EXPECT_TRUE(engine.DrainCurve());
    ASSERT_EQ(engine.CurveCount(), 4);
    EXPECT_DOUBLE_EQ(curveArrays[0][2], 0.04);  // 0.02 mm of 50 mm
    EXPECT_DOUBLE_EQ(curveArrays[0][3], 0.062); // 0.031 mm of 50 mm
    EXPECT_DOUBLE_EQ(curveArrays[1][3], 0.03);
    EXPECT_DOUBLE_EQ(curveArrays[3][3], 2.0);   // mean 2.004 kN
    EXPECT_DOUBLE_EQ(curveArrays[4][3], 100.2); // 2.004 * 1000 / 20, not 2.00 * 1000 / 20
}

TEST_F(Engine, NegativeAndBackwardElongationsAddNoPointButCountForTheBreak)
{
    Record({{0.10, 50.0}, {0.11, 50.0}, {0.12, 50.0}});
    EXPECT_TRUE(engine.DrainCurve());
    ASSERT_EQ(engine.CurveCount(), 2);
    EXPECT_DOUBLE_EQ(engine.MaxForce(), 50.0);

    Record({{-0.05, 30.0}, {0.105, 30.0}, {0.09, 30.0}});
    EXPECT_FALSE(engine.DrainCurve());
    EXPECT_EQ(engine.CurveCount(), 2);
    EXPECT_FALSE(engine.TestEnded());

    Record({{-0.05, 9.0}});
    EXPECT_FALSE(engine.DrainCurve());
    EXPECT_TRUE(engine.TestEnded()) << "a dropped sample still takes part in the break test";
}

TEST_F(Engine, BreakBelowTwentyPercentOfTheMaximum)
{
    struct Case
    {
        double maximum, force;
        bool ended;
        double lastElongation = 0.01;
    };
    const Case cases[] = {
        {50, 9.99, true},
        {50, 10.0, false},
        {0.9, 0.1, false},
        {1.0, 0.1, false}, // exactly 1 % of the range is not more than 1 %
        {1.01, 0.2, true},
        // A sample that closes a point is judged by the point's force, the open group's mean.
        {50, 9.99, false, 0.02},
    };
    for (const Case &c : cases) {
        Arm(Extensometer37, Range100kN);
        // Two samples make a point with the maximum; the third joins the open group (or closes it).
        Record({{0.0, c.maximum}, {0.01, c.maximum}, {c.lastElongation, c.force}});
        engine.DrainCurve();
        EXPECT_DOUBLE_EQ(engine.MaxForce(), c.maximum);
        EXPECT_EQ(engine.TestEnded(), c.ended)
            << c.maximum << " then " << c.force << " at " << c.lastElongation;
    }
}

TEST_F(Engine, MaximumFromEverySampleOnceTheCurveIsClosed)
{
    Record({{0.0, 5.0}, {0.01, 5.0}});
    engine.DrainCurve();
    engine.SetTrackMaxForceAlways(true);
    Record({{0.01, 7.004}});
    engine.DrainCurve();
    EXPECT_DOUBLE_EQ(engine.MaxForce(), 7.0);
    EXPECT_DOUBLE_EQ(engine.ElongationAtMaxForce(), -1.0);
}

// L0 20 mm: A = 5 L.
TEST_F(Engine, MaximumKeepsTheFirstOfEqualPointsAndThePointsElongation)
{
    Record({{0.02, 5.0}, {0.04, 5.0}, {0.06, 4.0}});
    engine.DrainCurve();
    ASSERT_EQ(engine.CurveCount(), 2);
    EXPECT_DOUBLE_EQ(engine.MaxForce(), 5.0);
    EXPECT_DOUBLE_EQ(engine.ElongationAtMaxForce(), 0.1) << "the first of two equal points";

    // Tracking every sample: the sample at 0.08 mm closes the 4 kN point, so its own 9 kN do not count
    // yet; the 9 kN point it opens is a curve point and keeps its elongation.
    engine.SetTrackMaxForceAlways(true);
    Record({{0.08, 9.0}, {0.10, 3.0}});
    engine.DrainCurve();
    ASSERT_EQ(engine.CurveCount(), 4);
    EXPECT_DOUBLE_EQ(engine.MaxForce(), 9.0);
    EXPECT_DOUBLE_EQ(engine.ElongationAtMaxForce(), 0.4);
}

TEST_F(Engine, ReadingBlocksAllocatesNothing)
{
    source.lines = {Reading(1, 1), Reading(150, 40)};
    engine.SetRecording(true);
    countAllocations = true;
    for (int b = 0; b < 2 * BlocksPerAverage; ++b)
        engine.ReadBlock();
    countAllocations = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(engine.TestEnded());
    EXPECT_EQ(engine.TrackCount(), 2 * BlocksPerAverage * SamplesPerBlock);
}

std::uint32_t scriptedTick = 0;
std::uint32_t ScriptedTick()
{
    return scriptedTick;
}

TEST_F(Engine, LiveValuesAndStressRate)
{
    engine.SetTickSource(&ScriptedTick);
    engine.SetSpecimen(50, 100, 0.1);
    double pa = 0, l = 0, t = 0, f = 0, r = 0, rate = -1;
    EXPECT_FALSE(engine.GetLiveValues(pa, l, t, f, r, rate));

    auto average = [&](double force, double elongation, double elapsed) {
        probe.liveAverage[0] = force;
        probe.liveAverage[1] = elongation;
        probe.elapsedTime = elapsed;
        probe.averageReady = 1;
    };
    scriptedTick = 4294967000u; // the tick count wraps in between
    average(10.004, 1.236, 1.0004);
    ASSERT_TRUE(engine.GetLiveValues(pa, l, t, f, r, rate));
    EXPECT_DOUBLE_EQ(l, 1.24);
    EXPECT_DOUBLE_EQ(pa, 2.5);
    EXPECT_DOUBLE_EQ(t, 1.0);
    EXPECT_DOUBLE_EQ(f, 10.0);
    EXPECT_DOUBLE_EQ(r, 100.04);
    EXPECT_EQ(rate, -1) << "the first call only remembers the stress";
    EXPECT_EQ(probe.averageReady, 0);
    EXPECT_FALSE(engine.GetLiveValues(pa, l, t, f, r, rate));

    scriptedTick += 1000;
    average(20.0, 1.3, 1.5);
    ASSERT_TRUE(engine.GetLiveValues(pa, l, t, f, r, rate));
    EXPECT_EQ(rate, -1) << "1000 ms is not more than 1000 ms";
    EXPECT_EQ(probe.rateReady, 0);

    // (200 - 100.04) * 1000 / 1600 = 62.475 -> 62; then (200.8 - 200) / 1.6 s = 0.5 rounds up to 1.
    scriptedTick += 600;
    average(20.0, 1.3, 2.0);
    ASSERT_TRUE(engine.GetLiveValues(pa, l, t, f, r, rate));
    EXPECT_EQ(rate, 62);
    EXPECT_EQ(probe.rateReady, 1);
    scriptedTick += 1600;
    average(20.08, 1.3, 2.5);
    ASSERT_TRUE(engine.GetLiveValues(pa, l, t, f, r, rate));
    EXPECT_EQ(rate, 1);
}

TEST_F(Engine, StopWithoutStartReturnsAtOnce)
{
    engine.Stop();
    EXPECT_FALSE(engine.ThreadRunning());
}

TEST_F(Engine, StopRightAfterStartWaitsForTheThread)
{
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(engine.Start(Extensometer37, Range100kN), 0);
        EXPECT_TRUE(engine.Started());
        EXPECT_EQ(probe.keepRunning, 1);
        engine.Stop();
        EXPECT_FALSE(engine.ThreadRunning());
        EXPECT_EQ(probe.keepRunning, 0);
        EXPECT_TRUE(engine.Started()) << "Stop leaves `started` set";
    }
    // A second Start without Stop does not leave the first thread behind.
    engine.Start(Extensometer37, Range100kN);
    engine.Start(Extensometer37, Range100kN);
    engine.Stop();
    EXPECT_FALSE(engine.ThreadRunning());
}

// The test run window resets while sampling: a block begun before Reset belongs to the old test.
TEST_F(Engine, BlockUnderWayAtResetPublishesNothing)
{
    source.lines = {Reading(150, 1)}; // above the 100 kN range: every sample overloads
    engine.SetRecording(true);
    source.interruptAtRead = SamplesPerBlock / 2;
    source.interrupt = [&] {
        engine.Reset();
        engine.Resume();
        engine.SetRecording(true);
    };
    engine.ReadBlock();
    EXPECT_FALSE(engine.TestEnded());
    EXPECT_EQ(engine.TrackCount(), 0);
    engine.DrainCurve();
    EXPECT_EQ(engine.CurveCount(), 0);

    // The next block is wholly the new test's.
    engine.ReadBlock();
    EXPECT_TRUE(engine.TestEnded());
    EXPECT_EQ(engine.TrackCount(), SamplesPerBlock);
    EXPECT_DOUBLE_EQ(probe.track[0][0], 150);
}

// Runs the real thread against the user-interface side (drain, tare, reset, calibration change)
// so the thread sanitizer sees every shared member in use. Asserts no timing.
TEST_F(Engine, ThreadAndUserInterfaceShareTheEngine)
{
    source.lines = {Reading(1, 0.5)};
    engine.Start(Extensometer37, Range100kN);
    engine.SetRecording(true);
    double pa, l, t, f, r, rate;
    int averages = 0;
    for (int i = 0; i < 5000 && (i <= 300 || averages < 2); ++i) {
        engine.DrainCurve();
        if (engine.GetLiveValues(pa, l, t, f, r, rate))
            ++averages;
        engine.SetTare(0, 0.5);
        if (i == 300) {
            engine.Reset();
            engine.Resume();
            engine.SetRecording(true);
            calibration.channels[Range100kN].gainPer5V = 10;
            engine.RefreshCalibration();
        }
        SleepMs(1);
    }
    engine.Stop();
    EXPECT_GE(averages, 1);
    EXPECT_EQ(engine.TrackCount() % SamplesPerBlock, 0);
    EXPECT_LE(probe.drainIndex, engine.TrackCount());
}

} // namespace
