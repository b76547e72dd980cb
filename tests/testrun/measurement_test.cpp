/*
 * Tests the test-run logic without a window. A Rig fixture builds a calibration, a series with one
 * specimen, an acquisition engine on a RampSource and a TestRun on top of them. It then drives the
 * run by reading blocks and ticking the run after each one, as the window's timer would. The tests
 * cover scale steps and their take-back, the state and button table, tare limits, axis rescaling,
 * the break, repeated-sample counting, acceptance and saving. A Recorded fixture also feeds sample
 * arrays straight into the run to check grouping by elongation step and the stop rules.
 */
#include "testrun/measurement.h"

#include "platform/numbers.h"
#include "series/series_file.h"

#include "support/ramp_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

constexpr int Extensometer37 = 0;
constexpr int Extensometer25 = 1;
constexpr int Range100kN = 7;

struct Rig : ::testing::Test
{
    CalibrationSet calibration;
    // Member order matters because members are destroyed in reverse order: run goes before engine,
    // and engine before the source, series and calibration it was built from.
    std::unique_ptr<SeriesData> series = std::make_unique<SeriesData>();
    RampSource source;
    std::unique_ptr<CAcquisition> engine;
    std::unique_ptr<TestRun> run;
    fs::path dir;

    void SetUp() override
    {
        BuildDefaultCalibration(calibration);
        // Gain 5 makes the card input value the physical value.
        for (int c = 0; c < ChannelCount; ++c)
            calibration.channels[c].gainPer5V = 5;
        ResetSeries(*series, "");
        SetText(series->heatNumber, "12/2005");
        SetText(series->testDate, "2005-03-12");
        series->forceChannel = Range100kN;
        series->elongationChannel = Extensometer37;
        // Index 2 on both axes is the starting point that the acceptance tests compare against.
        series->xQuantity = PercentElongation;
        series->xScaleIndex = 2;
        series->yQuantity = Force;
        series->yScaleIndex = 2;
        SampleRecord &s = series->samples[0];
        SetText(s.designation, "A1");
        s.gaugeLength = 50;
        s.area = 20;
        s.elongationResolution = 0.01;
        s.forceResolution = 0.01;
        // The engine and run are built on this calibration and series. TareLimits later changes
        // maxValue in place and expects the run to see it without a rebuild.
        engine = std::make_unique<CAcquisition>(calibration, *series);
        engine->SetReadingSource(&source);
        run = std::make_unique<TestRun>(*engine, *series, calibration);
        // One folder per process; it is removed before and after each test, and only the tests
        // that save create it.
        dir = fs::temp_directory_path() / ("hk240_test_run_" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override
    {
        // The run is released before the folder is removed and before the engine it uses.
        run.reset();
        fs::remove_all(dir);
    }

    void Open() { ASSERT_EQ(run->Open(TestRun::Sampling::Manual), 0); }
    void Hold(double f, double a)
    {
        // Every read returns the same pair until next is replaced.
        source.next = [f, a](long) { return std::pair{f, a}; };
    }
    // Elongation grows by `da` mm per sample from `a0`; force is `force(a)`.
    void Ramp(double a0, double da, std::function<double(double)> force)
    {
        // Ramps count from the read count at the time of the call, so a0 is the first sample read
        // after it.
        const long from = source.reads;
        source.next = [=](long n) {
            const double a = a0 + da * static_cast<double>(n - from);
            return std::pair{force(a), a};
        };
    }
    // Blocks of the sampling thread, each followed by the window's tick.
    TickResult Blocks(int count)
    {
        TickResult last;
        for (int i = 0; i < count; ++i) {
            // Reads one block of samples synchronously, then lets the run process it; with count 0
            // the default TickResult is returned.
            engine->ReadBlock();
            last = run->Tick();
        }
        return last;
    }
    // Recording with about `points` curve points of a rising force.
    void Record(int blocks)
    {
        // Record(0) only starts the recording. The 0.01 mm per sample ramp at 0.01 mm resolution
        // makes about one curve point per sample, so two blocks pass 20 points.
        ASSERT_EQ(run->StartRecording(), TareResult::Done);
        Ramp(0, 0.01, [](double a) { return 10 * a; });
        Blocks(blocks);
    }
};

using Rt = TestRunButtons;
// The two button sets are exact complements: every button that is on while ready is off while
// recording, and the other way round.
const Rt ReadyButtons{true, false, true, true, false};
const Rt RecordingButtons{false, true, false, false, true};

TEST(LiveChartScales, StepsAndTakeBack)
{
    // Single lookups: Time index 3 is 5 s, and a negative or too large index falls back to index 0
    // (50 for Time, 10 for Elongation).
    EXPECT_EQ(LiveChartXStep(PercentElongation, 9), 0.01);
    EXPECT_EQ(LiveChartXStep(Time, 3), 5);
    EXPECT_EQ(LiveChartXStep(Elongation, 7), 10) << "outside the list: index 0";
    EXPECT_EQ(LiveChartXStep(Time, -1), 50);
    EXPECT_EQ(LiveChartYStep(Stress, 9), 0.2);
    EXPECT_EQ(LiveChartYStep(Force, 6), 1);

    struct Case
    {
        bool x;
        std::int32_t quantity, present;
        double step;
        std::int32_t expected;
    };
    // Take-back gives the index of the given step but never goes past the present index: Time at 3
    // with step 10 goes to 2, with step 2 stays at 3, and step 100 goes to 0. A step just above a
    // list value counts as that value (Stress 20.00005 gives 3); one just below goes one step
    // finer (19.9 gives 4).
    const Case cases[] = {
        {true, Time, 3, 10, 2},      {true, Time, 3, 5, 3},          {true, Time, 3, 2, 3},
        {true, Time, 1, 10, 1},      {true, Time, 3, 100, 0},        {true, PercentElongation, 9, 0.05, 7},
        {false, Force, 4, 10, 3},    {false, Force, 2, 200, 0},      {false, Stress, 5, 20.00005, 3},
        {false, Stress, 5, 19.9, 4}, {true, Elongation, 6, 0.01, 6}, {true, Elongation, 12, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.quantity << " " << c.present << " " << c.step);
        EXPECT_EQ(c.x ? TakeBackXScaleIndex(c.quantity, c.present, c.step)
                      : TakeBackYScaleIndex(c.quantity, c.present, c.step),
                  c.expected);
    }
}

// (state, command) -> (state, buttons, engine flags), each state reached the way an operator does.
TEST_F(Rig, StateTable)
{
    // Each setup is reached through real calls. Recording5 is a recording with fewer than 20 curve
    // points and Recording one with more. Ended follows EndElongation and Asking follows Finish.
    // Resumed follows declining the acceptance and the abort question that comes after it.
    enum Setup { Ready, Recording5, Recording, Ended, Asking, Resumed };
    enum Command { Start, End, TareF, TareA, Finish, Abort, AbortYes, Decline };
    struct Case
    {
        Setup setup;
        Command command;
        TestRunState state;
        Rt buttons;
        bool recording, trackMax;
    };
    using S = TestRunState;
    const Rt endedButtons{false, false, false, false, true};
    const Rt none{false, false, false, false, false};
    const Case cases[] = {
        {Ready, Start, S::Recording, RecordingButtons, true, false},
        {Ready, End, S::Ready, ReadyButtons, false, false},
        {Ready, Finish, S::Ready, ReadyButtons, false, false},
        {Ready, TareF, S::Ready, ReadyButtons, false, false},
        {Ready, Abort, S::Ready, ReadyButtons, false, false},
        {Recording5, End, S::Recording, RecordingButtons, true, false},
        {Recording5, Finish, S::Recording, RecordingButtons, true, false},
        {Recording5, Start, S::Recording, RecordingButtons, true, false},
        {Recording5, TareF, S::Recording, RecordingButtons, true, false},
        {Recording5, TareA, S::Recording, RecordingButtons, true, false},
        {Recording, End, S::ElongationEnded, endedButtons, false, true},
        {Recording, Finish, S::Asking, none, false, false},
        {Recording, AbortYes, S::Ready, ReadyButtons, false, false},
        {Ended, Finish, S::Asking, none, false, false},
        {Ended, Start, S::ElongationEnded, endedButtons, false, true},
        {Ended, AbortYes, S::Ready, ReadyButtons, false, false},
        {Asking, Decline, S::Resumed, none, true, false},
        {Resumed, Finish, S::Asking, none, false, false},
        {Resumed, End, S::ElongationEnded, none, false, true},
        {Resumed, TareF, S::Resumed, none, true, false},
        {Resumed, AbortYes, S::Ready, ReadyButtons, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "setup " << c.setup << ", command " << c.command);
        // A fresh run for each case on the shared engine; the block held at zero gives Start and
        // the tares a reading.
        run = std::make_unique<TestRun>(*engine, *series, calibration);
        Open();
        Hold(0, 0);
        Blocks(1);
        if (c.setup != Ready)
            Record(c.setup == Recording5 ? 0 : 2);
        if (c.setup == Recording5) {
            Ramp(0, 0.001, [](double a) { return 10 * a; });
            Blocks(1);
            ASSERT_LT(run->CurveCount(), 20);
        }
        if (c.setup == Ended) {
            ASSERT_TRUE(run->EndElongation());
        }
        if (c.setup == Asking || c.setup == Resumed) {
            ASSERT_EQ(run->Finish(), FinishResult::Ask);
        }
        if (c.setup == Resumed) {
            run->DeclineAcceptance();
            ASSERT_EQ(run->Abort(), AbortResult::Ask) << "No to the acceptance asks the abort question";
        }
        // Taken before the command so the TareF rows can show that a tare command leaves the tare
        // as it was.
        const double tare = engine->Tare(0);
        switch (c.command) {
        case Start:
            run->StartRecording();
            break;
        case End:
            run->EndElongation();
            break;
        case TareF:
            run->TareForce();
            break;
        case TareA:
            run->TareElongation();
            break;
        case Finish:
            run->Finish();
            break;
        case Abort:
            EXPECT_EQ(run->Abort(), AbortResult::Close);
            break;
        case AbortYes:
            ASSERT_EQ(run->Abort(), AbortResult::Ask);
            run->ConfirmAbort();
            EXPECT_EQ(run->CurveCount(), 0);
            EXPECT_TRUE(engine->Started()) << "sampling goes on";
            break;
        case Decline:
            run->DeclineAcceptance();
            break;
        }
        EXPECT_EQ(run->State(), c.state);
        // Under 20 points, End, Finish and the tares leave a recording as it is. Decline returns
        // to recording as Resumed with every button off. End from Resumed also makes the engine
        // track the maximum force always.
        EXPECT_EQ(run->Buttons(), c.buttons);
        EXPECT_EQ(engine->Recording(), c.recording);
        EXPECT_EQ(engine->TracksMaxForceAlways(), c.trackMax);
        if (c.command == TareF) {
            EXPECT_EQ(engine->Tare(0), tare);
        }
    }
}

TEST_F(Rig, TareLimits)
{
    struct Case
    {
        int channel;
        double force, elongation;
        TareResult force_, elongation_;
    };
    // On this channel, a force from -20 to 20 and an elongation of 2.5 can be tared, while 20.001
    // and 3.0 are refused. The encoder channel accepts any elongation, 90 included.
    const Case cases[] = {
        {Extensometer25, 20.0, 2.5, TareResult::Done, TareResult::Done},
        {Extensometer25, -20.0, -2.5, TareResult::Done, TareResult::Done},
        {Extensometer25, 20.001, 3.0, TareResult::ForceOutOfRange, TareResult::ElongationOutOfRange},
        {Extensometer25, -20.001, -3.0, TareResult::ForceOutOfRange, TareResult::ElongationOutOfRange},
        {EncoderChannel, 0, 3.0, TareResult::Done, TareResult::Done},
        {EncoderChannel, 0, 90.0, TareResult::Done, TareResult::Done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.force << " " << c.elongation);
        series->elongationChannel = c.channel;
        run = std::make_unique<TestRun>(*engine, *series, calibration);
        Open();
        Hold(c.force, c.elongation);
        Blocks(1);
        EXPECT_EQ(run->TareForce(), c.force_);
        // After a refused tare, the engine reports a tare of 0.
        EXPECT_EQ(engine->Tare(0), c.force_ == TareResult::Done ? c.force : 0.0);
        EXPECT_EQ(run->TareElongation(), c.elongation_);
        EXPECT_EQ(engine->Tare(1), c.elongation_ == TareResult::Done ? c.elongation : 0.0);
        // The start checks the same way (on the next block) and starts nothing when refused.
        Blocks(1);
        // StartRecording repeats the elongation check and returns the same result, so a refused
        // start leaves the engine not recording.
        EXPECT_EQ(run->StartRecording(), c.elongation_);
        EXPECT_EQ(engine->Recording(), c.elongation_ == TareResult::Done);
    }

    // A tare already set counts: the check is on the reading before tare.
    series->elongationChannel = Extensometer25;
    run = std::make_unique<TestRun>(*engine, *series, calibration);
    Open();
    Hold(15, 0);
    Blocks(1);
    ASSERT_EQ(run->TareForce(), TareResult::Done);
    Hold(21, 0);
    Blocks(1);
    // 21 less the tare of 15 would be 6, well within range; the reading is refused because the raw
    // 21 is past 20.
    EXPECT_EQ(run->TareForce(), TareResult::ForceOutOfRange);

    // A range that is not positive (a damaged hk240.par) refuses instead of dividing by it.
    calibration.channels[Extensometer25].maxValue = 0;
    // The run is not rebuilt here; it reads the changed range from the fixture's calibration.
    EXPECT_EQ(run->TareElongation(), TareResult::ElongationOutOfRange);
    calibration.channels[Extensometer25].maxValue = -25;
    EXPECT_EQ(run->StartRecording(), TareResult::ElongationOutOfRange);
    // The readings window's rule: a range that is no number or infinite refuses as well.
    for (double range : {std::nan(""), HUGE_VAL}) {
        calibration.channels[Extensometer25].maxValue = range;
        EXPECT_EQ(run->TareElongation(), TareResult::ElongationOutOfRange) << range;
        EXPECT_FALSE(ElongationTareAllowed(*series, calibration, 0.0)) << range;
    }
}

TEST_F(Rig, TimeAxisRechosenPast50SecondsAndTakenBack)
{
    series->xQuantity = Time;
    series->xScaleIndex = 3;
    Open();
    EXPECT_EQ(run->XStep(), 5);
    ASSERT_EQ(run->StartRecording(), TareResult::Done);
    Ramp(0, 0.0005, [](double a) { return 10 * a; });
    Blocks(500); // 50 s
    // Up to 50 s, the chosen 5 s step still fits; 500 blocks are 50 s, so each block is 0.1 s.
    EXPECT_EQ(run->XStep(), 5);
    Blocks(230);
    EXPECT_EQ(run->XStep(), 10) << "10 s per division at 73 s";
    ASSERT_EQ(run->Finish(), FinishResult::Ask);
    run->Accept();
    // Acceptance writes the step in use back to the series: 10 s is index 2, and the force axis
    // keeps its index 2.
    EXPECT_EQ(series->xScaleIndex, 2);
    EXPECT_EQ(series->yScaleIndex, 2);
}

TEST_F(Rig, YRescaledFromTheMaximumForce)
{
    series->yScaleIndex = 4; // 5 kN per division, 50 kN full scale
    Open();
    ASSERT_EQ(run->StartRecording(), TareResult::Done);
    // Up to 70 kN and back to 30 kN inside one block: the newest point is on the chart, the maximum not.
    Ramp(0, 0.01, [](double a) { return a < 0.1 ? 700 * a : 70 - 400 * (a - 0.1); });
    // At 0.01 mm per sample, one block runs to 0.19 mm: force peaks at 70 kN at 0.1 mm and falls
    // to 34 kN, below the 50 kN full scale.
    const TickResult tick = Blocks(1);
    EXPECT_TRUE(tick.curveAdded);
    EXPECT_LT(run->YValues()[run->CurveCount() - 1], 50);
    // The step follows the 70 kN maximum, not the newest point: 10 kN per division.
    EXPECT_EQ(run->YStep(), 10);

    series->yQuantity = Stress; // 20 mm2: 70 kN is 3500 MPa
    series->yScaleIndex = 1;
    run = std::make_unique<TestRun>(*engine, *series, calibration);
    Open();
    ASSERT_EQ(run->StartRecording(), TareResult::Done);
    Ramp(0, 0.01, [](double a) { return a < 0.1 ? 700 * a : 70 - 400 * (a - 0.1); });
    Blocks(1);
    // 3500 MPa from a starting index of 1 gives 500 MPa per division.
    EXPECT_EQ(run->YStep(), 500);
}

TEST_F(Rig, BreakEndsTheRecordingOnTheNextTick)
{
    Open();
    ASSERT_EQ(run->StartRecording(), TareResult::Done);
    // At 0.01 mm per sample, the first block rises to 19 kN. In the second block, force drops to 1
    // kN at 0.3 mm, below 20 % of the 29 kN maximum.
    Ramp(0, 0.01, [](double a) { return a < 0.3 ? 100 * a : 1.0; });
    const TickResult first = Blocks(1);
    EXPECT_FALSE(first.elongationEnded);
    EXPECT_EQ(run->State(), TestRunState::Recording);
    const TickResult second = Blocks(1);
    // The engine sees the break while reading the second block. That block's tick switches the run
    // to ElongationEnded, stops the recording and keeps tracking the maximum force.
    EXPECT_TRUE(engine->TestEnded());
    EXPECT_TRUE(second.elongationEnded);
    EXPECT_EQ(run->State(), TestRunState::ElongationEnded);
    EXPECT_FALSE(engine->Recording());
    EXPECT_TRUE(engine->TracksMaxForceAlways());
    const int points = run->CurveCount();
    Blocks(3);
    // No points are added after the break.
    EXPECT_EQ(run->CurveCount(), points);
    EXPECT_FALSE(Blocks(1).elongationEnded) << "said once";
    EXPECT_EQ(run->Finish(), FinishResult::Ask) << "the operator still accepts with Z";
}

// Fails every `failEvery`-th read (none at 0), as a clipboard owner that does not answer; the other
// reads go to `readings`.
class FlakySource : public ReadingSource
{
public:
    // Holds a reference, so the RampSource must outlive this source.
    explicit FlakySource(RampSource &readings) : readings_(readings) {}
    int failEvery = 0;
    long attempts = 0;

    bool ReadText(char *text, std::size_t capacity, std::int64_t deadlineNanos) override
    {
        // attempts counts every read while failing is on; with failEvery 4, reads 4, 8, 12 and so
        // on fail.
        if (failEvery > 0 && ++attempts % failEvery == 0)
            return false;
        return readings_.ReadText(text, capacity, deadlineNanos);
    }

private:
    RampSource &readings_;
};

TEST_F(Rig, RepeatedSamplesCountFromTheStartOfTheRecording)
{
    struct Case
    {
        int failEvery;
        std::int64_t repeated; // of the 200 samples of ten blocks
        const char *figure;
    };
    // A failed read still yields a sample and counts as repeated. Of 200 samples, failing every
    // 4th gives 50, and failing every 7th gives 200/7 truncated to 28. Both are shown as a
    // percentage with a decimal comma.
    const Case cases[] = {{0, 0, "0 (0,0 %)"}, {4, 50, "50 (25,0 %)"}, {7, 28, "28 (14,0 %)"}};
    FlakySource flaky(source);
    engine->SetReadingSource(&flaky);
    // One engine for all cases: its counters run on, each test counts from its own start.
    for (const Case &c : cases) {
        // Close and Open start a new test on the same engine; on the first pass, Close meets the
        // Rig's run that was never opened.
        run->Close();
        Open();
        Hold(0, 0);
        flaky.failEvery = 3;
        flaky.attempts = 0;
        Blocks(3); // failures before the start are no part of the test
        EXPECT_EQ(run->RepeatedSamplesText(), "0 (0,0 %)");
        ASSERT_EQ(run->StartRecording(), TareResult::Done);
        Ramp(0, 0.01, [](double a) { return 10 * a; });
        flaky.failEvery = c.failEvery;
        // Resetting attempts makes the failure pattern start at the recording's first read.
        flaky.attempts = 0;
        const TickResult last = Blocks(10);
        EXPECT_EQ(run->RepeatedSamples(), c.repeated) << c.failEvery;
        EXPECT_EQ(run->SamplesTaken(), 10 * SamplesPerBlock) << c.failEvery;
        EXPECT_EQ(run->RepeatedSamplesText(), c.figure);
        // repeatedChanged on the last tick is set exactly when failures occurred, and then it
        // carries the new figure.
        EXPECT_EQ(last.repeatedChanged, c.repeated > 0) << c.failEvery;
        if (last.repeatedChanged) {
            EXPECT_EQ(last.repeatedText, c.figure);
        }
    }

    // Yes to the abort question: a new test, counted afresh.
    ASSERT_EQ(run->Finish(), FinishResult::Ask);
    run->DeclineAcceptance();
    ASSERT_EQ(run->Abort(), AbortResult::Ask);
    run->ConfirmAbort();
    EXPECT_EQ(run->RepeatedSamplesText(), "0 (0,0 %)");
    Blocks(2);
    EXPECT_EQ(run->RepeatedSamples(), 0) << "not counted before the start";
}

TEST_F(Rig, NoAndNoResumesTheRecording)
{
    Open();
    Record(2);
    ASSERT_EQ(run->Finish(), FinishResult::Ask);
    const int points = run->CurveCount();
    // Declining the acceptance resumes recording and asks the abort question; while that question
    // is unanswered, the run keeps recording.
    run->DeclineAcceptance();
    ASSERT_EQ(run->Abort(), AbortResult::Ask);
    Blocks(2);
    EXPECT_GT(run->CurveCount(), points);
    EXPECT_EQ(run->State(), TestRunState::Resumed);
    EXPECT_EQ(run->Finish(), FinishResult::Ask);
}

TEST_F(Rig, AcceptanceMovesTheCurveIntoTheSeriesAndSaves)
{
    series->printXAxisLength = 120;
    series->printYAxisLength = 80;
    series->samples[0].inReport = 0;
    Open();
    // 0.5 kN is held and tared so that the curve starts from zero force.
    Hold(0.5, 0);
    Blocks(1);
    ASSERT_EQ(run->TareForce(), TareResult::Done);
    ASSERT_EQ(run->StartRecording(), TareResult::Done);
    // Elastic to 0.2 mm, then hardening to about 40 kN.
    Ramp(0, 0.002, [](double a) { return 0.5 + (a < 0.2 ? 150 * a : 30 + 10 * (1 - std::exp(-(a - 0.2)))); });
    // 2000 samples at 0.002 mm reach about 4 mm. At 0.01 mm resolution each point groups about
    // five samples, which gives the 400 points checked below.
    Blocks(100);
    ASSERT_EQ(run->Finish(), FinishResult::Ask);
    run->Accept();

    const SampleRecord &s = series->samples[0];
    EXPECT_EQ(series->sampleCount, 1);
    EXPECT_EQ(s.pointCount, run->CurveCount());
    EXPECT_EQ(s.pointCount, 400);
    // Maximum force and the elongation at it come from the engine; the maximum matches the
    // hardening formula at the last point to within 0.02 kN.
    EXPECT_EQ(s.maxForce, engine->MaxForce());
    EXPECT_NEAR(s.maxForce, 30 + 10 * (1 - std::exp(-(s.curveL[s.pointCount - 1] - 0.2))), 0.02);
    EXPECT_EQ(s.elongationAtFm, engine->ElongationAtMaxForce());
    // The whole force array, unused tail included, equals the run's chart values byte for byte.
    EXPECT_EQ(std::memcmp(s.curveF.get(), run->YValues(), sizeof(double) * MaxCurvePoints), 0);
    EXPECT_NEAR(s.curveF[0], 0.3, 1e-9) << "three samples of 0.5, 0.8 and 1.1 kN less the 0.5 kN tare";
    // Acceptance zeroes the print axis lengths that were set to 120 and 80, and it puts the
    // specimen into the report.
    EXPECT_EQ(series->printXAxisLength, 0);
    EXPECT_EQ(series->printYAxisLength, 0);
    EXPECT_EQ(s.inReport, 1);
    EXPECT_EQ(series->yScaleIndex, 2) << "40 kN stays within 200 kN";
    // 150 kN/mm on 20 mm2 and 50 mm: 375 GPa.
    EXPECT_NEAR(s.modulusE, 375, 375 * 0.05) << "E from the elastic part";
    EXPECT_GT(s.forceP02, 30);

    // The directory of the series path is a file: the save fails, Z saves again, Esc takes the specimen back.
    fs::create_directories(dir);
    {
        std::ofstream(dir / "blocker") << "x";
    }
    SetText(series->filePath, (dir / "blocker" / "s.bin").string());
    EXPECT_EQ(run->Save(false), SaveResult::Failed);
    // After a failed save only the fifth button stays on. Start and End refuse, Abort closes
    // without asking, and Finish asks for another save.
    EXPECT_EQ(run->State(), TestRunState::SaveFailed);
    EXPECT_EQ(run->Buttons(), (Rt{false, false, false, false, true}));
    EXPECT_EQ(run->StartRecording(), TareResult::NotReady);
    EXPECT_EQ(run->EndElongation(), false);
    EXPECT_EQ(run->Abort(), AbortResult::Close);
    EXPECT_EQ(run->Finish(), FinishResult::SaveAgain);
    SetText(series->filePath, (dir / "s.bin").string());
    EXPECT_EQ(run->Save(false), SaveResult::Saved);
    // A second save does not add the specimen again.
    EXPECT_EQ(series->sampleCount, 1);
    auto loaded = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*loaded, (dir / "s.bin").string()), 0);
    EXPECT_EQ(loaded->sampleCount, 1);
    EXPECT_EQ(loaded->samples[0].pointCount, s.pointCount);
    EXPECT_NEAR(loaded->samples[0].modulusE, s.modulusE, 1e-9);
}

