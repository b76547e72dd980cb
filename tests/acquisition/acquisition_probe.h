#pragma once

#include "acquisition/acquisition.h"

namespace hk240 {

// White-box access for the engine's own tests and benchmarks: the rings, averages and flags that no
// caller of the engine reads.
struct AcquisitionProbe
{
    explicit AcquisitionProbe(CAcquisition &engine)
        : current(engine.current), rawRing(engine.rawRing), ringIndex(engine.ringIndex),
          averageReady(engine.averageReady), liveAverage(engine.liveAverage), elapsedTime(engine.elapsedTime),
          keepRunning(engine.keepRunning), started(engine.started), trackCount(engine.trackCount),
          track(engine.track), drainIndex(engine.drainIndex), curveCount(engine.curveCount),
          groupSize(engine.groupSize), rateReady(engine.rateReady)
    {
    }

    std::atomic<double> (&current)[3];
    std::atomic<double> (&rawRing)[3][SamplesPerBlock];
    std::atomic<std::int32_t> &ringIndex;
    std::atomic<std::int32_t> &averageReady;
    std::atomic<double> (&liveAverage)[3];
    std::atomic<double> &elapsedTime;
    std::atomic<std::int32_t> &keepRunning;
    std::atomic<bool> &started;
    std::atomic<std::int32_t> &trackCount;
    double *(&track)[3];
    std::int32_t &drainIndex;
    std::int32_t &curveCount;
    std::int32_t &groupSize;
    std::int32_t &rateReady;
};

} // namespace hk240
