#pragma once

#include "series/series_data.h"

namespace hk240 {

// Number of curve points the algorithms may read: pointCount clamped to the arrays.
int CurveLength(const SampleRecord &sample);

// Sets the upper yield position, the Ae interval and the modulus interval of the specimen from its
// curve; all five stay 0 for fewer than 20 points.
void FindCharacteristicPoints(SampleRecord &sample);

// Indices of the straight stretch below point m from which the modulus is taken.
struct ModulusInterval
{
    int start = 0;
    int end = 0;
};
// The search over starts and ends stepped by max(1, m / 500): the chord with the smallest mean
// absolute deviation of all points between, relative to F[m]; (0, m) when none qualifies.
ModulusInterval FindModulusInterval(const double *a, const double *f, int m);

} // namespace hk240