TEST_F(Rig, LeavingAfterAFailedSaveTakesTheSpecimenBack)
{
    series->sampleCount = 0;
    Open();
    Record(2);
    ASSERT_EQ(run->Finish(), FinishResult::Ask);
    run->Accept();
    fs::create_directories(dir);
    {
        std::ofstream(dir / "blocker") << "x";
    }
    SetText(series->filePath, (dir / "blocker" / "s.bin").string());
    ASSERT_EQ(run->Save(false), SaveResult::Failed);
    EXPECT_EQ(series->sampleCount, 1);
    // Leave removes the specimen that Accept added, since it never reached the file.
    run->Leave();
    EXPECT_EQ(series->sampleCount, 0);
}

TEST_F(Rig, ClosingStopsTheEngineAndTakesTheArraysBack)
{
    ASSERT_EQ(run->Open(TestRun::Sampling::Thread), 0);
    EXPECT_NE(engine->Curve().A, nullptr);
    EXPECT_TRUE(engine->Started());
    run->Close();
    // Close stops the sampling thread and takes the curve arrays back from the engine; a second
    // Close on the closed run is exercised as well.
    EXPECT_EQ(engine->ThreadRunning(), 0);
    EXPECT_EQ(engine->Curve().A, nullptr);
    EXPECT_EQ(engine->Curve().R, nullptr);
    run->Close();
}

