#include "series/point_counts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hk240 {

#if defined(__SSE2__)
namespace {

// Largest magnitude converted here; beyond it (and for NaN) the plain loop decides.
constexpr double BlockLimit = 1073741824.0;

// floor(y) of two values inside the limit, and a mask of the lanes that were inside it.
inline __m128d FloorInside(__m128d y, __m128d &inside)
{
    inside = _mm_and_pd(_mm_cmplt_pd(y, _mm_set1_pd(BlockLimit)), _mm_cmpgt_pd(y, _mm_set1_pd(-BlockLimit)));
    const __m128d z = _mm_and_pd(y, inside);
    const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(z));
    return _mm_sub_pd(truncated, _mm_and_pd(_mm_cmpgt_pd(truncated, z), _mm_set1_pd(1.0)));
}

} // namespace

// Two values a step. A block holding a value near a count boundary or out of range is done again
// by the plain loop, which settles those values exactly.
void ResolutionCounts(const double *values, size_t count, double resolution, std::int32_t *out)
{
    constexpr double Margin = 1e-5;
    const __m128d inverse = _mm_set1_pd(1.0 / resolution);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d low = _mm_set1_pd(Margin);
    const __m128d high = _mm_set1_pd(1.0 - Margin);
    __m128d sound = _mm_castsi128_pd(_mm_set1_epi32(-1));
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m128d y = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(values + i), inverse), half);
        __m128d inside;
        const __m128d floor = FloorInside(y, inside);
        const __m128d fraction = _mm_sub_pd(_mm_and_pd(y, inside), floor);
        sound = _mm_and_pd(
            sound, _mm_and_pd(inside, _mm_and_pd(_mm_cmpgt_pd(fraction, low), _mm_cmplt_pd(fraction, high))));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_cvttpd_epi32(floor));
    }
    if (_mm_movemask_pd(sound) != 3)
        i = 0;
    ResolutionCountsPlain(values + i, count - i, resolution, out + i);
}

void MillisecondCounts(const double *seconds, size_t count, std::int32_t *out)
{
    const __m128d thousand = _mm_set1_pd(1000.0);
    const __m128d allowance = _mm_set1_pd(1e-6);
    __m128d sound = _mm_castsi128_pd(_mm_set1_epi32(-1));
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m128d y = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(seconds + i), thousand), allowance);
        __m128d inside;
        const __m128d floor = FloorInside(y, inside);
        sound = _mm_and_pd(sound, inside);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_cvttpd_epi32(floor));
    }
    if (_mm_movemask_pd(sound) != 3)
        i = 0;
    MillisecondCountsPlain(seconds + i, count - i, out + i);
}

#else

void ResolutionCounts(const double *values, size_t count, double resolution, std::int32_t *out)
{
    ResolutionCountsPlain(values, count, resolution, out);
}

void MillisecondCounts(const double *seconds, size_t count, std::int32_t *out)
{
    MillisecondCountsPlain(seconds, count, out);
}

#endif

} // namespace hk240
