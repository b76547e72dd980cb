#include "charts/chart_column_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace hk240::detail {

#if defined(__x86_64__) || defined(__i386__)
namespace {

const bool HasAvx2 = __builtin_cpu_supports("avx2");

// Each lane keeps its first lowest and first highest, and ties between lanes go to the earlier
// index, so the result is what the one-by-one scan finds.
__attribute__((target("avx2"))) int ScanFours(const double *x, const double *y, int j, int count, double lo,
                                              double hi, ColumnExtremes &e)
{
    if (count - j < 8)
        return j;
    const __m256d vlo = _mm256_set1_pd(lo);
    const __m256d vhi = _mm256_set1_pd(hi);
    __m256d minValue = _mm256_set1_pd(e.low);
    __m256d maxValue = _mm256_set1_pd(e.high);
    __m256i minIndex = _mm256_set1_epi64x(e.lowIndex);
    __m256i maxIndex = _mm256_set1_epi64x(e.highIndex);
    __m256i index = _mm256_setr_epi64x(j, j + 1, j + 2, j + 3);
    const __m256i four = _mm256_set1_epi64x(4);
    const int start = j;
    for (; j + 4 <= count; j += 4) {
        const __m256d xv = _mm256_loadu_pd(x + j);
        const __m256d inside =
            _mm256_and_pd(_mm256_cmp_pd(xv, vlo, _CMP_GE_OQ), _mm256_cmp_pd(xv, vhi, _CMP_LE_OQ));
        if (_mm256_movemask_pd(inside) != 0xF)
            break;
        const __m256d yv = _mm256_loadu_pd(y + j);
        const __m256d lower = _mm256_cmp_pd(yv, minValue, _CMP_LT_OQ);
        const __m256d higher = _mm256_cmp_pd(yv, maxValue, _CMP_GT_OQ);
        minValue = _mm256_blendv_pd(minValue, yv, lower);
        maxValue = _mm256_blendv_pd(maxValue, yv, higher);
        minIndex = _mm256_castpd_si256(
            _mm256_blendv_pd(_mm256_castsi256_pd(minIndex), _mm256_castsi256_pd(index), lower));
        maxIndex = _mm256_castpd_si256(
            _mm256_blendv_pd(_mm256_castsi256_pd(maxIndex), _mm256_castsi256_pd(index), higher));
        index = _mm256_add_epi64(index, four);
    }
    if (j == start)
        return j;
    alignas(32) double lows[4], highs[4];
    alignas(32) long long lowIndices[4], highIndices[4];
    _mm256_store_pd(lows, minValue);
    _mm256_store_pd(highs, maxValue);
    _mm256_store_si256(reinterpret_cast<__m256i *>(lowIndices), minIndex);
    _mm256_store_si256(reinterpret_cast<__m256i *>(highIndices), maxIndex);
    for (int k = 0; k < 4; ++k) {
        if (lows[k] < e.low || (lows[k] == e.low && lowIndices[k] < e.lowIndex)) {
            e.low = lows[k];
            e.lowIndex = lowIndices[k];
        }
        if (highs[k] > e.high || (highs[k] == e.high && highIndices[k] < e.highIndex)) {
            e.high = highs[k];
            e.highIndex = highIndices[k];
        }
    }
    return j;
}

} // namespace

int ScanColumnAvx2(const double *x, const double *y, int j, int count, double lo, double hi,
                   ColumnExtremes &e)
{
    return HasAvx2 ? ScanFours(x, y, j, count, lo, hi, e) : j;
}

bool HasAvx2ColumnScan()
{
    return HasAvx2;
}

#else

int ScanColumnAvx2(const double *, const double *, int j, int, double, double, ColumnExtremes &)
{
    return j;
}

bool HasAvx2ColumnScan()
{
    return false;
}

#endif

} // namespace hk240::detail
