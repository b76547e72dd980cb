#pragma once

#include "platform/saved_file.h"
#include "series/series_data.h"

#include <vector>

namespace hk240 {

// The header fields and the specimens' scalar fields (never the curves) that differ between two
// snapshots of a series, each with its value before and after as UTF-8 text. Specimen fields are named
// "specimen N field" (N from 1); a specimen counts up to the larger of the two specimen counts.
std::vector<ChangedField> DiffSeriesFields(const SeriesData &before, const SeriesData &after);
// Adds the scalar fields of specimen `index` (0-based) that differ.
void DiffSampleFields(std::vector<ChangedField> &out, int index, const SampleRecord &before,
                      const SampleRecord &after);

// The action a save of edited series data names: "description edited" when the description is the
// only field changed, else "data edited".
const char *EditActionFor(const std::vector<ChangedField> &fields);

} // namespace hk240
