#include "charts/chart_column_scan.h"

namespace hk240::detail {

int ScanColumnPlain(const double *x, const double *y, int j, int count, double lo, double hi,
                    ColumnExtremes &e)
{
    for (; j < count; ++j) {
        const double xj = x[j];
        if (!(xj >= lo && xj <= hi))
            break;
        const double yj = y[j];
        if (yj < e.low) {
            e.low = yj;
            e.lowIndex = j;
        }
        if (yj > e.high) {
            e.high = yj;
            e.highIndex = j;
        }
    }
    return j;
}

} // namespace hk240::detail
