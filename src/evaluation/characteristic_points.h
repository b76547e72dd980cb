#pragma once

#include "series/series_data.h"

#include <span>

namespace hk240 {

// Number of curve points the algorithms may read: pointCount clamped to the arrays.
int CurveLength(const SampleRecord &sample);
// The first CurveLength points of one of the specimen's curve arrays (curveA.get() ...); empty for null.
std::span<const double> CurvePoints(const SampleRecord &sample, const double *array);

// The upper yield position, the Ae interval and the modulus interval, all in % elongation.
struct CharacteristicPoints
{
    double yieldPointAt = 0;
    double aeStart = 0;
    double aeEnd = 0;
    double modulusFitStart = 0;
    double modulusFitEnd = 0;
};

// From a curve of elongations a [%] and forces f; all five stay 0 for fewer than 20 points or arrays
// of unequal length.
CharacteristicPoints FindCharacteristicPoints(std::span<const double> a, std::span<const double> f);
// The same on the specimen's curve, stored in its record.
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
