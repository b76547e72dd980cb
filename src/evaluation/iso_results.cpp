#include "evaluation/iso_results.h"

#include "channels/channel_calibration.h"
#include "evaluation/characteristic_points.h"
#include "evaluation/curve_lookup.h"
#include "evaluation/property_evaluation.h"
#include "platform/numbers.h"

namespace hk240 {

namespace {

// A dip or a rebound of the force counts when it is larger than this share of FeH; the standard's
// threshold for the decrease that marks an upper yield point.
constexpr double YieldBand = 0.005;
constexpr double TotalExtensionLevel = 0.5; // % for Rt0,5

int Size(std::span<const double> s)
{
    return static_cast<int>(s.size());
}

struct YieldStretch
{
    int peak = -1;
    int end = -1; // first point after the peak whose force is back at FeH
    double feh = 0;
};

YieldStretch FindYieldStretch(std::span<const double> a, std::span<const double> f, double yieldPointAt)
{
    YieldStretch y;
    const int n = Size(a);
    if (!(yieldPointAt > 0.0) || n < 3 || !InterpolateCurve(a, f, yieldPointAt, false, y.feh))
        return y;
    int p = 0;
    while (p < n && a[p] < yieldPointAt)
        ++p;
    for (int j = p + 1; j < n; ++j) {
        if (f[j] >= y.feh) {
            y.peak = p;
            y.end = j;
            break;
        }
    }
    return y;
}

// The elastic part of an extension at force `force`: R / mE in %, with E in GPa.
double ElasticExtension(double force, const IsoInputs &in)
{
    return force * 1000.0 / in.area / (in.modulusE * 10.0);
}

double Determined(double v)
{
    const double r = RoundToHundredth(v);
    return r > 0.0 ? r : 0.0;
}

} // namespace

double NominalForceRange(int forceChannel)
{
    return IsForceChannel(forceChannel) ? ChannelTable(forceChannel).nominal : 0.0;
}

double LowerYieldForce(std::span<const double> a, std::span<const double> f, double yieldPointAt)
{
    const YieldStretch y = FindYieldStretch(a, f, yieldPointAt);
    if (y.end < 0 || y.end - y.peak < 2)
        return 0.0;
    const double band = YieldBand * y.feh;
    // The first dip: the running minimum until the force rebounds from it.
    int valley = y.peak + 1;
    int rebound = -1;
    for (int j = y.peak + 1; j < y.end; ++j) {
        if (f[j] < f[valley])
            valley = j;
        else if (f[j] >= f[valley] + band) {
            rebound = j;
            break;
        }
    }
    const double first = f[valley] < y.feh ? f[valley] : 0.0;
    if (rebound < 0)
        return first;
    // A second dip after the rebound's top makes the first one the transient, left out.
    int top = rebound;
    bool secondDip = false;
    for (int j = rebound; j < y.end; ++j) {
        if (f[j] > f[top])
            top = j;
        else if (f[j] <= f[top] - band) {
            secondDip = true;
            break;
        }
    }
    if (!secondDip)
        return first;
    double lowest = f[top];
    for (int j = top; j < y.end; ++j)
        lowest = f[j] < lowest ? f[j] : lowest;
    return lowest;
}

int MaximumForcePlateau(std::span<const double> a, std::span<const double> f, int from, double tolerance,
                        double &middle)
{
    const int n = Size(f);
    if (from < 0 || from >= n)
        return -1;
    int m = from;
    for (int i = from + 1; i < n; ++i)
        if (f[i] > f[m])
            m = i;
    const double within = f[m] - tolerance;
    int left = m;
    for (int i = from; i < m && left == m; ++i)
        if (f[i] >= within)
            left = i;
    int right = m;
    for (int i = n - 1; i > m && right == m; --i)
        if (f[i] >= within)
            right = i;
    middle = (a[left] + a[right]) / 2.0;
    // A curve still at its highest force when it ends never showed its maximum.
    return right + 1 < n ? m : -1;
}

bool EndsInBreak(std::span<const double> f, double forceRange)
{
    const int n = Size(f);
    if (n < 2 || !(forceRange > 0.0))
        return false;
    double fm = f[0];
    for (int i = 1; i < n; ++i)
        fm = f[i] > fm ? f[i] : fm;
    return fm / forceRange > 0.01 && fm * 0.2 > f[n - 1];
}

int FracturePoint(std::span<const double> f)
{
    const int n = Size(f);
    double fm = 0;
    for (const double v : f)
        fm = v > fm ? v : fm;
    int q = n - 1;
    while (q > 0 && fm * 0.2 > f[q])
        --q;
    return q;
}

IsoResults EvaluateIsoResults(std::span<const double> a, std::span<const double> f, const IsoInputs &in)
{
    IsoResults r;
    if (a.size() != f.size() || a.size() < 2)
        return r;
    const bool elastic = in.modulusE > 0.0 && in.area > 0.0;
    const double origin = in.elasticLineOrigin > 0.0 ? in.elasticLineOrigin : 0.0;

    r.forceL = RoundForceToStep(LowerYieldForce(a, f, in.yieldPointAt), in.forceStep);
    r.stressL = StrengthOfForce(r.forceL, in.area);

    // Fm counts from where work hardening has carried the force past the upper yield point; a force
    // that never gets back there leaves Fm, and so Agt, undefined.
    const YieldStretch y = FindYieldStretch(a, f, in.yieldPointAt);
    double middle = 0;
    const int m = in.yieldPointAt > 0.0 && y.end < 0
                      ? -1
                      : MaximumForcePlateau(a, f, y.end > 0 ? y.end : 0,
                                            in.forceStep > 0.0 ? in.forceStep : 0.0, middle);
    if (m >= 0 && f[static_cast<size_t>(m)] > 0.0) {
        r.agt = Determined(middle - origin);
        if (r.agt > 0.0 && elastic)
            r.ag = Determined(middle - origin - ElasticExtension(f[static_cast<size_t>(m)], in));
    }

    r.broken = EndsInBreak(f, in.forceRange);
    if (r.broken) {
        const size_t q = static_cast<size_t>(FracturePoint(f));
        r.at = Determined(a[q] - origin);
        if (r.at > 0.0 && elastic)
            r.a = Determined(a[q] - origin - ElasticExtension(f[q], in));
    }

    double ft = 0;
    if (InterpolateCurve(a, f, origin + TotalExtensionLevel, false, ft) && ft > 0.0) {
        r.forceT05 = RoundForceToStep(ft, in.forceStep);
        r.stressT05 = StrengthOfForce(r.forceT05, in.area);
    }
    return r;
}

IsoInputs IsoInputsOf(const SeriesData &series, const SampleRecord &sample)
{
    IsoInputs in;
    in.area = sample.area;
    in.forceStep = sample.forceResolution;
    in.forceRange = NominalForceRange(series.forceChannel);
    in.yieldPointAt = sample.yieldPointAt;
    in.modulusE = sample.modulusE;
    in.elasticLineOrigin = sample.elasticLineOrigin;
    return in;
}

IsoResults IsoResultsOf(const SeriesData &series, const SampleRecord &sample)
{
    return EvaluateIsoResults(CurvePoints(sample, sample.curveA.get()),
                              CurvePoints(sample, sample.curveF.get()), IsoInputsOf(series, sample));
}

} // namespace hk240
