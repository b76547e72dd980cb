#include "series/point_counts.h"

#include <climits>
#include <cmath>

namespace hk240 {

// Inside the range truncation and one step down is an exact floor that needs no library call per
// value; outside it the conversion would be undefined.
std::int32_t FloorCount(double x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483647.0)
        return INT32_MAX;
    if (x <= -2147483648.0)
        return INT32_MIN;
    auto count = static_cast<std::int64_t>(x);
    if (static_cast<double>(count) > x)
        --count;
    return static_cast<std::int32_t>(count);
}

std::int32_t ResolutionCount(double value, double resolution)
{
    return FloorCount(value / resolution + 0.5);
}

// The small allowance keeps a time that is a whole number of milliseconds (0.029 s is
// 28.999999999999996 ms in binary) from losing one on every save.
std::int32_t MillisecondCount(double seconds)
{
    return FloorCount(seconds * 1000.0 + 1e-6);
}

// A whole series holds millions of values, so the reciprocal is used; a result within a few ulps of
// a count boundary is recomputed with the division, which keeps every count exactly that of the
// formula. Below 2^30 the reciprocal is off by far less than the margin.
void ResolutionCountsPlain(const double *values, size_t count, double resolution, std::int32_t *out)
{
    constexpr double Margin = 1e-5;
    const double inverse = 1.0 / resolution;
    for (size_t i = 0; i < count; ++i) {
        const double y = values[i] * inverse + 0.5;
        if (std::fabs(y) < 1073741824.0) { // false for NaN as well
            auto c = static_cast<std::int64_t>(y);
            if (static_cast<double>(c) > y)
                --c;
            const double fraction = y - static_cast<double>(c);
            if (fraction > Margin && fraction < 1.0 - Margin) {
                out[i] = static_cast<std::int32_t>(c);
                continue;
            }
        }
        out[i] = ResolutionCount(values[i], resolution);
    }
}

void MillisecondCountsPlain(const double *seconds, size_t count, std::int32_t *out)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = MillisecondCount(seconds[i]);
}

} // namespace hk240
