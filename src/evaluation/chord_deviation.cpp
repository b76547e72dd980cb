#include "evaluation/chord_deviation.h"

#include <cmath>

namespace hk240 {

void AccumulateChordDeviationsPlain(const double *a, const double *f, int from, int to, double ai, double fi,
                                    const double *rises, const double *runs, double *acc)
{
    for (int q = from; q < to; ++q) {
        const double da = a[q] - ai;
        const double fq = f[q];
        for (int l = 0; l < ChordLanes; ++l)
            acc[l] += std::fabs(fq - (fi + da * rises[l] / runs[l]));
    }
}

} // namespace hk240