TEST_F(Rig, LiveTextsAndHighlights)
{
    Open();
    const LiveTexts zero = run->ZeroTexts();
    EXPECT_EQ(zero.stress, "0,00");
    EXPECT_EQ(zero.force, "0,00");
    EXPECT_EQ(zero.percentElongation, "0,00");
    EXPECT_EQ(zero.elongation, "0,00");
    EXPECT_EQ(zero.time, "0,0");
    // 100.5 kN over 20 mm2 is 5025 MPa, and 1.234 mm over 50 mm is 2.468 %, printed as 2,47; all
    // texts use a decimal comma.
    Hold(100.5, 1.234);
    TickResult tick = Blocks(5);
    ASSERT_TRUE(tick.liveValues);
    EXPECT_EQ(tick.texts.force, "100,50");
    EXPECT_EQ(tick.texts.stress, "5025,0");
    EXPECT_EQ(tick.texts.elongation, "1,23");
    EXPECT_EQ(tick.texts.percentElongation, "2,47");
    // 100.5 kN is flagged as out of range on this force channel; 1.234 mm is not flagged on the
    // elongation channel.
    EXPECT_TRUE(tick.texts.forceOutOfRange);
    EXPECT_FALSE(tick.texts.elongationOutOfRange);
    EXPECT_FALSE(Blocks(1).liveValues) << "a new average every fifth block";
}

