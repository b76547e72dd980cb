#include "evaluation/curve_lookup.h"

#include "evaluation/characteristic_points.h"

#include <algorithm>
#include <cmath>

namespace hk240 {

bool InterpolateCurve(std::span<const double> xs, std::span<const double> ys, double x, bool exactZero,
                      double &value)
{
    const int n = static_cast<int>(std::min(xs.size(), ys.size()));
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

double CurveValueOrZero(std::span<const double> xs, std::span<const double> ys, double x)
{
    double v = 0.0;
    return InterpolateCurve(xs, ys, x, false, v) ? v : 0.0;
}

double RoundForceToStep(double force, double step)
{
    return step > 0.0 ? RoundHalfUp(force, step) : force;
}

double RoundForceToStep(const SampleRecord &sample, double force)
{
    return RoundForceToStep(force, sample.forceResolution);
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
    const double v = CurveValueOrZero(CurvePoints(sample, sample.curveA.get()),
                                      CurvePoints(sample, sample.curveF.get()), percentElongation);
    return round ? RoundForceToStep(sample, v) : v;
}

double StressAt(const SampleRecord &sample, double percentElongation, bool round)
{
    const double v = CurveValueOrZero(CurvePoints(sample, sample.curveA.get()),
                                      CurvePoints(sample, sample.curveR.get()), percentElongation);
    return round ? RoundStress(v) : v;
}

bool CurveValueAt(const SampleRecord &sample, double x, bool round, int axis, int quantity, double &value)
{
    const double *xs = AbscissaArray(sample, axis);
    const double *ys = OrdinateArray(sample, quantity);
    if (!xs || !ys)
        return false;
    double v = 0.0;
    if (!InterpolateCurve(CurvePoints(sample, xs), CurvePoints(sample, ys), x, true, v))
        return false;
    if (round)
        v = quantity == Force ? RoundForceToStep(sample, v) : RoundStress(v);
    value = v;
    return true;
}

bool IsWithinCurve(const SampleRecord &sample, double x, int axis)
{
    const double *xs = AbscissaArray(sample, axis);
    const int n = CurveLength(sample);
    return xs && n >= 1 && xs[0] <= x && x <= xs[n - 1];
}

void CurveReader::Attach(const SampleRecord &sample, int axis)
{
    sample_ = &sample;
    axis_ = axis;
    xs_ = AbscissaArray(sample, axis);
    count_ = xs_ ? std::clamp(sample.pointCount, 0, MaxCurvePoints) : 0;
    reach_.assign(static_cast<size_t>(count_), 0.0);
    double highest = count_ > 1 ? xs_[1] : 0.0;
    for (int i = 1; i < count_; ++i) {
        if (xs_[i] > highest)
            highest = xs_[i];
        reach_[static_cast<size_t>(i)] = highest;
    }
}

bool CurveReader::Interpolate(const double *ys, double x, bool exactZero, double &value) const
{
    const int n = count_;
    if (!xs_ || !ys || n <= 0 || !(x >= xs_[0]) || !(x <= xs_[n - 1]))
        return false;
    if (n < 2)
        return false;
    const auto first = std::lower_bound(reach_.begin() + 1, reach_.end(), x);
    if (first == reach_.end())
        return false;
    const int i = static_cast<int>(first - reach_.begin());
    if (exactZero && x == 0.0) {
        value = ys[0];
        return true;
    }
    const double width = xs_[i] - xs_[i - 1];
    value = width != 0.0 ? ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs_[i - 1]) / width : ys[i - 1];
    return true;
}

bool CurveReader::ValueAt(double x, bool round, int quantity, double &value) const
{
    if (!sample_)
        return false;
    double v = 0.0;
    if (!Interpolate(OrdinateArray(*sample_, quantity), x, true, v))
        return false;
    if (round)
        v = quantity == Force ? RoundForceToStep(*sample_, v) : RoundStress(v);
    value = v;
    return true;
}

bool CurveReader::IsWithin(double x) const
{
    return xs_ && count_ >= 1 && xs_[0] <= x && x <= xs_[count_ - 1];
}

double CurveReader::ForceAt(double x, bool round) const
{
    double v = 0.0;
    if (!sample_ || !Interpolate(sample_->curveF.get(), x, false, v))
        return 0.0;
    return round ? RoundForceToStep(*sample_, v) : v;
}

double CurveReader::StressAt(double x, bool round) const
{
    double v = 0.0;
    if (!sample_ || !Interpolate(sample_->curveR.get(), x, false, v))
        return 0.0;
    return round ? RoundStress(v) : v;
}

} // namespace hk240
