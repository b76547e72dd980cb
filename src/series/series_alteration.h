#pragma once

#include "platform/data_paths.h"
#include "platform/saved_file.h"
#include "series/series_data.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// Protect the original, alter, save: the one way recorded data of a series loaded from a file is
// changed (axis corrections, a new evaluation saved by the tool). The original file is first kept in
// its companion; only then are the listed specimens altered and the series saved. Whatever fails,
// the series in memory and its file agree afterwards and a companion made by this call is gone again.
enum class SeriesAlteration {
    SavedCompanionMade, // the original kept in a companion made now; the altered series saved
    SavedCompanionKept, // a companion from an earlier alteration keeps the first original; saved
    IsCompanion,        // the series is itself a companion: never altered
    NotFromFile,        // nothing was loaded, so there is no original to keep
    CompanionFailed,    // no companion could be made (and none exists): the original is not protected
    NotAltered,         // the alteration refused itself; nothing changed
    SaveFailed,         // the save failed: file and series as before, a companion made now removed
};

bool IsSaved(SeriesAlteration result);
// For the command line and logs.
const char *SeriesAlterationText(SeriesAlteration result);
// What a window shows (UTF-8), with the series file's name; empty when it shows nothing.
std::string SeriesAlterationMessage(SeriesAlteration result, std::string_view filePath);

// Why SaveSeries failed, as a window says it: a companion file is refused, anything else a write error.
std::string SeriesSaveFailureMessage(const SeriesData &series);

// `alter` changes the specimens listed in `samples` (and nothing else of the series); false when it
// refuses. An exception from `alter` or the save undoes everything, then passes on. The save tells
// `change`, with the fields of the listed specimens that the alteration changed added to it.
SeriesAlteration ProtectAlterSave(SeriesData &series, const std::vector<int> &samples,
                                  const std::function<bool(SeriesData &)> &alter, const DataPaths &paths,
                                  const FileChange &change = {});

} // namespace hk240
