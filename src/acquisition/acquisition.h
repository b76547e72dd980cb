#pragma once

#include "acquisition/reading_source.h"
#include "channels/channel_calibration.h"
#include "platform/main_caption.h"
#include "series/series_data.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace hk240 {

constexpr int MaxTrackPoints = 120000;
constexpr int SamplesPerBlock = 20;
constexpr int BlocksPerAverage = 5;
constexpr double SamplePeriod = 0.005;
// A block's readings end this long after it was due; the samples still missing then repeat the last
// reading, so a slow clipboard owner cannot push the next block off the 100 ms grid.
constexpr std::int64_t BlockReadBudgetNanos = 50'000'000;

// Shown by the caller when Start could not create the sampling thread (the engine has no windows).
constexpr const char *ThreadStartFailureText = "Błąd inicjowania wątku dla komunikacji symulatorem !!!";
constexpr const char *ThreadStartFailureTitle = MainCaption;

// The test curve's five arrays of MaxCurvePoints entries each, owned by the test run window.
struct CurveBuffer
{
    double *A = nullptr; // percentage elongation [%]
    double *L = nullptr; // elongation [mm]
    double *t = nullptr; // time [s]
    double *F = nullptr; // force [kN]
    double *R = nullptr; // stress [MPa]
};

// The sampling engine. Its thread samples force and elongation every 5 ms in blocks of 20 per 100 ms;
// the user-interface thread drains the recorded track into the test curve and reads live values.
// Its state is private: callers go through the operations below.
//
// Sharing: every member both threads touch is atomic. The track is single-producer, single-consumer:
// the sampling thread writes a block's samples, then publishes `trackCount` with release order; the
// drain reads `trackCount` with acquire order and only samples below it. Members marked "UI thread"
// belong to the user-interface thread alone.
class CAcquisition
{
public:
    // The engine converts with `calibration` and takes overload limits and rounding steps from the
    // channels of `series`; both must outlive it.
    CAcquisition(const CalibrationSet &calibration, const SeriesData &series);
    ~CAcquisition();
    CAcquisition(const CAcquisition &) = delete;
    CAcquisition &operator=(const CAcquisition &) = delete;

    void SetReadingSource(ReadingSource *source) { readingSource = source; }

    // Reset, open the reading source and start the sampling thread. 0 on success; -1 when the thread
    // could not be created: the caller then shows ThreadStartFailureText and goes on without samples.
    // `started` is set in either case. A thread still running from an earlier Start is stopped first.
    int Start(int elongationChannel, int forceChannel);
    // Waits until the sampling thread has ended, then closes the reading source. Returns at once when
    // no thread runs.
    void Stop();
    // Back to the state after Start: no tare, empty track and curve, no maximum. Keeps gaugeLength,
    // crossSection, percentStep, curve and the track contents. Safe while the thread runs: a block
    // begun before Reset publishes nothing (no samples, no test end); Reset may wait for the few
    // stores of a block's publishing step, never for its readings.
    void Reset();
    // Sampling thread (or a test driving the engine by hand): reads and processes one block, reading
    // until `deadlineNanos` (CLOCK_MONOTONIC) at the latest; without one, all 20 readings are taken.
    void ReadBlock();
    void ReadBlock(std::int64_t deadlineNanos);
    // Sampling by hand (an imported curve, tests), without the thread: appends up to one block of tared
    // samples as ReadBlock's recording step does. False, with `recording` cleared, when the track has no
    // room for them; false without a change when `recording` is clear.
    bool RecordSamples(const double *force, const double *elongation, int count);
    // UI thread: turns all recorded samples not yet drained into curve points; true when a point was added.
    bool DrainCurve();
    // UI thread: false when no new average is ready; the stress rate is written only when a new one
    // became ready (`rateReady`).
    bool GetLiveValues(double &percentElongation, double &elongation, double &time, double &force,
                       double &stress, double &stressRate);
    // UI thread: hands the current calibration and series channels to the sampling thread. Start does
    // this; call it again after the calibration changed while sampling.
    void RefreshCalibration();
    // Stores the channels and refreshes the calibration without starting a thread (Start does this too).
    void SetChannels(int elongationChannel, int forceChannel);