// A curve recorded elsewhere, played through the engine's recording and drain as a live test would.
struct Recorded : Rig
{
    void SetUp() override
    {
        Rig::SetUp();
        series->elongationChannel = Extensometer25; // 0.005 mm
        SampleRecord &s = series->samples[0];
        s.gaugeLength = 25;
        s.elongationResolution = 0.005;
        run = std::make_unique<TestRun>(*engine, *series, calibration);
        Open();
    }
    std::size_t Feed(const std::vector<double> &l, const std::vector<double> &f)
    {
        // Passes the shorter of the two lengths and returns how many samples the run recorded.
        return run->RecordSamples(l.data(), f.data(), std::min(l.size(), f.size()));
    }
    // Array numbers as the checks below read them: 0 is percent elongation, 1 elongation in mm, 2
    // time in s, 3 force in kN and 4 stress in MPa.
    double At(int array, int point) const { return run->CurveArray(array)[point]; }
};

TEST_F(Recorded, GroupsSamplesByElongationStep)
{
    // Samples are 5 ms apart (sample 2 is at 0.010 s), and elongation rounds to the nearest 0.005
    // mm.
    Feed({0.000, 0.001, 0.005, 0.004, 0.0104, 0.0124, 0.0151, 0.003},
         {1.00, 1.02, 2.00, 2.20, 3.00, 3.10, 4.00, 9.00});
    // 0.0151 opens a group at 0.015 mm that the backward 0.003 sample does not close, so there are
    // three points.
    ASSERT_EQ(run->CurveCount(), 3);
    // Point 0: two samples at 0 mm, mean force 1.01 kN at the time of the first.
    EXPECT_DOUBLE_EQ(At(1, 0), 0.0);
    EXPECT_DOUBLE_EQ(At(2, 0), 0.0);
    EXPECT_NEAR(At(3, 0), 1.01, 1e-12);
    // 1.01 kN over 20 mm2 is 50.5 MPa.
    EXPECT_NEAR(At(4, 0), 50.5, 1e-9);
    // Point 1: samples 2 and 3 (0.004 rounds up to 0.005 mm), 2.1 kN at 0.010 s, A = 0.02 %.
    EXPECT_NEAR(At(1, 1), 0.005, 1e-12);
    EXPECT_NEAR(At(0, 1), 0.02, 1e-12);
    EXPECT_NEAR(At(2, 1), 0.010, 1e-12);
    EXPECT_NEAR(At(3, 1), 2.10, 1e-12);
    // Point 2: 0.0104 and 0.0124 both round to 0.010 mm; the last sample lies behind the curve.
    EXPECT_NEAR(At(1, 2), 0.010, 1e-12);
    EXPECT_NEAR(At(3, 2), 3.05, 1e-12);
    EXPECT_NEAR(At(2, 2), 0.020, 1e-12);
    // The maximum is the mean of a closed group, 3.05, not the 4.00 of the open last group. The
    // elongation at it, 0.04, is 0.010 mm over 25 mm expressed in percent.
    EXPECT_NEAR(engine->MaxForce(), 3.05, 1e-12);
    EXPECT_NEAR(engine->ElongationAtMaxForce(), 0.04, 1e-12);
}

