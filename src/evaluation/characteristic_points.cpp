#include "evaluation/characteristic_points.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// Sums |f[q] - (f[i] + (a[q] - a[i]) * (f[j] - f[i]) / (a[j] - a[i]))| over q = i ... j - 1 for up
// to Lanes chords (ends j) of one start at once. Each term is evaluated as written, product first and
// then the quotient, because chords that tie up to rounding are told apart only by how that expression
// rounds. Every lane adds its terms one by one in the order of q, so each sum is bit for bit the plain
// loop's; the lanes only run side by side. A lane whose partial sum already gives a deviation not below
// `best` is dropped: adding non-negative terms can never lower a rounded sum.
constexpr int Lanes = 16;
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

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx512f"))) void AccumulateAvx512(const double *a, const double *f, int from, int to,
                                                         double ai, double fi, const double *rises,
                                                         const double *runs, double *acc)
{
    constexpr int V = Lanes / 8;
    __m512d vacc[V];
    __m512d vrise[V];
    __m512d vrun[V];
    for (int v = 0; v < V; ++v) {
        vacc[v] = _mm512_loadu_pd(acc + 8 * v);
        vrise[v] = _mm512_loadu_pd(rises + 8 * v);
        vrun[v] = _mm512_loadu_pd(runs + 8 * v);
    }
    const __m512d vfi = _mm512_set1_pd(fi);
    for (int q = from; q < to; ++q) {
        const __m512d da = _mm512_set1_pd(a[q] - ai);
        const __m512d fq = _mm512_set1_pd(f[q]);
        for (int v = 0; v < V; ++v) {
            const __m512d line = _mm512_add_pd(vfi, _mm512_div_pd(_mm512_mul_pd(da, vrise[v]), vrun[v]));
            vacc[v] = _mm512_add_pd(vacc[v], _mm512_abs_pd(_mm512_sub_pd(fq, line)));
        }
    }
    for (int v = 0; v < V; ++v)
        _mm512_storeu_pd(acc + 8 * v, vacc[v]);
}

__attribute__((target("avx"))) void AccumulateAvx(const double *a, const double *f, int from, int to,
                                                  double ai, double fi, const double *rises,
                                                  const double *runs, double *acc)
{
    constexpr int V = Lanes / 4;
    __m256d vacc[V];
    __m256d vrise[V];
    __m256d vrun[V];
    for (int v = 0; v < V; ++v) {
        vacc[v] = _mm256_loadu_pd(acc + 4 * v);
        vrise[v] = _mm256_loadu_pd(rises + 4 * v);
        vrun[v] = _mm256_loadu_pd(runs + 4 * v);
    }
    const __m256d signMask = _mm256_set1_pd(-0.0);
    const __m256d vfi = _mm256_set1_pd(fi);
    for (int q = from; q < to; ++q) {
        const __m256d da = _mm256_set1_pd(a[q] - ai);
        const __m256d fq = _mm256_set1_pd(f[q]);
        for (int v = 0; v < V; ++v) {
            const __m256d line = _mm256_add_pd(vfi, _mm256_div_pd(_mm256_mul_pd(da, vrise[v]), vrun[v]));
            vacc[v] = _mm256_add_pd(vacc[v], _mm256_andnot_pd(signMask, _mm256_sub_pd(fq, line)));
        }
    }
    for (int v = 0; v < V; ++v)
        _mm256_storeu_pd(acc + 4 * v, vacc[v]);
}
#endif

void AccumulatePortable(const double *a, const double *f, int from, int to, double ai, double fi,
                        const double *rises, const double *runs, double *acc)
{
#if defined(__SSE2__)
    constexpr int V = Lanes / 2;
    __m128d vacc[V];
    __m128d vrise[V];
    __m128d vrun[V];
    for (int v = 0; v < V; ++v) {
        vacc[v] = _mm_loadu_pd(acc + 2 * v);
        vrise[v] = _mm_loadu_pd(rises + 2 * v);
        vrun[v] = _mm_loadu_pd(runs + 2 * v);
    }
    const __m128d signMask = _mm_set1_pd(-0.0);
    const __m128d vfi = _mm_set1_pd(fi);
    for (int q = from; q < to; ++q) {
        const __m128d da = _mm_set1_pd(a[q] - ai);
        const __m128d fq = _mm_set1_pd(f[q]);
        for (int v = 0; v < V; ++v) {
            const __m128d line = _mm_add_pd(vfi, _mm_div_pd(_mm_mul_pd(da, vrise[v]), vrun[v]));
            vacc[v] = _mm_add_pd(vacc[v], _mm_andnot_pd(signMask, _mm_sub_pd(fq, line)));
        }
    }
    for (int v = 0; v < V; ++v)
        _mm_storeu_pd(acc + 2 * v, vacc[v]);
#else
    for (int q = from; q < to; ++q) {
        const double da = a[q] - ai;
        const double fq = f[q];
        for (int l = 0; l < Lanes; ++l)
            acc[l] += std::fabs(fq - (fi + da * rises[l] / runs[l]));
    }
#endif
}

void Accumulate(const double *a, const double *f, int from, int to, double ai, double fi, const ChordGroup &g,
                double *acc)
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx512f")) {
        AccumulateAvx512(a, f, from, to, ai, fi, g.rises, g.runs, acc);
        return;
    }
    if (__builtin_cpu_supports("avx")) {
        AccumulateAvx(a, f, from, to, ai, fi, g.rises, g.runs, acc);
        return;
    }
#endif
    AccumulatePortable(a, f, from, to, ai, fi, g.rises, g.runs, acc);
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
            Accumulate(a, f, q, to, a[i], f[i], g, acc);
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

void FindCharacteristicPoints(SampleRecord &sample)
{
    sample.yieldPointAt = 0.0;
    sample.aeStart = 0.0;
    sample.aeEnd = 0.0;
    sample.modulusFitStart = 0.0;
    sample.modulusFitEnd = 0.0;
    const int n = CurveLength(sample);
    if (n < 20)
        return;
    const double *a = sample.curveA.get();
    const double *f = sample.curveF.get();

    int m = 0;
    for (int i = 1; i < n; ++i)
        if (f[i] > f[m])
            m = i;

    const YieldResult yield = SearchYield(a, f, m);
    if (yield.accepted) {
        sample.yieldPointAt = a[yield.peak];
        if ((f[yield.peak] - f[yield.valley]) / f[m] > 0.05) {
            sample.aeStart = a[yield.confirmedValley];
            sample.aeEnd = a[yield.lastValley];
        } else {
            sample.aeStart = a[yield.peak];
            sample.aeEnd = a[yield.end];
        }
        // Below a marked upper yield point the straight stretch is sought relative to its force.
        m = yield.peak;
    }

    const ModulusInterval interval = FindModulusInterval(a, f, m);
    sample.modulusFitStart = a[interval.start] > 0.0 ? a[interval.start] : 0.0;
    sample.modulusFitEnd = a[interval.end];
}

} // namespace hk240
