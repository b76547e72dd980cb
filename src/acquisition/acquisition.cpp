/*
 * Implements the sampling engine. A thread wakes on whole milliseconds, advances a 5 ms grid, and
 * every 20 steps reads one block of readings before a 50 ms deadline. It converts them with
 * settings handed over through a triple buffer, tares them into rings, appends them to the track,
 * and every fifth block publishes a live average. The UI thread drains the published track into
 * curve points by grouping samples of equal rounded elongation, and it derives the live values and
 * a stress rate. Reset and a block under way meet through `resetGeneration` and `publishing`, so
 * cleared state is never overwritten by an older block.
 */
#include "acquisition/acquisition.h"

#include "acquisition/reading_text.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/zeroed_pages.h"

#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace hk240 {

namespace {

// Nanoseconds per millisecond, as MonotonicNanos counts them.
constexpr std::int64_t Millisecond = 1000000;
// 5,000,000 ns per step; 20 steps make the 100 ms block.
constexpr std::int64_t StepNanos = 5 * Millisecond;
constexpr int StepsPerBlock = 20;
// Room for the text of one reading as ReadText delivers it.
constexpr std::size_t ReadBufferSize = 256;

constexpr auto relaxed = std::memory_order_relaxed;

// All three channel tracks share one allocation of 3 × 120000 = 360000 doubles.
constexpr std::size_t TrackStorageCount = 3 * static_cast<std::size_t>(MaxTrackPoints);

// The sampling thread never waits for a lock, so every shared word must be a plain atomic one.
static_assert(std::atomic<double>::is_always_lock_free && std::atomic<std::int32_t>::is_always_lock_free &&
              std::atomic<std::int64_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<int>::is_always_lock_free);

// Averages every ring entry regardless of `ringIndex`: a block always rewrites all 20 entries, so
// the ring holds exactly the latest block.
double MeanOf(const std::atomic<double> (&ring)[SamplesPerBlock])
{
    double sum = 0;
    for (const auto &v : ring)
        sum += v.load(relaxed);
    return sum / SamplesPerBlock;
}

// Reads one calibration field through a pointer to member; an invalid channel index gives 0.0, so
// such a channel has no limit, resolution or range.
double ChannelValue(const CalibrationSet &set, int channel, double ChannelCalibration::*field)
{
    return IsValidChannel(channel) ? set.channels[channel].*field : 0.0;
}

} // namespace

CAcquisition::CAcquisition(const CalibrationSet &calibration, const SeriesData &series)
    : tickCount(&MillisecondClock), calibrationSet(calibration), seriesData(series),
      trackStorage(AllocateZeroedDoubles(TrackStorageCount))
{
    // Channel c starts c × 120000 doubles into the shared storage, e.g. track[2] at 240000.
    for (int c = 0; c < 3; ++c)
        track[c] = trackStorage.get() + static_cast<std::size_t>(c) * MaxTrackPoints;
}

CAcquisition::~CAcquisition()
{
    // The thread uses members of this object, so it must end before they are destroyed.
    Stop();
}

void CAcquisition::TrackRelease::operator()(double *storage) const noexcept
{
    // Frees with the same count the constructor allocated.
    FreeZeroedDoubles(storage, TrackStorageCount);
}

void CAcquisition::Reset()
{
    // `started` first, so a block that is not yet under way leaves the cleared state alone; then the
    // generation, so a block under way drops its results; then wait for one already publishing.
    started.store(false);
    resetGeneration.fetch_add(1);
    while (publishing.load())
        std::this_thread::yield();
    recording.store(false);
    averageReady.store(0);
    // With `rateFirst` set, the next GetLiveValues only takes a new baseline tick and stress.
    rateReady = 0;
    rateFirst = 1;
    trackMaxForceAlways = false;
    testEnded.store(false);
    elapsedTime.store(0, relaxed);
    blockCounter.store(0, relaxed);
    ringIndex.store(0, relaxed);
    // Zeroed together with `drainIndex`, so the drain never reads past a count that no longer
    // exists.
    trackCount.store(0, std::memory_order_release);
    drainIndex = 0;
    previousTick = 0;
    previousStress = 0;
    for (int c = 0; c < 3; ++c) {
        current[c].store(0, relaxed);
        averageSums[c].store(0, relaxed);
        liveAverage[c].store(0, relaxed);
        tare[c].store(0, relaxed);
        for (int k = 0; k < SamplesPerBlock; ++k) {
            rawRing[c][k].store(0, relaxed);
            taredRing[c][k].store(0, relaxed);
        }
    }
    maxForce = 0;
    elongationAtMaxForce = 0;
    groupElongation = 0;
    groupKey = 0;
    groupForceSum = 0;
    groupSize = 0;
    curveCount = 0;
}

