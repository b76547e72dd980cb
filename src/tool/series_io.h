#pragma once

#include "series/series_data.h"

#include <memory>
#include <string>

namespace hk240 {

// Loads a series file into a new record (about 48 MB, so on the heap). Throws ToolError naming the file.
std::unique_ptr<SeriesData> LoadSeriesOrThrow(const std::string &path);

// The companion file that keeps a series' original data, and whether the series is such a file.
std::string CompanionPath(const SeriesData &series);
bool IsCompanionFile(const SeriesData &series);

} // namespace hk240
