#pragma once

#include "series/results_table.h"

#include <nlohmann/json.hpp>

#include <string>

namespace hk240 {

// The header and the results table as the series window shows them (UTF-8, decimal comma).
std::string FormatSeriesText(const SeriesData &series);

// Every header and specimen field with the derived values; texts in UTF-8.
nlohmann::ordered_json SeriesToJson(const SeriesData &series, bool withCurves);

// Curve points of one specimen (1-based) or of all (0) with a header line; decimal point.
std::string CurvesToCsv(const SeriesData &series, int specimen);

} // namespace hk240
