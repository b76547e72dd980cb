#pragma once

#include "platform/numbers.h"
#include "series/series_data.h"

namespace hk240 {

// Reading force or stress off a specimen's curve. The abscissa is assumed to grow along the curve;
// the arrays are scanned from the start on every call and the first segment that reaches x is used.

// F over A; 0 outside the curve. `round` rounds to the specimen's force step.
double ForceAt(const SampleRecord &sample, double percentElongation, bool round);
// R over A; 0 outside the curve. `round` rounds to 0.1 MPa.
double StressAt(const SampleRecord &sample, double percentElongation, bool round);
// F or R over A, L or t. False (and `value` untouched) for an unknown quantity, an empty curve, x
// outside the curve, or a curve of one point. At x exactly 0 the first ordinate is returned as is.
bool CurveValueAt(const SampleRecord &sample, double x, bool round, int axis, int quantity, double &value);
// The curve has points and first <= x <= last of the chosen abscissa.
bool IsWithinCurve(const SampleRecord &sample, double x, int axis);

// floor(v / step + 0.5) * step with the specimen's force step; a step that is not positive leaves v.
double RoundForceToStep(const SampleRecord &sample, double force);
// RoundToTenth (platform/numbers.h)
double RoundStress(double stress);

// The abscissa and ordinate arrays a quantity reads, or null for a value outside the enumerations.
const double *AbscissaArray(const SampleRecord &sample, int axis);
const double *OrdinateArray(const SampleRecord &sample, int quantity);

} // namespace hk240
