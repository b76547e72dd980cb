#include "tool/recorded_feed.h"

#include <algorithm>

namespace hk240 {

size_t FeedRecordedSamples(CAcquisition &engine, int elongationChannel, int forceChannel,
                           const std::vector<double> &elongation, const std::vector<double> &force)
{
    engine.Reset();
    engine.SetChannels(elongationChannel, forceChannel);
    engine.maxForce = 0;
    engine.elongationAtMaxForce = 0;
    engine.trackMaxForceAlways = false;
    engine.recording.store(true);
    const size_t count = std::min({elongation.size(), force.size(), static_cast<size_t>(MaxTrackPoints)});
    for (size_t i = 0; i < count; ++i) {
        engine.track[0][i] = force[i];
        engine.track[1][i] = elongation[i];
        engine.track[2][i] = elongation[i];
        engine.trackCount.store(static_cast<std::int32_t>(i + 1), std::memory_order_release);
        engine.DrainCurve();
        // The thread publishes whole blocks and the window's tick drains a block before it looks at the
        // break, so a live test keeps the rest of the block in which the break shows.
        const bool blockEnd = (i + 1) % SamplesPerBlock == 0;
        if (blockEnd && engine.testEnded.load() && engine.curveCount >= 20) {
            engine.recording.store(false);
            return i + 1;
        }
    }
    engine.recording.store(false);
    return count;
}

} // namespace hk240