    // Sampling goes on after a Reset: a running thread takes blocks again, and so do ReadBlock and
    // RecordSamples by hand. Start does this itself.
    void Resume() { started.store(true); }
    bool Started() const { return started.load(); }
    bool ThreadRunning() const { return threadRunning.load(std::memory_order_acquire) != 0; }
    int ElongationChannel() const { return elongationChannelIndex; }
    int ForceChannel() const { return forceChannelIndex; }

    // Recording: the blocks' tared samples go to the track while it is on.
    bool Recording() const { return recording.load(); }
    void SetRecording(bool on) { recording.store(on); }
    // Set by an overload or by the force falling after its maximum; cleared by Reset.
    bool TestEnded() const { return testEnded.load(); }

    // Tares, channel-wise (0 force, 1 elongation, 2 encoder), subtracted from every later reading.
    double Tare(int channel) const { return tare[channel].load(relaxedOrder); }
    void SetTare(int channel, double value) { tare[channel].store(value, relaxedOrder); }
    // The means of the latest block's readings, untared and tared.
    double RawBlockMean(int channel) const;
    double TaredBlockMean(int channel) const;

    // UI thread: what the drain and the live values convert with.
    void SetSpecimen(double gaugeLengthMm, double crossSectionMm2, double percentStepValue);
    double CrossSection() const { return crossSection; }
    // UI thread: the arrays the drain writes (all null: no curve is kept).
    void SetCurve(const CurveBuffer &buffer) { curve = buffer; }
    const CurveBuffer &Curve() const { return curve; }
    int CurveCount() const { return curveCount; }

    // UI thread: the maximum force of the curve [kN] and the percentage elongation at it; -1.0 when
    // the maximum was not taken from a curve point.
    double MaxForce() const { return maxForce; }
    double ElongationAtMaxForce() const { return elongationAtMaxForce; }
    void ClearMaxForce()
    {
        maxForce = 0;
        elongationAtMaxForce = 0;
    }
    // On: every drained sample may raise the maximum, not only the curve points.
    void SetTrackMaxForceAlways(bool on) { trackMaxForceAlways = on; }
    bool TracksMaxForceAlways() const { return trackMaxForceAlways; }

    // UI thread: true once after GetLiveValues wrote a new stress rate.
    bool TakeStressRateChange()
    {
        const bool changed = rateReady != 0;
        rateReady = 0;
        return changed;
    }
    // UI thread: the latest 100 ms averages of the three channels, tared; false when none is new since
    // the last call.
    bool TakeLiveAverage(double (&average)[3]);
    double LiveAverage(int channel) const { return liveAverage[channel].load(relaxedOrder); }

    // The track: samples recorded (published) and those the drain has turned into curve points.
    int TrackCount() const { return trackCount.load(std::memory_order_acquire); }
    int DrainedCount() const { return drainIndex; }
    // Recorded tared samples of one channel; only entries below TrackCount() are valid.
    const double *Track(int channel) const { return track[channel]; }

    // Millisecond tick count for the stress rate; tests replace it.
    void SetTickSource(std::uint32_t (*source)()) { tickCount = source; }

    // For the measuring program.
    struct Counters
    {
        // The grid instant at which the latest block was due (CLOCK_MONOTONIC ns).
        std::int64_t blockDueNanos = 0;
        // 5 ms steps taken while more steps were already due.
        std::int64_t stepsCaughtUp = 0;
        // Samples that repeated the last reading because the source had none or the block's time was
        // up, counted since construction; the second count is the part the deadline cut off.
        std::int64_t repeatedSamples = 0;
        std::int64_t samplesPastDeadline = 0;
        // Samples the blocks took, repeated or read, counted since construction.
        std::int64_t samplesTaken = 0;
    };
    Counters SamplingCounters() const;

private:
    // Tests look at the rings and averages directly.
    friend struct AcquisitionProbe;
    static constexpr auto relaxedOrder = std::memory_order_relaxed;

