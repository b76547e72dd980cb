#include "evaluation/property_evaluation.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/curve_lookup.h"

#include <cmath>

namespace hk240 {

namespace {

constexpr int LevelCount = 4;
constexpr double OffsetLevels[LevelCount] = {0.02, 0.05, 0.2, 1.0};

// The break: the elongation just before the steepest drop found scanning back from the end, moved
// only while it lies beyond the Fm position.
double BreakElongation(const double *a, const double *f, int n, double fmPosition)
{
    double d = f[n - 1] - f[n - 2];
    if (d > 0.0)
        d = -0.001;
    double xb = a[n - 1];
    for (int q = n - 1; q >= 1; --q) {
        const double delta = f[q] - f[q - 1];
        if (1.1 * d > delta && d < 0.0 && xb > fmPosition) {
            d = delta;
            xb = a[q - 1];
        }
    }
    return xb;
}

} // namespace

double StrengthOfForce(double force, double area)
{
    return area > 0.0 ? RoundToTenth(force * 1000.0 / area) : 0.0;
}

PropertyResults EvaluateProperties(std::span<const double> as, std::span<const double> fs,
                                   const PropertyInputs &in)
{
    PropertyResults r;
    const double e1 = in.modulusFitStart;
    const double e2 = in.modulusFitEnd;
    if ((e2 - 0.0001 < e1 && e1 < e2 + 0.0001) || e2 == 0.0 || as.size() != fs.size())
        return r;

    const double s0 = in.area;
    const double step = in.forceStep;
    const double f1 = CurveValueOrZero(as, fs, e1);
    const double f2 = CurveValueOrZero(as, fs, e2);
    if (s0 > 0.0)
        r.modulusE = (f2 / s0 - f1 / s0) / (e2 - e1) * 100.0;

    const double ke = (f2 - f1) / (e2 - e1);
    const double b = f1 - ke * e1;
    auto line = [&](double x) { return ke * x + b; };

    const int n = static_cast<int>(as.size());
    const double *a = as.data();
    const double *f = fs.data();

    int i0 = n - 1;
    for (int i = 0; i + 1 < n; ++i) {
        if (a[i + 1] >= e2) {
            i0 = i;
            break;
        }
    }

    double proof[LevelCount] = {};
    for (int j = i0 + 1; j < n; ++j) {
        const double dPrev = line(a[j - 1]) - f[j - 1];
        const double dj = line(a[j]) - f[j];
        const double width = a[j] - a[j - 1];
        const double g = width != 0.0 ? (f[j] - f[j - 1]) / width : 0.0;
        const double h = f[j - 1] - g * a[j - 1];
        bool reachedOnePercent = false;
        for (int level = 0; level < LevelCount; ++level) {
            const double c = ke * OffsetLevels[level];
            // A point lying exactly on the offset line is where the curve meets it. It is taken by the
            // segment it ends, so the segment starting there does not count it again.
            const bool hitsEnd = dj - c == 0.0;
            if (!hitsEnd && !((dPrev - c) * (dj - c) < 0.0))
                continue;
            if (hitsEnd) {
                proof[level] = RoundForceToStep(f[j], step);
            } else {
                // A vertical segment, or one parallel to the elastic line, is crossed at its first point.
                const double x = width != 0.0 && ke != g ? (h - b + c) / (ke - g) : a[j - 1];
                proof[level] = RoundForceToStep(RoundForceToStep(CurveValueOrZero(as, fs, x), step), step);
            }
            if (level == LevelCount - 1)
                reachedOnePercent = true;
        }
        if (reachedOnePercent)
            break;
    }
    r.forceP005 = proof[1];
    r.forceP02 = proof[2];
    r.forceP1 = proof[3];
    r.stressP005 = StrengthOfForce(proof[1], s0);
    r.stressP02 = StrengthOfForce(proof[2], s0);
    r.stressP1 = StrengthOfForce(proof[3], s0);

    // Without a slope the elastic line never reaches zero force: no foot, so no Ax and no offset.
    const double foot = ke != 0.0 ? -b / ke : 0.0;
    const double p002 = proof[0];
    if (p002 > 0.0 && n >= 2) {
        double xs = a[n - 1];
        bool found = true;
        if (f[0] > p002) {
            xs = foot;
            found = ke != 0.0;
        } else {
            for (int q = 1; q < n; ++q) {
                if (f[q] > p002) {
                    xs = a[q - 1];
                    break;
                }
            }
        }
        const double ax = BreakElongation(a, f, n, in.elongationAtFm) - xs;
        if (found && ax > 0.0)
            r.elongationAx = ax;
    }
    r.elasticLineOrigin = foot > 0.0 ? foot : 0.0;
    return r;
}

PropertyInputs PropertyInputsOf(const SampleRecord &sample)
{
    PropertyInputs in;
    in.area = sample.area;
    in.forceStep = sample.forceResolution;
    in.modulusFitStart = sample.modulusFitStart;
    in.modulusFitEnd = sample.modulusFitEnd;
    in.elongationAtFm = sample.elongationAtFm;
    return in;
}

void EvaluateProperties(SampleRecord &sample)
{
    const PropertyResults r =
        EvaluateProperties(CurvePoints(sample, sample.curveA.get()), CurvePoints(sample, sample.curveF.get()),
                           PropertyInputsOf(sample));
    sample.modulusE = r.modulusE;
    sample.elasticLineOrigin = r.elasticLineOrigin;
    sample.elongationAx = r.elongationAx;
    sample.forceP005 = r.forceP005;
    sample.forceP02 = r.forceP02;
    sample.forceP1 = r.forceP1;
    sample.stressP005 = r.stressP005;
    sample.stressP02 = r.stressP02;
    sample.stressP1 = r.stressP1;
}

} // namespace hk240
