#pragma once

namespace hk240::detail {

// The lowest and highest y of a column so far, and where each was first met.
struct ColumnExtremes
{
    double low;
    double high;
    long long lowIndex;
    long long highIndex;
};

// Takes the points from `j` on whose x lies in [lo, hi] into the extremes, one by one, and returns
// the first index not taken (a NaN x ends the stretch as well). The reference for the kernel below.
int ScanColumnPlain(const double *x, const double *y, int j, int count, double lo, double hi,
                    ColumnExtremes &e);
// The same four points at a time; stops before the first four holding one outside, so it may
// return early, and returns `j` itself on a processor without AVX2. Followed by the plain loop it
// gives exactly what the plain loop alone gives.
int ScanColumnAvx2(const double *x, const double *y, int j, int count, double lo, double hi,
                   ColumnExtremes &e);
bool HasAvx2ColumnScan();

// The kernel, then the plain loop from where it stopped.
inline int ScanColumn(const double *x, const double *y, int j, int count, double lo, double hi,
                      ColumnExtremes &e)
{
    return ScanColumnPlain(x, y, ScanColumnAvx2(x, y, j, count, lo, hi, e), count, lo, hi, e);
}

} // namespace hk240::detail
