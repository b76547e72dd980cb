#pragma once

#include "acquisition/acquisition.h"

#include <cstddef>
#include <vector>

namespace hk240 {

// Plays samples taken every 5 ms through the engine's recording and curve drain, as the sampling
// thread and the test run window's timer would, but without the thread: the same track limit, rounding,
// grouping, maximum and break rules. Recording stops at the end of the first 20-sample block after which
// the break shows and the curve has the 20 points a test needs (the window then ends the elongation
// measurement). Returns the number of samples recorded.
size_t FeedRecordedSamples(CAcquisition &engine, int elongationChannel, int forceChannel,
                           const std::vector<double> &elongation, const std::vector<double> &force);

} // namespace hk240