double CAcquisition::RawBlockMean(int channel) const
{
    return MeanOf(rawRing[channel]);
}

double CAcquisition::TaredBlockMean(int channel) const
{
    return MeanOf(taredRing[channel]);
}

void CAcquisition::SetSpecimen(double gaugeLengthMm, double crossSectionMm2, double percentStepValue)
{
    gaugeLength = gaugeLengthMm;
    crossSection = crossSectionMm2;
    percentStep = percentStepValue;
}

bool CAcquisition::TakeLiveAverage(double (&average)[3])
{
    if (averageReady.exchange(0, std::memory_order_acquire) == 0)
        return false;
    for (int c = 0; c < 3; ++c)
        average[c] = liveAverage[c].load(relaxed);
    return true;
}

CAcquisition::Counters CAcquisition::SamplingCounters() const
{
    return Counters{blockDueNanos.load(relaxed), stepsCaughtUp.load(relaxed), repeatedSamples.load(relaxed),
                    samplesPastDeadline.load(relaxed), samplesTaken.load(relaxed)};
}

void CAcquisition::RefreshCalibration()
{
    // The UI thread fills only its own slot; the sampling thread never reads that slot at the same
    // time.
    SamplingSettings &s = settingsSlots[settingsWrite];
    s.calibration = calibrationSet;
    s.elongationChannel = elongationChannelIndex;
    s.forceChannel = forceChannelIndex;
    // Limits come from the series' channels, while conversion uses the engine's own channel
    // indices.
    s.forceLimit = ChannelValue(calibrationSet, seriesData.forceChannel, &ChannelCalibration::maxValue);
    s.elongationLimit =
        ChannelValue(calibrationSet, seriesData.elongationChannel, &ChannelCalibration::maxValue);
    // Publishes the filled slot as the middle slot with FreshSlot set and takes back the previous
    // middle slot; & 3 strips the flag. With write 0 and middle 1, middle becomes 4 (slot 0,
    // fresh) and write becomes 1.
    settingsWrite = settingsMiddle.exchange(settingsWrite | FreshSlot, std::memory_order_acq_rel) & 3;
}

// Swaps only when the middle slot is fresh; it gives back its read slot unflagged. With read 2 and
// middle 4, middle becomes 2 and read becomes 0.
const CAcquisition::SamplingSettings &CAcquisition::TakeSettings()
{
    if ((settingsMiddle.load(relaxed) & FreshSlot) != 0)
        settingsRead = settingsMiddle.exchange(settingsRead, std::memory_order_acq_rel) & 3;
    return settingsSlots[settingsRead];
}

void CAcquisition::SetChannels(int elongationChannel, int forceChannel)
{
    elongationChannelIndex = elongationChannel;
    forceChannelIndex = forceChannel;
    RefreshCalibration();
}

int CAcquisition::Start(int elongationChannel, int forceChannel)
{
    // Stop before Reset: Reset only waits for a block's publishing step, while a second thread
    // would overlap the first.
    Stop();
    Reset();
    SetChannels(elongationChannel, forceChannel);
    // No sampling thread runs here, and the values stay as they are.
    PrefaultDoubles(trackStorage.get(), TrackStorageCount);
    if (readingSource != nullptr)
        readingSource->Open();
    keepRunning.store(1);
    threadRunning.store(1);
    int result = 0;
    try {
        // std::thread reports a failure to create the thread as std::system_error. The engine then
        // returns -1 but still sets `started`, so blocks driven by hand work.
        samplingThread = std::thread(&CAcquisition::SamplingThread, this);
    } catch (const std::system_error &) {
        threadRunning.store(0);
        keepRunning.store(0);
        result = -1;
    }
    started.store(true);
    return result;
}

