#pragma once

#include "series/results_table.h"

#include <string>

namespace hk240 {

// The header and the results table as the series window shows them (UTF-8, decimal comma).
std::string FormatSeriesText(const SeriesData &series);

// The statistics of every result column over the specimens in the report, one line a column: count,
// mean, standard deviation, coefficient of variation [%], minimum, maximum; "-" where not determined.
std::string FormatStatisticsText(const SeriesData &series);

// Curve points of one specimen (1-based) or of all (0) with a header line; decimal point.
std::string CurvesToCsv(const SeriesData &series, int specimen);

} // namespace hk240
