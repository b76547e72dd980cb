#pragma once

#include "platform/data_paths.h"
#include "platform/saved_file.h"
#include "series/series_data.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// Byte layout of a series file (written as version 12, read in versions 10, 11 and 12).
namespace series_image {
constexpr char Magic10[] = "HK10";
constexpr char Magic11[] = "HK11";
constexpr char Magic12[] = "HK12";
constexpr size_t MagicSize = 4;
constexpr size_t PointRecordSize = 20; // five int32: A, L, t [ms], F, R
constexpr size_t MaxHeatNumber = text_limits::HeatNumber;
constexpr size_t MaxTestNumber = text_limits::TestNumber;
constexpr size_t MaxTestDate = text_limits::TestDate;
constexpr size_t MaxCharacteristic = text_limits::Characteristic;
constexpr size_t MaxMaterial = text_limits::Material;
constexpr size_t MaxRemarks = text_limits::Remarks;
constexpr size_t MaxTestedBy = text_limits::TestedBy;
constexpr size_t MaxDescription = text_limits::Description;
constexpr size_t MaxDesignation = text_limits::Designation;
// The format's text lengths: a change of a record buffer must not change the files.
static_assert(MaxHeatNumber == 20 && MaxTestNumber == 40 && MaxTestDate == 12 && MaxCharacteristic == 60 &&
              MaxMaterial == 40 && MaxRemarks == 40 && MaxTestedBy == 40 && MaxDescription == 1024 &&
              MaxDesignation == 10);
constexpr size_t MaxHeaderSize = MagicSize + (1 + MaxHeatNumber) + (1 + MaxTestNumber) + (1 + MaxTestDate) +
                                 (1 + MaxCharacteristic) + 4 + (1 + MaxMaterial) + 2 * (1 + MaxRemarks) +
                                 (1 + MaxTestedBy) + (4 + MaxDescription) + 2 * 8 + 6 * 4 + 2 * 8 + 4;
constexpr size_t SampleDoubles = 21; // dimension1 ... forceResolution
constexpr size_t MaxSampleSize =
    (1 + MaxDesignation) + SampleDoubles * 8 + 4 + 1 + 10 + PointRecordSize * (MaxCurvePoints - 1);
// Nothing a reader looks at lies beyond this; longer files only carry ignored trailing bytes.
constexpr size_t MaxFileSize = MaxHeaderSize + MaxSamplesPerSeries * MaxSampleSize;
} // namespace series_image

// "./<year>/<month>/<heat number>.bin" with every "/" of the heat number turned into "_".
// Characters of the year and month that are not digits become "_", so no date can lead the path
// out of the working directory.
std::string SeriesFileName(std::string_view testDate, std::string_view heatNumber,
                           std::string_view extension = ".bin");
std::string SeriesFileName(const SeriesData &series, std::string_view extension = ".bin");
bool SeriesFileExists(std::string_view testDate, std::string_view heatNumber, const DataPaths &paths = {});

// The version-12 file image of the series. False when the series breaks a limit the reader
// checks (such a file could not be loaded again); `out` is then empty.
[[nodiscard]] bool BuildSeriesImage(const SeriesData &series, std::vector<std::uint8_t> &out);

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

// Takes over a whole series image (versions 10 to 12) only when every check passed; a refused
// image leaves `series` exactly as it was. isNew and filePath are not touched. 0 or -1.
[[nodiscard]] int LoadSeriesImage(SeriesData &series, const std::uint8_t *data, size_t size);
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
