#include "evaluation/chord_deviation.h"

#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HK240_CHORD_X86 1
#else
#define HK240_CHORD_X86 0
#endif

namespace hk240 {

namespace {

#if HK240_CHORD_X86
__attribute__((target("avx512f"))) void AccumulateAvx512(const double *a, const double *f, int from, int to,
                                                         double ai, double fi, const double *rises,
                                                         const double *runs, double *acc)
{
    constexpr int V = ChordLanes / 8;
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
    constexpr int V = ChordLanes / 4;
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

#if defined(__SSE2__)
void AccumulateSse2(const double *a, const double *f, int from, int to, double ai, double fi,
                    const double *rises, const double *runs, double *acc)
{
    constexpr int V = ChordLanes / 2;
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
}
#endif

} // namespace

bool ChordKernelAvailable(ChordKernel kernel)
{
    switch (kernel) {
    case ChordKernel::Plain:
        return true;
#if defined(__SSE2__)
    case ChordKernel::Sse2:
        return true;
#endif
#if HK240_CHORD_X86
    case ChordKernel::Avx:
        return __builtin_cpu_supports("avx");
    case ChordKernel::Avx512:
        return __builtin_cpu_supports("avx512f");
#endif
    default:
        return false;
    }
}

ChordKernel BestChordKernel()
{
    for (const ChordKernel k : {ChordKernel::Avx512, ChordKernel::Avx, ChordKernel::Sse2})
        if (ChordKernelAvailable(k))
            return k;
    return ChordKernel::Plain;
}

void AccumulateChordDeviationsWith(ChordKernel kernel, const double *a, const double *f, int from, int to,
                                   double ai, double fi, const double *rises, const double *runs, double *acc)
{
    switch (kernel) {
#if HK240_CHORD_X86
    case ChordKernel::Avx512:
        AccumulateAvx512(a, f, from, to, ai, fi, rises, runs, acc);
        return;
    case ChordKernel::Avx:
        AccumulateAvx(a, f, from, to, ai, fi, rises, runs, acc);
        return;
#endif
#if defined(__SSE2__)
    case ChordKernel::Sse2:
        AccumulateSse2(a, f, from, to, ai, fi, rises, runs, acc);
        return;
#endif
    default:
        AccumulateChordDeviationsPlain(a, f, from, to, ai, fi, rises, runs, acc);
        return;
    }
}

// Asked on every call: the check reads a word the runtime filled in at start-up.
void AccumulateChordDeviations(const double *a, const double *f, int from, int to, double ai, double fi,
                               const double *rises, const double *runs, double *acc)
{
#if HK240_CHORD_X86
    if (__builtin_cpu_supports("avx512f")) {
        AccumulateAvx512(a, f, from, to, ai, fi, rises, runs, acc);
        return;
    }
    if (__builtin_cpu_supports("avx")) {
        AccumulateAvx(a, f, from, to, ai, fi, rises, runs, acc);
        return;
    }
#endif
#if defined(__SSE2__)
    AccumulateSse2(a, f, from, to, ai, fi, rises, runs, acc);
#else
    AccumulateChordDeviationsPlain(a, f, from, to, ai, fi, rises, runs, acc);
#endif
}

} // namespace hk240
