/*
 * Runs the user-interface side of one test over the acquisition engine. TestRun owns one block of
 * five curve arrays (A, L, t, F, R), gives them to the engine in Open and takes them back in
 * Close. Tick collects what the engine produced since the last call: live values, new curve
 * points, the end of the test and the sampling counters. The tare, start, end, finish, abort,
 * accept and save calls move `state_` from Ready through Recording, ElongationEnded, Asking or
 * Resumed, then Evaluating, to Saved or SaveFailed; Leave then undoes a count made by Accept if
 * the save failed.
 */
#include "testrun/measurement.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/property_evaluation.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/quantities.h"
#include "series/series_file.h"

#include <algorithm>
#include <cstring>

namespace hk240 {

namespace {

// EndElongation and Finish refuse a curve shorter than this, so a test with fewer points can
// neither end nor be accepted.
constexpr int MinimumCurvePoints = 20;
// TareForce refuses when the untared force lies outside ±ForceTareLimit.
constexpr double ForceTareLimit = 20.0; // kN

} // namespace

double LiveChartXStep(std::int32_t xQuantity, std::int32_t index)
{
    return DivisionValue(XQuantity(xQuantity), index);
}

double LiveChartYStep(std::int32_t yQuantity, std::int32_t index)
{
    return DivisionValue(YQuantity(yQuantity), index);
}

namespace {

// Returns k only when it is a valid index strictly below `present`, so the series index never
// grows. For example, with present 3, a step that first reaches index 1 gives 1, while a negative
// k or a k of 3 or more keeps 3.
std::int32_t TakeBack(const ChartQuantity &quantity, std::int32_t present, double step)
{
    const int k = LowestScaleIndexFor(quantity, step);
    return k >= 0 && k < present ? k : present;
}

} // namespace

std::int32_t TakeBackXScaleIndex(std::int32_t xQuantity, std::int32_t present, double xStep)
{
    return TakeBack(XQuantity(xQuantity), present, xStep);
}

std::int32_t TakeBackYScaleIndex(std::int32_t yQuantity, std::int32_t present, double yStep)
{
    return TakeBack(YQuantity(yQuantity), present, yStep);
}

// One allocation of 5 × MaxCurvePoints doubles; Array(k) returns the k-th slice of MaxCurvePoints
// values.
TestRun::TestRun(CAcquisition &engine, SeriesData &series, const CalibrationSet &calibration)
    : engine_(engine), series_(series), calibration_(calibration),
      storage_(std::make_unique<double[]>(5 * static_cast<std::size_t>(MaxCurvePoints)))
{
}

TestRun::~TestRun()
{
    // Takes the arrays back from the engine before `storage_` is freed; the `open_` guard makes
    // this harmless after an explicit Close.
    Close();
}

int TestRun::Open(Sampling sampling)
{
    // The engine gets the arrays before Reset and before sampling starts, so its first points land
    // in `storage_`.
    engine_.SetCurve(CurveBuffer{Array(0), Array(1), Array(2), Array(3), Array(4)});
    // The target slot is the next free one, clamped into the table. With a full series of ten,
    // sampleCount 10 gives slot 9.
    targetIndex_ = std::clamp(series_.sampleCount, 0, MaxSamplesPerSeries - 1);
    const SampleRecord &target = series_.samples[targetIndex_];
    engine_.SetSpecimen(target.gaugeLength, target.area, target.elongationResolution);
    engine_.Reset();
    // The live chart restarts at the origin, with steps taken from the series' scale indices.
    scales_.xMin = 0;
    scales_.yMin = 0;
    scales_.xStep = LiveChartXStep(series_.xQuantity, series_.xScaleIndex);
    scales_.yStep = LiveChartYStep(series_.yQuantity, series_.yScaleIndex);
    state_ = TestRunState::Ready;
    buttons_ = TestRunButtons{};
    stressRate_ = 0;
    counted_ = false;
    repeated_ = 0;
    taken_ = 0;
    open_ = true;
    // Manual sampling creates no thread: the channels are set, the engine resumes and the result
    // is always 0. Otherwise the result of Start is returned.
    if (sampling == Sampling::Manual) {
        engine_.SetChannels(series_.elongationChannel, series_.forceChannel);
        engine_.Resume();
        return 0;
    }
    return engine_.Start(series_.elongationChannel, series_.forceChannel);
}

void TestRun::Close()
{
    if (!open_)
        return;
    open_ = false;
    engine_.Stop();
    engine_.SetRecording(false);
    engine_.SetCurve(CurveBuffer{});
}

const double *TestRun::XValues() const
{
    // Uses the same quantity mapping as `newestX` in Tick: Elongation selects L, Time selects t,
    // and any other quantity selects A.
    return series_.xQuantity == Elongation ? Array(1) : series_.xQuantity == Time ? Array(2) : Array(0);
}

const double *TestRun::YValues() const
{
    return series_.yQuantity == Stress ? Array(4) : Array(3);
}

// Force and elongation are formatted and range-checked through their channel's calibration;
// stress, percent elongation and time use fixed decimals.
LiveTexts TestRun::Texts(double a, double l, double t, double f, double r) const
{
    LiveTexts texts;
    texts.stress = FormatNumber("%.01lf", r);
    texts.force = FormatChannelValue(calibration_, f, series_.forceChannel);
    texts.percentElongation = FormatNumber("%.02lf", a);
    texts.elongation = FormatChannelValue(calibration_, l, series_.elongationChannel);
    texts.time = FormatNumber("%.01lf", t);
    texts.forceOutOfRange = IsOutOfRange(calibration_, f, series_.forceChannel);
    texts.elongationOutOfRange = IsOutOfRange(calibration_, l, series_.elongationChannel);
    return texts;
}

std::string RepeatedSamplesFigure(std::int64_t repeated, std::int64_t taken)
{
    // A count of zero samples gives a share of 0 rather than a division by zero. For example, 12
    // repeated of 4000 taken gives 0.3, and the text becomes "12 (0,3 %)".
    const double share = taken > 0 ? 100.0 * static_cast<double>(repeated) / static_cast<double>(taken) : 0.0;
    std::string text = RepeatedSamplesFormat;
    text.replace(text.find("%2"), 2, FormatNumber("%.1lf", share));
    text.replace(text.find("%1"), 2, std::to_string(repeated));
    return text;
}

LiveTexts TestRun::ZeroTexts() const
{
    LiveTexts texts = Texts(0, 0, 0, 0, 0);
    // The stress panel shows its zero in the force channel's format.
    texts.stress = texts.force;
    // A zero reading is never flagged as out of range.
    texts.forceOutOfRange = false;
    texts.elongationOutOfRange = false;
    return texts;
}

TickResult TestRun::Tick()
{
    TickResult result;
    double newestX = 0;
    double a = 0, l = 0, t = 0, f = 0, r = 0;
    // `stressRate_` is filled by GetLiveValues; the texts are rebuilt only when the engine reports
    // a new average.
    if (engine_.Started() && engine_.GetLiveValues(a, l, t, f, r, stressRate_)) {
        result.liveValues = true;
        result.texts = Texts(a, l, t, f, r);
        // When no live values arrived, `newestX` stays 0 and the X check below cannot trigger on
        // this tick.
        newestX = series_.xQuantity == Elongation ? l : series_.xQuantity == Time ? t : a;
        if (engine_.TakeStressRateChange()) {
            result.rateChanged = true;
            result.rateText = FormatNumber("%.00lf", stressRate_);
        }
    }

    if (engine_.DrainCurve()) {
        result.curveAdded = true;
        const int count = engine_.CurveCount();
        // The chart spans ten divisions. With xMin 0 and xStep 5, the right edge is 50, so a
        // newest X of 51 triggers AutoScaleX.
        if (scales_.xStep * 10 + scales_.xMin < newestX)
            scales_.AutoScaleX(XValues(), count);
        // On a stress axis, the maximum force in kN is multiplied by 1000 and divided by the
        // cross-section, so it is compared in the same unit as the R array.
        const double reference = series_.yQuantity == Stress
                                     ? engine_.MaxForce() * 1000 / engine_.CrossSection()
                                     : engine_.MaxForce();
        if (scales_.yStep * 10 + scales_.yMin < reference)
            scales_.AutoScaleY(YValues(), count);
    }

    if (engine_.TestEnded()) {
        const TestRunState before = state_;
        // Reported only on the tick that changes the state; a later tick with the engine still
        // ended gets true from EndElongation but does not report it again.
        result.elongationEnded = EndElongation() && before != TestRunState::ElongationEnded;
    }

    if (Live()) {
        const CAcquisition::Counters now = engine_.SamplingCounters();
        // The counters are differences from the baseline taken in StartRecording.
        const std::int64_t repeated = now.repeatedSamples - countedFrom_.repeatedSamples;
        const std::int64_t taken = now.samplesTaken - countedFrom_.samplesTaken;
        if (repeated != repeated_ || taken != taken_) {
            const std::string before = RepeatedSamplesText();
            repeated_ = repeated;
            taken_ = taken;
            result.repeatedText = RepeatedSamplesText();
            // The flag follows the text, not the counts. Going from 4000 to 4001 taken with 12
            // repeated still shows "0,3", so nothing is reported.
            result.repeatedChanged = result.repeatedText != before;
        }
    }
    return result;
}

std::size_t TestRun::RecordSamples(const double *elongation, const double *force, std::size_t count)
{
    // Recording starts with the elongation tare check; if it is refused, nothing is recorded.
    if (StartRecording() != TareResult::Done)
        return 0;
    std::size_t recorded = 0;
    // Stops once the engine stops recording (EndElongation, reached through Tick, switches it off)
    // or refuses a block. Blocks hold at most SamplesPerBlock samples, and force is passed before
    // elongation.
    while (recorded < count && engine_.Recording()) {
        const int block = static_cast<int>(std::min<std::size_t>(SamplesPerBlock, count - recorded));
        if (!engine_.RecordSamples(force + recorded, elongation + recorded, block))
            break;
        recorded += static_cast<std::size_t>(block);
        Tick();
    }
    return recorded;
}

TareResult TestRun::TareForce()
{
    if (state_ != TestRunState::Ready)
        return TareResult::NotReady;
    const double raw = engine_.RawBlockMean(0);
    // The current tare plus the tared mean is the untared reading, which is what the ±20 kN check
    // applies to.
    const double beforeTare = engine_.Tare(0) + engine_.TaredBlockMean(0);
    if (beforeTare < -ForceTareLimit || beforeTare > ForceTareLimit)
        return TareResult::ForceOutOfRange;
    // The raw mean becomes the new tare, so the current force reads as zero.
    engine_.SetTare(0, raw);
    return TareResult::Done;
}

bool ElongationTareAllowed(const SeriesData &series, const CalibrationSet &calibration, double reading)
{
    // The encoder may be tared at any position; an analogue channel must be valid and its reading
    // within the limit of its calibrated maximum.
    if (series.elongationChannel == EncoderChannel)
        return true;
    const int channel = series.elongationChannel;
    return IsValidChannel(channel) &&
           WithinElongationTareLimit(reading, calibration.channels[channel].maxValue);
}

TareResult TestRun::TareElongation()
{
    if (state_ != TestRunState::Ready)
        return TareResult::NotReady;
    if (!ElongationTareAllowed(series_, calibration_, engine_.Tare(1) + engine_.TaredBlockMean(1)))
        return TareResult::ElongationOutOfRange;
    // Channels 1 and 2 are tared together, from their raw block means.
    engine_.SetTare(1, engine_.RawBlockMean(1));
    engine_.SetTare(2, engine_.RawBlockMean(2));
    return TareResult::Done;
}

TareResult TestRun::StartRecording()
{
    const TareResult tare = TareElongation();
    if (tare != TareResult::Done)
        return tare;
    // The maximum starts from zero and is tracked only while recording until the elongation ends.
    engine_.ClearMaxForce();
    engine_.SetTrackMaxForceAlways(false);
    countedFrom_ = engine_.SamplingCounters();
    repeated_ = 0;
    taken_ = 0;
    engine_.SetRecording(true);
    // While recording, only "end of elongation" and "finish" are enabled.
    buttons_ = TestRunButtons{false, true, false, false, true};
    state_ = TestRunState::Recording;
    return TareResult::Done;
}

bool TestRun::Live() const
{
    // These are the states in which the curve grows, so ending and finishing are allowed.
    return state_ == TestRunState::Recording || state_ == TestRunState::ElongationEnded ||
           state_ == TestRunState::Resumed;
}

bool TestRun::EndElongation()
{
    if (!Live() || engine_.CurveCount() < MinimumCurvePoints)
        return false;
    engine_.SetRecording(false);
    // Recording stops, but the engine keeps tracking the maximum force, so Fm can still rise after
    // the elongation measurement ends.
    engine_.SetTrackMaxForceAlways(true);
    buttons_.endElongation = false;
    state_ = TestRunState::ElongationEnded;
    return true;
}

FinishResult TestRun::Finish()
{
    // After a failed save, Finish asks for another save before any other check.
    if (state_ == TestRunState::SaveFailed)
        return FinishResult::SaveAgain;
    if (!Live() || engine_.CurveCount() < MinimumCurvePoints)
        return FinishResult::Nothing;
    engine_.SetRecording(false);
    // Tracking of the maximum also stops, so Abort closes without asking unless recording resumes.
    engine_.SetTrackMaxForceAlways(false);
    buttons_.finish = false;
    buttons_.endElongation = false;
    state_ = TestRunState::Asking;
    return FinishResult::Ask;
}

void TestRun::DeclineAcceptance()
{
    if (state_ != TestRunState::Asking)
        return;
    // Recording resumes on the same curve; the state becomes Resumed, which Live still accepts.
    engine_.SetRecording(true);
    state_ = TestRunState::Resumed;
}

AbortResult TestRun::Abort()
{
    // The window asks only while the engine is recording or still tracking the maximum; otherwise
    // it closes at once.
    const bool running = engine_.Recording() || engine_.TracksMaxForceAlways();
    return running ? AbortResult::Ask : AbortResult::Close;
}

void TestRun::ConfirmAbort()
{
    engine_.Reset();
    engine_.Resume();
    buttons_ = TestRunButtons{};
    state_ = TestRunState::Ready;
    repeated_ = 0;
    taken_ = 0;
}

void TestRun::Accept()
{
    if (state_ != TestRunState::Asking)
        return;
    state_ = TestRunState::Evaluating;
    SampleRecord &target = series_.samples[targetIndex_];
    // All five arrays are copied at full length; `pointCount` tells how many of the values belong
    // to the curve.
    double *const arrays[5] = {target.curveA.get(), target.curveL.get(), target.curveT.get(),
                               target.curveF.get(), target.curveR.get()};
    for (int k = 0; k < 5; ++k)
        std::memcpy(arrays[k], Array(k), sizeof(double) * MaxCurvePoints);
    target.pointCount = engine_.CurveCount();
    target.maxForce = engine_.MaxForce();
    target.elongationAtFm = engine_.ElongationAtMaxForce();
    // The specimen is counted only if there is room, and `counted_` records that for Leave.
    if (series_.sampleCount < MaxSamplesPerSeries) {
        series_.sampleCount += 1;
        counted_ = true;
    }
    series_.xScaleIndex = TakeBackXScaleIndex(series_.xQuantity, series_.xScaleIndex, scales_.xStep);
    series_.yScaleIndex = TakeBackYScaleIndex(series_.yQuantity, series_.yScaleIndex, scales_.yStep);
    // Zero print axis lengths make the printed chart scale anew.
    series_.printXAxisLength = 0;
    series_.printYAxisLength = 0;
    target.inReport = 1;
    FindCharacteristicPoints(target);
    EvaluateProperties(target);
}

SaveResult TestRun::Save(bool recordInList, const DataPaths &paths, const std::string &action,
                         const std::string &parameters)
{
    // A save is allowed only after Accept or after an earlier failed save.
    if (state_ != TestRunState::Evaluating && state_ != TestRunState::SaveFailed)
        return SaveResult::Failed;
    const SampleRecord &accepted = series_.samples[targetIndex_];
    // For example, slot 2 with the designation "A" and no parameters gives the journal text
    // "specimen 3 (A)".
    const FileChange change{action,
                            "specimen " + std::to_string(targetIndex_ + 1) + " (" +
                                Cp1250ToUtf8(GetText(accepted.designation)) + ")" +
                                (parameters.empty() ? "" : "; " + parameters),
                            {}};
    if (SaveSeries(series_, recordInList, paths, change) != 0) {
        state_ = TestRunState::SaveFailed;
        // Only the finish button stays enabled; Finish then returns SaveAgain.
        buttons_ = TestRunButtons{false, false, false, false, true};
        return SaveResult::Failed;
    }
    state_ = TestRunState::Saved;
    return SaveResult::Saved;
}

void TestRun::Leave()
{
    // The count is taken back only when this test's Accept made it and the save failed, so the
    // file and memory hold the same number of specimens.
    if (state_ == TestRunState::SaveFailed && counted_) {
        series_.sampleCount -= 1;
        counted_ = false;
    }
}

} // namespace hk240