void CAcquisition::Stop()
{
    // Stops whatever thread runs, even after a Reset cleared `started`: a thread left running would
    // overlap the next Start.
    if (!samplingThread.joinable())
        return;
    // The loop sees 0 at its next check; join waits for the current sleep or block to end.
    keepRunning.store(0);
    samplingThread.join();
    if (readingSource != nullptr)
        readingSource->Close();
}

void CAcquisition::SamplingThread()
{
    RaiseThreadPriority();
    PrefaultStack();

    // Start on a whole millisecond, as the grid and the polling instants are.
    std::int64_t reference = (MonotonicNanos() / Millisecond + 2) * Millisecond;
    SleepUntilNanos(reference);
    std::int64_t poll = reference;
    int step = 0;

    while (keepRunning.load(std::memory_order_acquire) == 1) {
        const std::int64_t now = MonotonicNanos();
        // One step per pass: a late thread catches up without skipping a step.
        if (now - reference >= StepNanos) {
            reference += StepNanos;
            // If another step is still due after this one, the thread is behind; that step is
            // taken on the next pass.
            if (now - reference >= StepNanos)
                stepsCaughtUp.fetch_add(1, relaxed);
            if (++step == StepsPerBlock) {
                step = 0;
                blockDueNanos.store(reference, relaxed);
                // The block due at `reference` must finish reading within 50 ms, well inside its
                // 100 ms slot.
                ReadBlock(reference + BlockReadBudgetNanos);
            }
        }
        // Absolute polling instants do not drift; after a long block resume on the next one ahead.
        poll += Millisecond;
        const std::int64_t after = MonotonicNanos();
        if (poll <= after)
            poll = reference + ((after - reference) / Millisecond + 1) * Millisecond;
        SleepUntilNanos(poll);
    }
    keepRunning.store(0);
    // Release order, so ThreadRunning's acquire load sees the thread's last stores.
    threadRunning.store(0, std::memory_order_release);
}

void CAcquisition::ReadBlock()
{
    // With the largest deadline the clock never cuts a block short.
    ReadBlock(std::numeric_limits<std::int64_t>::max());
}

