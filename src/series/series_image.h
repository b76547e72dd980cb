#pragma once

#include "series/series_data.h"

#include <cstddef>
#include <cstdint>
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
// The encoder's largest piece: the header, a specimen block, or this many curve points.
constexpr size_t ChunkPoints = 4096;
constexpr size_t MaxPieceSize = ChunkPoints * PointRecordSize;
// Nothing a reader looks at lies beyond this; longer files only carry ignored trailing bytes.
constexpr size_t MaxFileSize = MaxHeaderSize + MaxSamplesPerSeries * MaxSampleSize;
} // namespace series_image

// Where an image's bytes come from: memory, or a file read through the reader's small window, so a
// load never holds the whole image.
class SeriesImageSource
{
public:
    virtual size_t Size() const = 0;
    // Copies `n` bytes from `offset`; false unless all of them arrived.
    virtual bool ReadAt(size_t offset, std::uint8_t *out, size_t n) = 0;

protected:
    ~SeriesImageSource() = default;
};

// Where an encoded image goes, piece by piece, each formatted straight into the sink's room.
class SeriesImageSink
{
public:
    // Room for the next `size` bytes, at most series_image::MaxPieceSize; nullptr stops the encoding.
    virtual std::uint8_t *Claim(size_t size) = 0;
    // The first `size` bytes of the room claimed last hold the image's next bytes.
    virtual void Produced(size_t size) = 0;

protected:
    ~SeriesImageSink() = default;
};

// False when the series breaks a limit the reader checks: such a file could not be loaded again.
bool IsWritableSeries(const SeriesData &series);
// Emits the version-12 image of a writable series; false when the sink fails.
bool EncodeSeriesImage(const SeriesData &series, SeriesImageSink &sink);
// Checks the image, then stores it: a refused image never touches the series. Only a source that
// changes between the check and the store (a file rewritten meanwhile) can fail the store; the series
// is then emptied rather than left half old, half new. isNew and filePath are not touched. 0 or -1.
[[nodiscard]] int LoadSeriesFromSource(SeriesData &series, SeriesImageSource &source);

// The version-12 file image of the series. False when the series breaks a limit the reader
// checks (such a file could not be loaded again); `out` is then empty.
[[nodiscard]] bool BuildSeriesImage(const SeriesData &series, std::vector<std::uint8_t> &out);

// Takes over a whole series image (versions 10 to 12) only when every check passed; a refused
// image leaves `series` exactly as it was. isNew and filePath are not touched. 0 or -1.
[[nodiscard]] int LoadSeriesImage(SeriesData &series, const std::uint8_t *data, size_t size);

} // namespace hk240
