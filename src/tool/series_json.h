#pragma once

#include "series/series_data.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace hk240 {

// Every header and specimen field with the derived values; texts in UTF-8.
nlohmann::ordered_json SeriesToJson(const SeriesData &series, bool withCurves);

// Receives the text in pieces; throws to stop the writing.
using TextSink = std::function<void(const char *data, size_t size)>;

// A double as the export writes it: the shortest digits that read back as the same double, laid out as
// nlohmann's dump lays out a number ("1.0", "0.035", "1e-05", "1e+16", "-0.0"); "null" when not finite.
std::string JsonNumberText(double x);

// The text of SeriesToJson(series, withCurves).dump(2) and a newline, handed on piece by piece as it is
// made, so that a full series with its curves never lies in memory as one document. Every double is
// written as JsonNumberText writes it (nlohmann's own digits are not always the shortest).
void WriteSeriesJson(const SeriesData &series, bool withCurves, const TextSink &sink);

} // namespace hk240