TEST_F(Recorded, StopsAtTheBlockEndAfterTheBreakOnceTwentyPointsExist)
{
    struct Case
    {
        int risingSamples;
        int lowSamples;
        std::size_t expectedRecorded;
    };
    // Every sample is a new elongation step, so after sample i the curve has i points, and the low force
    // shows once its group closes, one sample after the drop. The tick after the whole 20-sample block
    // ends the elongation measurement: 25 rising samples break at sample 26 and keep the block up to 40;
    // 45 keep up to 60; 10 break with 11 points, have 19 at the end of the first block and stop after the
    // second. A file that ends inside the block is recorded to its end.
    const Case cases[] = {{25, 40, 40}, {45, 40, 60}, {10, 40, 40}, {25, 3, 28}, {10, 3, 13}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.risingSamples << " rising, " << c.lowSamples << " low");
        run = std::make_unique<TestRun>(*engine, *series, calibration);
        Open();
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
        // Feed returns the number of samples kept, and the track holds each of them. The last
        // group stays open, so the curve has one point fewer.
        EXPECT_EQ(Feed(l, f), c.expectedRecorded);
        EXPECT_EQ(engine->TrackCount(), static_cast<std::int32_t>(c.expectedRecorded));
        EXPECT_EQ(run->CurveCount(), static_cast<std::int32_t>(c.expectedRecorded) - 1);
        EXPECT_TRUE(engine->TestEnded());
    }
}

TEST_F(Recorded, TrackHoldsAtMostTenMinutes)
{
    // Elongation steps of 0.0001 mm at a constant force of 1.0, 500 samples more than the track
    // holds.
    std::vector<double> l(MaxTrackPoints + 500), f(MaxTrackPoints + 500, 1.0);
    for (std::size_t i = 0; i < l.size(); ++i)
        l[i] = 0.0001 * static_cast<double>(i);
    // Recording stops once the track is full, and the run can still be finished.
    EXPECT_EQ(Feed(l, f), static_cast<std::size_t>(MaxTrackPoints));
    EXPECT_EQ(engine->TrackCount(), MaxTrackPoints);
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(run->Finish(), FinishResult::Ask);
}

} // namespace
