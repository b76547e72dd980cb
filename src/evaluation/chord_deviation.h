#pragma once

namespace hk240 {

// The inner sums of the modulus search: for up to ChordLanes chords of one start (ai, fi), each with
// its rise f[j] - fi and run a[j] - ai, adds |f[q] - (fi + (a[q] - ai) * rise / run)| for
// q = from ... to - 1 to acc[lane]. Every term is evaluated as written, product first and then the
// quotient, because chords that tie up to rounding are told apart only by how that expression rounds;
// and every lane adds its terms one by one in the order of q, so each sum is bit for bit
// that of the plain loop; the vector kernels only run the lanes side by side.
constexpr int ChordLanes = 16;

enum class ChordKernel { Plain, Sse2, Avx, Avx512 };

// The fastest kernel this processor runs, and whether it runs a given one.
ChordKernel BestChordKernel();
bool ChordKernelAvailable(ChordKernel kernel);

void AccumulateChordDeviations(const double *a, const double *f, int from, int to, double ai, double fi,
                               const double *rises, const double *runs, double *acc);
// One kernel by name, for tests that compare them; it must be available.
void AccumulateChordDeviationsWith(ChordKernel kernel, const double *a, const double *f, int from, int to,
                                   double ai, double fi, const double *rises, const double *runs,
                                   double *acc);
void AccumulateChordDeviationsPlain(const double *a, const double *f, int from, int to, double ai, double fi,
                                    const double *rises, const double *runs, double *acc);

} // namespace hk240
