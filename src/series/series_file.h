#pragma once

#include "platform/data_paths.h"
#include "platform/saved_file.h"
#include "series/series_data.h"
#include "series/series_image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// "./<year>/<month>/<heat number>.bin" with every "/" of the heat number turned into "_".
// Characters of the year and month that are not digits become "_", so no date can lead the path
// out of the working directory.
std::string SeriesFileName(std::string_view testDate, std::string_view heatNumber,
                           std::string_view extension = ".bin");
std::string SeriesFileName(const SeriesData &series, std::string_view extension = ".bin");
bool SeriesFileExists(std::string_view testDate, std::string_view heatNumber, const DataPaths &paths = {});

// The file SaveSeries writes: `filePath`, or SeriesFileName when that is empty.
std::string SeriesSavePath(const SeriesData &series);
// A companion file keeps the original, unaltered data of a series: any file whose name holds
// "kopia.bin". Nothing ever writes one, whatever the series in memory says.
bool IsCompanionFile(std::string_view filePath);
bool SavesIntoCompanion(const SeriesData &series);
// Name of a series file without directory and ".bin", as the messages name it.
std::string SeriesFileBaseName(std::string_view filePath);

// Writes the series to SeriesSavePath through a temporary file: a failed save keeps the previous
// file, and a companion file is never written (-1). On success clears isNew, keeps the path written in
// `filePath` (a series stays in the file it was first saved to) and, with `recordInList`, enters the
// path (as stored, relative) in the recent-series list. Paths are taken from `paths`; their listener
// hears of the save and its `change` once the file is in place. 0 or -1.
[[nodiscard]] int SaveSeries(SeriesData &series, bool recordInList, const DataPaths &paths = {},
                             const FileChange &change = {});

// Loads the series file at `path`; on success isNew = 0 and filePath = path. A failed load
// (missing, unreadable, malformed file or a path longer than 256 bytes) leaves `series` as it was.
// `path` is kept as given and opened through `paths`.
[[nodiscard]] int LoadSeries(SeriesData &series, const std::string &path, const DataPaths &paths = {});

// Companion path of a series file: "./2005/03/12_2005.bin" gives "./2005/03/12_2005kopia.bin".
std::string CompanionFilePath(std::string_view filePath);
// Preserves the original series file before recorded data is altered.
enum CopySeriesResult : int {
    SeriesCopied = 0,
    SeriesIsCompanion = -1, // the series is itself a companion
    SeriesCopyFailed = -2,  // the companion exists already with `failIfExists`, or an I/O error
    SeriesHasNoFile = -3,   // the series was never loaded nor saved
};
[[nodiscard]] CopySeriesResult CopySeriesFile(const SeriesData &series, bool failIfExists,
                                              const DataPaths &paths = {});

} // namespace hk240
