#pragma once

#include "series/series_data.h"

#include <array>
#include <span>

namespace hk240 {

// Statistics of the series' results over the specimens marked for the report ("w protokole").

// The result columns: those of the series window (from Ax to Rp1) and the ISO 6892-1 results.
enum StatisticsColumn : int {
    AxStatistics = 0,
    FmStatistics,
    Fp005Statistics,
    Fp02Statistics,
    Fp1Statistics,
    ModulusStatistics,
    RmStatistics,
    Rp005Statistics,
    Rp02Statistics,
    Rp1Statistics,
    ReLStatistics,
    AgtStatistics,
    AgStatistics,
    AtStatistics,
    AStatistics,
    Rt05Statistics,
    StatisticsColumnCount
};

struct StatisticsHeading
{
    const char *title; // "ReL", "Agt", ... as in the results table
    const char *unit;  // "kN", "MPa", "GPa", "%"
};
StatisticsHeading StatisticsColumnHeading(int column);

// Values that are not determined (0) and not finite are left out. The mean, minimum and maximum need
// one value, the standard deviation (sample, n - 1) and the coefficient of variation two; the
// variation also needs a mean that is not 0.
struct ColumnStatistics
{
    int count = 0;
    double mean = 0;
    double minimum = 0;
    double maximum = 0;
    bool hasDeviation = false;
    double deviation = 0;
    bool hasVariation = false;
    double variation = 0; // %
};
ColumnStatistics ComputeStatistics(std::span<const double> values);

// A specimen's value of each column, as its cell shows it (rounded alike); 0 = not determined.
std::array<double, StatisticsColumnCount> StatisticsValues(const SeriesData &series,
                                                           const SampleRecord &sample);

using StatisticsValueRow = std::array<double, StatisticsColumnCount>;
using SeriesStatistics = std::array<ColumnStatistics, StatisticsColumnCount>;
// Each column over the rows given.
SeriesStatistics StatisticsOfRows(std::span<const StatisticsValueRow> rows);
SeriesStatistics ComputeSeriesStatistics(const SeriesData &series);

} // namespace hk240
