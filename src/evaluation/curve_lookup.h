#pragma once

#include "platform/numbers.h"
#include "series/series_data.h"

#include <span>
#include <vector>

namespace hk240 {

// Reading force or stress off a specimen's curve. The abscissa is assumed to grow along the curve;
// the arrays are scanned from the start on every call and the first segment that reaches x is used.

// The lookup over arrays: the ordinate at x on the first segment of xs that reaches it; false (and
// `value` untouched) for x outside the curve and for fewer than two points. `exactZero`: at x exactly 0
// the first ordinate as is. A zero-width segment gives its first ordinate.
bool InterpolateCurve(std::span<const double> xs, std::span<const double> ys, double x, bool exactZero,
                      double &value);
// The same, 0 outside the curve.
double CurveValueOrZero(std::span<const double> xs, std::span<const double> ys, double x);

// F over A; 0 outside the curve. `round` rounds to the specimen's force step.
double ForceAt(const SampleRecord &sample, double percentElongation, bool round);
// R over A; 0 outside the curve. `round` rounds to 0.1 MPa.
double StressAt(const SampleRecord &sample, double percentElongation, bool round);
// F or R over A, L or t. False (and `value` untouched) for an unknown quantity, an empty curve, x
// outside the curve, or a curve of one point. At x exactly 0 the first ordinate is returned as is.
bool CurveValueAt(const SampleRecord &sample, double x, bool round, int axis, int quantity, double &value);
// The curve has points and first <= x <= last of the chosen abscissa.
bool IsWithinCurve(const SampleRecord &sample, double x, int axis);

// floor(v / step + 0.5) * step; a step that is not positive leaves v.
double RoundForceToStep(double force, double step);
// The same with the specimen's force step.
double RoundForceToStep(const SampleRecord &sample, double force);
// RoundToTenth (platform/numbers.h)
double RoundStress(double stress);

// The abscissa and ordinate arrays a quantity reads, or null for a value outside the enumerations.
const double *AbscissaArray(const SampleRecord &sample, int axis);
const double *OrdinateArray(const SampleRecord &sample, int quantity);

// The lookups of one abscissa array without the scan from the start: the running maximum of
// X[1..i] grows, and the first i with x <= X[i] is the first with x <= max(X[1..i]), so a bisection
// on it finds the very segment the linear scan finds, for any curve. Charts keep one per curve and
// quantity and ask it on every cursor move; rebuild after the arrays change.
class CurveReader
{
public:
    CurveReader() = default;
    CurveReader(const SampleRecord &sample, int axis) { Attach(sample, axis); }
    void Attach(const SampleRecord &sample, int axis);

    // The same results as CurveValueAt and IsWithinCurve on the attached abscissa.
    bool ValueAt(double x, bool round, int quantity, double &value) const;
    bool IsWithin(double x) const;
    // ForceAt and StressAt, valid when attached to PercentElongation.
    double ForceAt(double x, bool round) const;
    double StressAt(double x, bool round) const;
    const SampleRecord *Sample() const { return sample_; }
    int Axis() const { return axis_; }

private:
    bool Interpolate(const double *ys, double x, bool exactZero, double &value) const;

    const SampleRecord *sample_ = nullptr;
    const double *xs_ = nullptr;
    int axis_ = -1;
    int count_ = 0;
    std::vector<double> reach_; // reach_[i] = max(X[1..i])
};

} // namespace hk240