void CAcquisition::ReadBlock(std::int64_t deadlineNanos)
{
    // The generation before `started`: Reset clears `started` before it counts up, so a block that
    // sees the new generation also sees `started` cleared (until the next Start).
    const std::uint32_t generation = resetGeneration.load();
    if (!started.load())
        return;
    const SamplingSettings &s = TakeSettings();

    // Readings go to locals first: the shared state changes only in the publishing step below.
    double latest[3] = {current[0].load(relaxed), current[1].load(relaxed), current[2].load(relaxed)};
    double raw[3][SamplesPerBlock];
    std::int64_t repeated = 0;
    std::int64_t pastDeadline = 0;
    for (int n = 0; n < SamplesPerBlock; ++n) {
        char text[ReadBufferSize];
        double f = 0;
        double a = 0;
        if (pastDeadline == 0 && MonotonicNanos() >= deadlineNanos)
            pastDeadline = SamplesPerBlock - n;
        if (pastDeadline == 0 && readingSource != nullptr &&
            readingSource->ReadText(text, sizeof text, deadlineNanos) && ParseReadingText(text, f, a)) {
            // Force goes to channel 0; the elongation fills both channel 1 and the encoder channel
            // 2.
            latest[0] = ConvertReading(s.calibration, f, s.forceChannel);
            latest[1] = ConvertReading(s.calibration, a, s.elongationChannel);
            latest[2] = latest[1];
        } else {
            ++repeated;
        }
        for (int c = 0; c < 3; ++c)
            raw[c][n] = latest[c];
    }
    repeatedSamples.fetch_add(repeated, relaxed);
    samplesPastDeadline.fetch_add(pastDeadline, relaxed);
    samplesTaken.fetch_add(SamplesPerBlock, relaxed);

    publishing.store(true);
    // Reset counted up after this block began, so nothing may reach the cleared state.
    if (resetGeneration.load() != generation) {
        publishing.store(false);
        return;
    }
    for (int c = 0; c < 3; ++c)
        current[c].store(latest[c], relaxed);
    // Twenty writes from `ringIndex` wrap fully around, so the ring holds exactly this block and
    // `ringIndex` ends where it began.
    for (int n = 0; n < SamplesPerBlock; ++n) {
        const int k = ringIndex.load(relaxed) % SamplesPerBlock;
        for (int c = 0; c < 3; ++c)
            rawRing[c][k].store(raw[c][n], relaxed);
        ringIndex.store((k + 1) % SamplesPerBlock, relaxed);
    }

    double tared[3][SamplesPerBlock];
    bool overload = false;
    // With the encoder as elongation channel, channel 2 is checked against the limit, otherwise
    // channel 1.
    const bool encoder = s.elongationChannel == EncoderChannel;
    for (int k = 0; k < SamplesPerBlock; ++k) {
        for (int c = 0; c < 3; ++c) {
            tared[c][k] = rawRing[c][k].load(relaxed) - tare[c].load(relaxed);
            taredRing[c][k].store(tared[c][k], relaxed);
        }
        if (tared[0][k] > s.forceLimit)
            overload = true;
        if (tared[encoder ? 2 : 1][k] > s.elongationLimit)
            overload = true;
    }
    // Only Reset clears the end flag again.
    if (overload)
        testEnded.store(true);

    if (recording.load()) {
        std::int32_t count = trackCount.load(relaxed);
        // Only whole blocks go in: at count 119980 the block fills the track to 120000; the next
        // block stops recording.
        if (count < MaxTrackPoints - 1 && count + SamplesPerBlock <= MaxTrackPoints) {
            for (int k = 0; k < SamplesPerBlock; ++k)
                for (int c = 0; c < 3; ++c)
                    track[c][count + k] = tared[c][k];
            // Fails only when a Reset emptied the track meanwhile; the block then stays unpublished.
            trackCount.compare_exchange_strong(count, count + SamplesPerBlock, std::memory_order_release,
                                               relaxed);
        } else {
            recording.store(false);
        }
    }

    const int blocks = blockCounter.load(relaxed) + 1;
    if (blocks >= BlocksPerAverage) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < SamplesPerBlock; ++k)
                sum += tared[c][k];
            averageSums[c].store(sum, relaxed);
            // Multiplying by 0.05 divides by 20: the mean of this block alone, not of the five.
            liveAverage[c].store(sum * 0.05, relaxed);
        }
        // Time from recorded samples: 400 samples × 0.005 s = 2 s.
        elapsedTime.store(trackCount.load(relaxed) * SamplePeriod, relaxed);
        blockCounter.store(0, relaxed);
        // Release order pairs with the acquire exchange in TakeLiveAverage, so the averages above
        // are visible.
        averageReady.store(1, std::memory_order_release);
    } else {
        blockCounter.store(blocks, relaxed);
    }
    publishing.store(false);
}

bool CAcquisition::RecordSamples(const double *force, const double *elongation, int count)
{
    // Zero samples pass the checks and return true with the track unchanged.
    if (!recording.load() || count < 0 || count > SamplesPerBlock)
        return false;
    const std::int32_t n = trackCount.load(relaxed);
    if (n >= MaxTrackPoints - 1 || n + count > MaxTrackPoints) {
        recording.store(false);
        return false;
    }
    for (int k = 0; k < count; ++k) {
        track[0][n + k] = force[k];
        track[1][n + k] = elongation[k];
        track[2][n + k] = elongation[k];
    }
    // Release order, so the drain sees the samples before the count that covers them.
    trackCount.store(n + count, std::memory_order_release);
    return true;
}

