#include "evaluation/curve_lookup.h"

#include <cmath>

namespace hk240 {

namespace {

// Steps 1, 2 and 4 of the lookup; false when x is not on the curve.
bool Interpolate(const double *xs, const double *ys, int n, double x, bool exactZero, double &value)
{
    if (n <= 0 || !(x >= xs[0]) || !(x <= xs[n - 1]))
        return false;
    int i = 1;
    while (i < n && !(x <= xs[i]))
        ++i;
    if (i >= n)
        return false;
    if (exactZero && x == 0.0) {
        value = ys[0];
        return true;
    }
    const double width = xs[i] - xs[i - 1];
    // A zero-width segment (two points at one abscissa) gives its first ordinate.
    value = width != 0.0 ? ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / width : ys[i - 1];
    return true;
}

} // namespace

double RoundForceToStep(const SampleRecord &sample, double force)
{
    const double s = sample.forceResolution;
    return s > 0.0 ? RoundHalfUp(force, s) : force;
}

double RoundStress(double stress)
{
    return RoundToTenth(stress);
}

const double *AbscissaArray(const SampleRecord &sample, int axis)
{
    switch (axis) {
    case PercentElongation:
        return sample.curveA.get();
    case Elongation:
        return sample.curveL.get();
    case Time:
        return sample.curveT.get();
    default:
        return nullptr;
    }
}

const double *OrdinateArray(const SampleRecord &sample, int quantity)
{
    switch (quantity) {
    case Force:
        return sample.curveF.get();
    case Stress:
        return sample.curveR.get();
    default:
        return nullptr;
    }
}

double ForceAt(const SampleRecord &sample, double percentElongation, bool round)
{
    double v = 0.0;
    if (!Interpolate(sample.curveA.get(), sample.curveF.get(), sample.pointCount, percentElongation, false,
                     v))
        return 0.0;
    return round ? RoundForceToStep(sample, v) : v;
}

double StressAt(const SampleRecord &sample, double percentElongation, bool round)
{
    double v = 0.0;
    if (!Interpolate(sample.curveA.get(), sample.curveR.get(), sample.pointCount, percentElongation, false,
                     v))
        return 0.0;
    return round ? RoundStress(v) : v;
}

bool CurveValueAt(const SampleRecord &sample, double x, bool round, int axis, int quantity, double &value)
{
    const double *xs = AbscissaArray(sample, axis);
    const double *ys = OrdinateArray(sample, quantity);
    if (!xs || !ys)
        return false;
    double v = 0.0;
    if (!Interpolate(xs, ys, sample.pointCount, x, true, v))
        return false;
    if (round)
        v = quantity == Force ? RoundForceToStep(sample, v) : RoundStress(v);
    value = v;
    return true;
}

bool IsWithinCurve(const SampleRecord &sample, double x, int axis)
{
    const double *xs = AbscissaArray(sample, axis);
    const int n = sample.pointCount;
    return xs && n >= 1 && xs[0] <= x && x <= xs[n - 1];
}

} // namespace hk240