    std::int32_t elongationChannelIndex = 0;
    std::int32_t forceChannelIndex = FirstForceChannel;
    std::atomic<bool> started{false};
    std::atomic<bool> recording{false};
    bool trackMaxForceAlways = false; // UI thread
    std::atomic<bool> testEnded{false};
    std::atomic<double> current[3] = {};
    std::atomic<double> rawRing[3][SamplesPerBlock] = {};
    std::atomic<double> taredRing[3][SamplesPerBlock] = {};
    std::atomic<std::int32_t> ringIndex{0};
    std::atomic<double> tare[3] = {};
    // Recorded tared samples, channel-wise: track[c][i] is sample i of channel c.
    double *track[3] = {};
    std::atomic<std::int32_t> trackCount{0};
    std::int32_t drainIndex = 0; // UI thread
    std::atomic<std::int32_t> blockCounter{0};
    std::atomic<double> averageSums[3] = {};
    std::atomic<double> liveAverage[3] = {};
    std::atomic<double> elapsedTime{0};
    std::atomic<std::int32_t> averageReady{0};
    std::int32_t rateFirst = 1;     // UI thread
    std::int32_t rateReady = 0;     // UI thread
    std::uint32_t previousTick = 0; // UI thread, ms
    double previousStress = 0;      // UI thread, MPa
    std::atomic<std::int32_t> threadRunning{0};
    std::atomic<std::int32_t> keepRunning{0};
    double maxForce = 0;             // UI thread, kN
    double elongationAtMaxForce = 0; // UI thread, %; -1.0 when not taken from a curve point
    double groupElongation = 0;      // UI thread: the open group of the drain
    double groupKey = 0;
    double groupForceSum = 0;
    std::int32_t groupSize = 0;  // 0: no group open
    double gaugeLength = 20.0;   // UI thread, mm
    double crossSection = 0.01;  // UI thread, mm2
    double percentStep = 0.1;    // UI thread, %
    CurveBuffer curve;           // UI thread
    std::int32_t curveCount = 0; // UI thread

    std::uint32_t (*tickCount)() = nullptr;
    std::atomic<std::int64_t> blockDueNanos{0};
    std::atomic<std::int64_t> stepsCaughtUp{0};
    std::atomic<std::int64_t> repeatedSamples{0};
    std::atomic<std::int64_t> samplesPastDeadline{0};
    std::atomic<std::int64_t> samplesTaken{0};

    // What the sampling thread converts and checks with, copied from the UI thread's records. Handed
    // over through a triple buffer so neither side waits and neither reads a half-written copy.
    struct SamplingSettings
    {
        CalibrationSet calibration;
        std::int32_t elongationChannel = 0;
        std::int32_t forceChannel = FirstForceChannel;
        double forceLimit = 0;
        double elongationLimit = 0;
    };
    static constexpr int FreshSlot = 4;

    void SamplingThread();
    const SamplingSettings &TakeSettings();

    const CalibrationSet &calibrationSet;
    const SeriesData &seriesData;
    ReadingSource *readingSource = nullptr;
    // On zeroed pages of its own, so nothing is written before the first test; Start faults the pages
    // in, as the sampling thread must not take a page fault's time in a block.
    struct TrackRelease
    {
        void operator()(double *storage) const noexcept;
    };
    std::unique_ptr<double[], TrackRelease> trackStorage;
    std::thread samplingThread;
    // Reset counts up `resetGeneration`, then waits while `publishing` is set; a block publishes only
    // when the generation it began in is still current once `publishing` is set (both sequentially
    // consistent, so one of the two sides always sees the other).
    std::atomic<std::uint32_t> resetGeneration{0};
    std::atomic<bool> publishing{false};
    SamplingSettings settingsSlots[3];
    std::atomic<int> settingsMiddle{1};
    int settingsWrite = 0; // UI thread
    int settingsRead = 2;  // sampling thread
};

} // namespace hk240
