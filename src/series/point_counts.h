#pragma once

#include <cstddef>
#include <cstdint>

namespace hk240 {

// The counts a series file stores for curve values, over whole blocks of a curve. Each gives for
// every value exactly what the one-value functions give.

// floor(x) as a count; beyond the 32-bit range it saturates, NaN gives 0.
std::int32_t FloorCount(double x);
// floor(value / resolution + 0.5).
std::int32_t ResolutionCount(double value, double resolution);
// Whole milliseconds of a time in seconds, truncated.
std::int32_t MillisecondCount(double seconds);

void ResolutionCounts(const double *values, size_t count, double resolution, std::int32_t *out);
void MillisecondCounts(const double *seconds, size_t count, std::int32_t *out);

// The plain loops the block functions fall back on; kept callable so that tests compare both.
void ResolutionCountsPlain(const double *values, size_t count, double resolution, std::int32_t *out);
void MillisecondCountsPlain(const double *seconds, size_t count, std::int32_t *out);

} // namespace hk240