bool CAcquisition::DrainCurve()
{
    const CalibrationSet &cal = calibrationSet;
    const double resE = ChannelValue(cal, seriesData.elongationChannel, &ChannelCalibration::resolution);
    const double resF = ChannelValue(cal, seriesData.forceChannel, &ChannelCalibration::resolution);
    const double forceRange = ChannelValue(cal, seriesData.forceChannel, &ChannelCalibration::maxValue);
    // The same channel choice as the overload check in ReadBlock.
    const double *elongationTrack = elongationChannelIndex == EncoderChannel ? track[2] : track[1];
    const bool haveCurve = curve.A && curve.L && curve.t && curve.F && curve.R;

    bool added = false;
    const std::int32_t count = trackCount.load(std::memory_order_acquire);
    while (drainIndex < count) {
        const int i = drainIndex;
        const double force = track[0][i];
        const double elong = elongationTrack[i];
        const double qA = RoundToStep(elong, resE);
        const double qF = RoundToStep(force, resF);
        drainIndex = i + 1;
        double x = qF;

        // A sample whose rounded elongation lies below the last curve point, or is negative, joins
        // no group.
        const bool behindCurve = curveCount > 0 && haveCurve && qA < curve.L[curveCount - 1];
        if (qA >= 0 && !behindCurve) {
            if (groupSize == 0) {
                groupElongation = elong;
                groupKey = qA;
                groupForceSum = force;
                groupSize = 1;
            } else if (qA == groupKey) {
                groupForceSum += force;
                groupSize += 1;
            } else if (qA > groupKey && haveCurve && curveCount < MaxCurvePoints) {
                const double meanF = groupForceSum / groupSize;
                // The group's first sample gives the point's time: i = 50 with three samples gives
                // 47 × 0.005 = 0.235 s.
                const int first = i - groupSize > 0 ? i - groupSize : 0;
                const double pointF = RoundToStep(meanF, resF);
                curve.A[curveCount] = RoundToStep(groupElongation * 100 / gaugeLength, percentStep);
                curve.L[curveCount] = RoundToStep(groupElongation, resE);
                curve.t[curveCount] = RoundToStep(first * SamplePeriod, 0.001);
                curve.F[curveCount] = pointF;
                // kN × 1000 / mm² gives MPa.
                curve.R[curveCount] = RoundToStep(meanF * 1000 / crossSection, resF);
                if (pointF > maxForce) {
                    maxForce = pointF;
                    elongationAtMaxForce = curve.A[curveCount];
                }
                curveCount += 1;
                groupElongation = elong;
                groupKey = qA;
                groupForceSum = force;
                groupSize = 1;
                added = true;
                x = pointF;
            }
        }
        // `x` is this sample's rounded force, or the new point's force when one was just added.
        if (trackMaxForceAlways && x > maxForce) {
            maxForce = x;
            elongationAtMaxForce = -1.0;
        }
        // The test ends once the maximum exceeds 1% of the force range and the force drops below a
        // fifth of it: with a 100 kN range and a 40 kN maximum, below 8 kN.
        if (forceRange > 0 && maxForce / forceRange > 0.01 && maxForce * 0.2 > x)
            testEnded.store(true);
    }
    return added;
}

bool CAcquisition::GetLiveValues(double &percentElongation, double &elongation, double &time, double &force,
                                 double &stress, double &stressRate)
{
    if (averageReady.load(std::memory_order_acquire) == 0)
        return false;
    const CalibrationSet &cal = calibrationSet;
    const double resE = ChannelValue(cal, seriesData.elongationChannel, &ChannelCalibration::resolution);
    const double resF = ChannelValue(cal, seriesData.forceChannel, &ChannelCalibration::resolution);
    const double f = liveAverage[0].load(relaxed);
    // Same channel choice as the drain.
    const double a = liveAverage[elongationChannelIndex == EncoderChannel ? 2 : 1].load(relaxed);

    elongation = RoundToStep(a, resE);
    percentElongation = RoundToStep(a * 100 / gaugeLength, percentStep);
    time = RoundToStep(elapsedTime.load(relaxed), 0.001);
    force = RoundToStep(f, resF);
    stress = RoundToStep(f * 1000 / crossSection, resF);

    // The first call only takes a baseline. Afterwards the rate is recomputed once more than 1000
    // ms have passed: a 60 MPa rise over 1200 ms gives 50 MPa/s. The unsigned difference stays
    // right when the tick count wraps.
    if (rateFirst != 0) {
        previousTick = tickCount();
        previousStress = stress;
        rateFirst = 0;
    } else if (tickCount() - previousTick > 1000) {
        const std::uint32_t now = tickCount();
        const double elapsedMs = static_cast<double>(now - previousTick);
        stressRate = RoundHalfUp((stress - previousStress) * 1000 / elapsedMs, 1.0);
        previousStress = stress;
        previousTick = now;
        rateReady = 1;
    }
    // Consumes the average, so the next call returns false until ReadBlock publishes another.
    averageReady.store(0);
    return true;
}

} // namespace hk240
