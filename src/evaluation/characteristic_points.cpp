#include "evaluation/characteristic_points.h"

#include "evaluation/chord_deviation.h"

#include <algorithm>
#include <vector>

namespace hk240 {

namespace {

constexpr int MaxYieldStack = 32;

struct YieldEntry
{
    int peak = 0;
    int valley = 0;
    int confirmed = 0; // 0: the valley is not confirmed yet
};

struct YieldResult
{
    bool accepted = false;
    int peak = 0;
    int valley = 0;
    int end = 0;
    int confirmedValley = 0;
    int lastValley = 0;
};

YieldResult SearchYield(const double *a, const double *f, int m)
{
    const double fmax = f[m];
    YieldEntry stack[MaxYieldStack];
    int depth = 0;
    int lastConfirmed = 0;
    YieldResult best;
    for (int j = 1; j < m; ++j) {
        const double dPrev = f[j] - f[j - 1];
        const double dNext = f[j + 1] - f[j];
        for (int t = depth - 1; t >= 0 && f[j] < f[stack[t].valley]; --t)
            stack[t].valley = j;
        if (depth > 0) {
            YieldEntry &top = stack[depth - 1];
            if (f[top.valley] < f[top.peak] && f[top.valley] < f[j] && top.confirmed == 0) {
                top.confirmed = top.valley;
                lastConfirmed = top.valley;
            }
        }
        while (depth > 0 && f[j] >= f[stack[depth - 1].peak]) {
            const YieldEntry e = stack[--depth];
            const double length = a[j - 1] - a[e.peak];
            const double drop = (f[e.peak] - f[e.valley]) / fmax;
            const double bestLength = a[best.end] - a[best.peak];
            const double bestDrop = (f[best.peak] - f[best.valley]) / fmax;
            if ((length > bestLength && (bestDrop < 0.05 || drop > 0.05)) ||
                (bestDrop < 0.05 && drop > 0.05)) {
                best.peak = e.peak;
                best.valley = e.valley;
                best.end = j - 1;
                best.confirmedValley = e.confirmed;
                best.lastValley = lastConfirmed;
            }
        }
        if ((depth == 0 || stack[depth - 1].confirmed != 0) && f[j] > f[lastConfirmed] &&
            dPrev * dNext <= 0 && depth < MaxYieldStack)
            stack[depth++] = YieldEntry{j, j, 0};
    }
    // A plateau counts only when it is longer than 5 % of the elongation at the maximum.
    if (a[m] != 0.0 && (a[best.end] - a[best.peak]) / a[m] > 0.05)
        best.accepted = true;
    return best;
}

// The sums of a group of chords (ends j) of one start; the kernel adds the terms of each lane in the
// order of q, as the plain loop does. A lane whose partial sum already gives a deviation not below
// `best` is dropped: adding non-negative terms can never lower a rounded sum.
constexpr int Lanes = ChordLanes;
constexpr int CheckInterval = 4096;

struct ChordGroup
{
    int count = 0;
    int ends[Lanes] = {};
    double rises[Lanes] = {}; // f[j] - f[i]
    double runs[Lanes] = {};  // a[j] - a[i]
    double sums[Lanes] = {};
    bool alive[Lanes] = {};
};

double Deviation(double sum, int i, int j, double fm)
{
    return sum / (j - i) / fm;
}

// Drops the lanes from `first` on whose partial sums already rule them out; false when none is left.
bool DropHopeless(ChordGroup &g, const double *acc, int first, int i, double fm, double best)
{
    bool any = false;
    for (int l = first; l < g.count; ++l) {
        if (g.alive[l] && fm > 0.0 && Deviation(acc[l], i, g.ends[l], fm) >= best)
            g.alive[l] = false;
        any = any || g.alive[l];
    }
    return any;
}

void SumGroup(const double *a, const double *f, int i, double fm, double best, ChordGroup &g)
{
    double acc[Lanes] = {};
    int q = i;
    for (int lane = 0; lane < g.count; ++lane) {
        while (q < g.ends[lane]) {
            const int to = std::min(g.ends[lane], q + CheckInterval);
            AccumulateChordDeviations(a, f, q, to, a[i], f[i], g.rises, g.runs, acc);
            q = to;
            if (q < g.ends[lane] && !DropHopeless(g, acc, lane, i, fm, best))
                return;
        }
        if (g.alive[lane])
            g.sums[lane] = acc[lane];
        if (!DropHopeless(g, acc, lane + 1, i, fm, best))
            return;
    }
}

} // namespace

int CurveLength(const SampleRecord &sample)
{
    return std::clamp(sample.pointCount, 0, MaxCurvePoints);
}

std::span<const double> CurvePoints(const SampleRecord &sample, const double *array)
{
    return array ? std::span<const double>(array, static_cast<size_t>(CurveLength(sample)))
                 : std::span<const double>();
}

ModulusInterval FindModulusInterval(const double *a, const double *f, int m)
{
    ModulusInterval best{0, m};
    if (m <= 0)
        return best;
    const int k = std::max(1, m / 500);
    const double fm = f[m];
    double bestDeviation = 1.0;

    int i = 0;
    while (i < m && !(f[i] >= 0.05 * fm))
        i += k;
    std::vector<int> ends;
    for (; i < m; i += k) {
        if (f[i] >= 0.25 * fm)
            break;
        int j = i;
        while (j < m && !(f[j] - f[i] >= 0.33 * fm))
            j += k;
        ends.clear();
        for (; j < m && f[j] < 0.95 * fm; j += k)
            ends.push_back(j);
        // Chords are judged in the order of their ends, as one at a time would.
        for (size_t first = 0; first < ends.size(); first += Lanes) {
            ChordGroup g;
            std::fill(std::begin(g.runs), std::end(g.runs), 1.0);
            g.count = static_cast<int>(std::min<size_t>(Lanes, ends.size() - first));
            for (int l = 0; l < g.count; ++l) {
                const int end = ends[first + l];
                g.ends[l] = end;
                // A chord of zero width has no slope and is never the straightest.
                g.alive[l] = a[end] != a[i];
                g.rises[l] = f[end] - f[i];
                g.runs[l] = g.alive[l] ? a[end] - a[i] : 1.0;
            }
            SumGroup(a, f, i, fm, bestDeviation, g);
            for (int l = 0; l < g.count; ++l) {
                if (!g.alive[l])
                    continue;
                const double dev = Deviation(g.sums[l], i, g.ends[l], fm);
                if (dev < bestDeviation) {
                    bestDeviation = dev;
                    best = ModulusInterval{i, g.ends[l]};
                }
            }
        }
    }
    return best;
}

CharacteristicPoints FindCharacteristicPoints(std::span<const double> as, std::span<const double> fs)
{
    CharacteristicPoints r;
    if (as.size() != fs.size() || as.size() < 20)
        return r;
    const int n = static_cast<int>(as.size());
    const double *a = as.data();
    const double *f = fs.data();

    int m = 0;
    for (int i = 1; i < n; ++i)
        if (f[i] > f[m])
            m = i;

    const YieldResult yield = SearchYield(a, f, m);
    if (yield.accepted) {
        r.yieldPointAt = a[yield.peak];
        if ((f[yield.peak] - f[yield.valley]) / f[m] > 0.05) {
            r.aeStart = a[yield.confirmedValley];
            r.aeEnd = a[yield.lastValley];
        } else {
            r.aeStart = a[yield.peak];
            r.aeEnd = a[yield.end];
        }
        // Below a marked upper yield point the straight stretch is sought relative to its force.
        m = yield.peak;
    }

    const ModulusInterval interval = FindModulusInterval(a, f, m);
    r.modulusFitStart = a[interval.start] > 0.0 ? a[interval.start] : 0.0;
    r.modulusFitEnd = a[interval.end];
    return r;
}

void FindCharacteristicPoints(SampleRecord &sample)
{
    const CharacteristicPoints r = FindCharacteristicPoints(CurvePoints(sample, sample.curveA.get()),
                                                            CurvePoints(sample, sample.curveF.get()));
    sample.yieldPointAt = r.yieldPointAt;
    sample.aeStart = r.aeStart;
    sample.aeEnd = r.aeEnd;
    sample.modulusFitStart = r.modulusFitStart;
    sample.modulusFitEnd = r.modulusFitEnd;
}

} // namespace hk240
