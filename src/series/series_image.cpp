/*
 * Translates between a SeriesData in memory and the binary series image, in both directions.
 * Loading runs in two passes: ReadImage walks every field through ImageReader's window, checks
 * each limit and notes where each specimen's points begin, and only once the whole image has
 * passed does LoadSeriesFromSource copy the fields into the series while StorePoints reads the
 * points a second time from those offsets. Encoding first checks the series with IsWritableSeries,
 * then EncodeSeriesImage claims one sink piece for the header, one for each specimen block and one
 * for each run of up to ChunkPoints points, writing little-endian values straight into it.
 * MemorySource and VectorSink adapt a plain byte buffer and a vector to the source and sink
 * interfaces.
 */
#include "series/series_image.h"

#include "channels/channel_calibration.h"
#include "platform/byte_order.h"
#include "platform/numbers.h"
#include "series/point_counts.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>

namespace hk240 {

using namespace series_image;

namespace {

// An image in memory.
class MemorySource final : public SeriesImageSource
{
public:
    // Only the pointer is stored: the buffer must outlive the source.
    MemorySource(const std::uint8_t *data, size_t size) : data_(data), size_(size) {}
    size_t Size() const override { return size_; }
    bool ReadAt(size_t offset, std::uint8_t *out, size_t n) override
    {
        // Written as two comparisons so that offset + n can never wrap: with size 100, offset 90
        // and n 20, the check 20 > 10 refuses the read.
        if (offset > size_ || n > size_ - offset)
            return false;
        std::memcpy(out, data_ + offset, n);
        return true;
    }

private:
    const std::uint8_t *data_;
    size_t size_;
};

// An image built in memory.
class VectorSink final : public SeriesImageSink
{
public:
    explicit VectorSink(std::vector<std::uint8_t> &out) : out_(out) {}
    // Appends `size` bytes at the end of the vector and remembers where they start; the returned
    // pointer is valid only until the vector is resized again.
    std::uint8_t *Claim(size_t size) override
    {
        claimedAt_ = out_.size();
        out_.resize(claimedAt_ + size);
        return out_.data() + claimedAt_;
    }
    // Trims the vector back to what the last claim actually used, so the unused tail of a
    // MaxHeaderSize header claim never reaches the image.
    void Produced(size_t size) override { out_.resize(claimedAt_ + size); }

private:
    std::vector<std::uint8_t> &out_;
    size_t claimedAt_ = 0;
};

// Large enough for the longest field (the description) and for a few thousand curve points a read.
constexpr size_t WindowSize = 64 * 1024 - 64 * 1024 % PointRecordSize;
static_assert(WindowSize >= 4 + MaxDescription);

// Reads the fields of an image in order through a window; a field's bytes stay valid until the next
// Take. Skip passes over bytes without reading them.
class ImageReader
{
public:
    ImageReader(SeriesImageSource &source, std::uint8_t *window) : source_(source), window_(window) {}

    size_t Position() const { return position_; }

    // Refills the window whenever the requested bytes are not wholly inside it, reading from the
    // current position the smaller of WindowSize and what is left of the source. A field of at
    // most WindowSize bytes therefore always fits after one refill, and the returned pointer aims
    // into the window, which the next refill overwrites.
    bool Take(size_t n, const std::uint8_t *&bytes)
    {
        if (n > WindowSize || !Skippable(n))
            return false;
        if (position_ < windowStart_ || position_ + n > windowStart_ + windowLength_) {
            const size_t length = std::min(WindowSize, source_.Size() - position_);
            if (!source_.ReadAt(position_, window_, length))
                return false;
            windowStart_ = position_;
            windowLength_ = length;
        }
        bytes = window_ + (position_ - windowStart_);
        position_ += n;
        return true;
    }
    // Passes over the curve points during the check; StorePoints later reads them directly with
    // ReadAt, outside this window.
    bool Skip(size_t n)
    {
        if (!Skippable(n))
            return false;
        position_ += n;
        return true;
    }
    template <typename T> bool Get(T &value)
    {
        const std::uint8_t *bytes = nullptr;
        if (!Take(sizeof(T), bytes))
            return false;
        value = GetLE<T>(bytes);
        return true;
    }
    // A one-byte length followed by that many bytes; a length above `limit` refuses the image.
    bool Text8(size_t limit, std::string &text)
    {
        std::uint8_t n = 0;
        return Get(n) && n <= limit && TextBytes(n, text);
    }
    // A signed four-byte length, so a negative length is refused as well as one above `limit`.
    bool Text32(size_t limit, std::string &text)
    {
        std::int32_t n = 0;
        return Get(n) && n >= 0 && static_cast<size_t>(n) <= limit && TextBytes(static_cast<size_t>(n), text);
    }

private:
    // Every advance of position_ goes through this check, so position_ never exceeds Size() and
    // the subtraction cannot wrap.
    bool Skippable(size_t n) const { return n <= source_.Size() - position_; }
    bool TextBytes(size_t n, std::string &text)
    {
        const std::uint8_t *bytes = nullptr;
        if (!Take(n, bytes))
            return false;
        text.assign(reinterpret_cast<const char *>(bytes), n);
        return true;
    }

    SeriesImageSource &source_;
    std::uint8_t *window_;
    size_t position_ = 0;
    size_t windowStart_ = 0;
    size_t windowLength_ = 0;
};

// The numbers of a specimen block in file order, with the version that brought each one in.
struct StoredNumber
{
    // A pointer to the SampleRecord field that receives the value, plus the first file version
    // that stores it.
    double SampleRecord::*member;
    int sinceVersion;
};
// Table order is the on-disk order. The encoder always writes all 21 values, while a reader of a
// version 10 or 11 file skips the three entries marked 12. For example, a version 11 block
// therefore holds 18 doubles.
constexpr StoredNumber StoredNumbers[] = {
    {&SampleRecord::dimension1, 10},      {&SampleRecord::dimension2, 10},
    {&SampleRecord::gaugeLength, 10},     {&SampleRecord::maxForce, 10},
    {&SampleRecord::elongationAtFm, 10},  {&SampleRecord::yieldPointAt, 10},
    {&SampleRecord::aeStart, 10},         {&SampleRecord::aeEnd, 10},
    {&SampleRecord::modulusFitStart, 10}, {&SampleRecord::modulusFitEnd, 10},
    {&SampleRecord::modulusE, 10},        {&SampleRecord::elasticLineOrigin, 10},
    {&SampleRecord::elongationAx, 10},    {&SampleRecord::forceP005, 12},
    {&SampleRecord::stressP005, 10},      {&SampleRecord::forceP02, 12},
    {&SampleRecord::stressP02, 10},       {&SampleRecord::forceP1, 12},
    {&SampleRecord::stressP1, 10},        {&SampleRecord::elongationResolution, 10},
    {&SampleRecord::forceResolution, 10},
};
static_assert(std::size(StoredNumbers) == SampleDoubles);

// Member pointers of different types compare as unequal here instead of failing to compile, so the
// check below can test each field against each candidate.
template <class A, class B> constexpr bool SameMember(A a, B b)
{
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}

// Every field of the record is in the block or follows from it on loading (the area from the
// dimensions, the formats from the resolutions); a new field has to be placed in one or the other.
constexpr bool EveryFieldStoredOrDerived()
{
    bool ok = true;
    ForEachSampleField([&ok](const char *, auto member) {
        // These fields are stored outside the number table (designation, point count, report flag,
        // chart switches) or computed on loading (area and the two formats).
        bool found =
            SameMember(member, &SampleRecord::designation) || SameMember(member, &SampleRecord::area) ||
            SameMember(member, &SampleRecord::elongationFormat) ||
            SameMember(member, &SampleRecord::forceFormat) || SameMember(member, &SampleRecord::pointCount) ||
            SameMember(member, &SampleRecord::inReport) || SameMember(member, &SampleRecord::chartSwitches);
        for (const StoredNumber &n : StoredNumbers)
            found = found || SameMember(member, n.member);
        ok = ok && found;
    });
    return ok;
}
static_assert(EveryFieldStoredOrDerived(), "a SampleRecord field is neither stored nor derived");

// A specimen block as read, taken over only when the whole image is valid; its points stay in the
// image until then.
struct SampleBlock
{
    // The text stays in the block until the whole image has been checked.
    std::string designation;
    // Indexed like StoredNumbers; an entry the file's version does not carry stays 0.
    double numbers[SampleDoubles] = {};
    std::int32_t pointCount = 0;
    // Version 10 files have no byte for this flag, so their specimens keep 1.
    std::uint8_t inReport = 1;
    std::uint8_t chartSwitches[10] = {};
    // Offset of the block's first point record in the image, so that StorePoints can read the
    // points after the check.
    size_t pointsAt = 0;

    // Linear search by member pointer; returns 0.0 for a member that is not in the table.
    double Number(double SampleRecord::*member) const
    {
        for (size_t i = 0; i < SampleDoubles; ++i)
            if (StoredNumbers[i].member == member)
                return numbers[i];
        return 0.0;
    }
};

// Reads one block in file order and checks each part: resolutions above zero, a point count from 0
// to MaxCurvePoints - 1, the report byte only from version 11, and the ten switch bytes. Finally
// it skips the pointCount × 20 bytes of points, so a block whose points run past the end of the
// image is refused here.
bool ReadSampleBlock(ImageReader &r, int version, SampleBlock &b)
{
    if (!r.Text8(MaxDesignation, b.designation))
        return false;
    for (size_t i = 0; i < SampleDoubles; ++i)
        if (version >= StoredNumbers[i].sinceVersion && !r.Get(b.numbers[i]))
            return false;
    // NaN fails these as well.
    if (!(b.Number(&SampleRecord::elongationResolution) > 0.0) ||
        !(b.Number(&SampleRecord::forceResolution) > 0.0))
        return false;
    // The count is strictly below MaxCurvePoints, so 0 is accepted and MaxCurvePoints itself is
    // refused.
    if (!r.Get(b.pointCount) || b.pointCount < 0 || b.pointCount >= MaxCurvePoints)
        return false;
    if (version >= 11 && !r.Get(b.inReport))
        return false;
    const std::uint8_t *switches = nullptr;
    if (!r.Take(sizeof b.chartSwitches, switches))
        return false;
    std::memcpy(b.chartSwitches, switches, sizeof b.chartSwitches);
    b.pointsAt = r.Position();
    return r.Skip(static_cast<size_t>(b.pointCount) * PointRecordSize);
}

// The whole image but the curve points, checked.
struct SeriesImage
{
    // Files before version 12 do not store humidity and temperature, so a series loaded from them
    // gets -1.0 and -1000.0. Files before version 11 leave printX and printY at 0.
    int version = 0;
    std::string heatNumber, testNumber, testDate, characteristic, material, remarks1, remarks2, testedBy,
        description;
    std::int32_t shape = 0;
    double humidity = -1.0, temperature = -1000.0;
    std::int32_t elongationChannel = 0, forceRange = 0, xQuantity = 0, yQuantity = 0, xScale = 0, yScale = 0;
    double printX = 0.0, printY = 0.0;
    std::int32_t sampleCount = 0;
    SampleBlock samples[MaxSamplesPerSeries];
};

// The four magic bytes choose the version, and every later read depends on it. The axis quantities
// and scales are taken as read, without a range check, and any bytes after the last specimen block
// are ignored.
bool ReadImage(ImageReader &r, SeriesImage &image)
{
    const std::uint8_t *magic = nullptr;
    if (!r.Take(MagicSize, magic))
        return false;
    if (std::memcmp(magic, Magic10, MagicSize) == 0)
        image.version = 10;
    else if (std::memcmp(magic, Magic11, MagicSize) == 0)
        image.version = 11;
    else if (std::memcmp(magic, Magic12, MagicSize) == 0)
        image.version = 12;
    else
        return false;

    SeriesImage &m = image;
    if (!r.Text8(MaxHeatNumber, m.heatNumber) || !r.Text8(MaxTestNumber, m.testNumber) ||
        !r.Text8(MaxTestDate, m.testDate) || !r.Text8(MaxCharacteristic, m.characteristic) ||
        !r.Get(m.shape) || m.shape < Rectangular || m.shape > Arbitrary ||
        !r.Text8(MaxMaterial, m.material) || !r.Text8(MaxRemarks, m.remarks1) ||
        !r.Text8(MaxRemarks, m.remarks2) || !r.Text8(MaxTestedBy, m.testedBy) ||
        !r.Text32(MaxDescription, m.description))
        return false;
    if (m.version >= 12 && (!r.Get(m.humidity) || !r.Get(m.temperature)))
        return false;
    if (!r.Get(m.elongationChannel) || !IsElongationChannel(m.elongationChannel))
        return false;
    // The file stores a force range index, which must map to a known force channel.
    if (!r.Get(m.forceRange) || !IsForceChannel(ForceChannelOfRange(m.forceRange)))
        return false;
    if (!r.Get(m.xQuantity) || !r.Get(m.yQuantity) || !r.Get(m.xScale) || !r.Get(m.yScale))
        return false;
    if (m.version >= 11 && (!r.Get(m.printX) || !r.Get(m.printY)))
        return false;
    if (!r.Get(m.sampleCount) || m.sampleCount < 0 || m.sampleCount > MaxSamplesPerSeries)
        return false;
    for (std::int32_t k = 0; k < m.sampleCount; ++k)
        if (!ReadSampleBlock(r, m.version, m.samples[k]))
            return false;
    return true;
}

// Spreads a block's points into the curves through the window; false when the bytes no longer arrive
// (the file changed after it was checked).
bool StorePoints(SeriesImageSource &source, std::uint8_t *window, const SampleBlock &b, SampleRecord &s)
{
    // Reads the block's points in runs of at most PointsPerRead records directly from the source
    // and writes pointCount values into each of the five curves. A and L are scaled by the
    // elongation resolution, F and R by the force resolution, and t from milliseconds to seconds;
    // for example, a count of 1500 with resolution 0.01 becomes 15.0.
    const double er = s.elongationResolution;
    const double fr = s.forceResolution;
    double *a = s.curveA.get(), *l = s.curveL.get(), *t = s.curveT.get(), *f = s.curveF.get(),
           *rr = s.curveR.get();
    constexpr size_t PointsPerRead = WindowSize / PointRecordSize;
    size_t at = b.pointsAt;
    for (size_t first = 0; first < static_cast<size_t>(b.pointCount); first += PointsPerRead) {
        const size_t count = std::min(PointsPerRead, static_cast<size_t>(b.pointCount) - first);
        if (!source.ReadAt(at, window, count * PointRecordSize))
            return false;
        at += count * PointRecordSize;
        const std::uint8_t *p = window;
        for (size_t i = first; i < first + count; ++i, p += PointRecordSize) {
            a[i] = GetLE<std::int32_t>(p) * er;
            l[i] = GetLE<std::int32_t>(p + 4) * er;
            t[i] = GetLE<std::int32_t>(p + 8) * 0.001;
            f[i] = GetLE<std::int32_t>(p + 12) * fr;
            rr[i] = GetLE<std::int32_t>(p + 16) * fr;
        }
    }
    return true;
}

// Fields that the file's version does not store are not written from the block. For files older
// than version 12, the three forces are then computed from the stresses and the area.
void StoreSample(const SampleBlock &b, int version, std::int32_t shape, SampleRecord &s)
{
    SetText(s.designation, b.designation);
    for (size_t i = 0; i < SampleDoubles; ++i)
        if (version >= StoredNumbers[i].sinceVersion)
            s.*StoredNumbers[i].member = b.numbers[i];
    s.pointCount = b.pointCount;
    s.inReport = b.inReport;
    std::memcpy(s.chartSwitches, b.chartSwitches, sizeof s.chartSwitches);
    FormatForResolution(s.elongationResolution, s.elongationFormat);
    FormatForResolution(s.forceResolution, s.forceFormat);

    s.area = ComputeArea(shape, s.dimension1, s.dimension2);
    if (version < 12) {
        // Older files carry only the strengths; the forces follow from the area.
        s.forceP005 = s.stressP005 * s.area * 0.001;
        s.forceP02 = s.stressP02 * s.area * 0.001;
        s.forceP1 = s.stressP1 * s.area * 0.001;
    }
}

constexpr size_t PointFields = PointRecordSize / 4;
// The largest block: length byte plus 10 designation bytes, 21 doubles, the point count, the
// report byte and ten switches, which is 11 + 168 + 4 + 1 + 10 = 194 bytes.
constexpr size_t SampleBlockSize = (1 + MaxDesignation) + SampleDoubles * 8 + 4 + 1 + 10;
// Keeps every piece the encoder claims within the sink's MaxPieceSize limit.
static_assert(MaxHeaderSize <= MaxPieceSize && SampleBlockSize <= MaxPieceSize);

// The five counts of each point side by side, as the file stores them.
void InterleavePoints(const std::int32_t *const counts[PointFields], size_t count, std::uint8_t *out)
{
    for (size_t i = 0; i < count; ++i, out += PointRecordSize)
        for (size_t f = 0; f < PointFields; ++f)
            PutLE(out + 4 * f, counts[f][i]);
}

} // namespace

int LoadSeriesFromSource(SeriesData &out, SeriesImageSource &source)
{
    // The window and the image are both on the heap; the image holds MaxSamplesPerSeries specimen
    // blocks.
    const auto window = std::make_unique<std::uint8_t[]>(WindowSize);
    const auto image = std::make_unique<SeriesImage>();
    ImageReader reader(source, window.get());
    // A refused image returns here before anything in `out` has been written.
    if (!ReadImage(reader, *image))
        return -1;

    const SeriesImage &m = *image;
    SetText(out.heatNumber, m.heatNumber);
    SetText(out.testNumber, m.testNumber);
    SetText(out.testDate, m.testDate);
    SetText(out.characteristic, m.characteristic);
    out.crossSectionShape = m.shape;
    SetText(out.material, m.material);
    SetText(out.remarks1, m.remarks1);
    SetText(out.remarks2, m.remarks2);
    SetText(out.testedBy, m.testedBy);
    SetText(out.description, m.description);
    out.humidity = m.humidity;
    out.temperature = m.temperature;
    out.elongationChannel = m.elongationChannel;
    out.forceChannel = ForceChannelOfRange(m.forceRange);
    out.xQuantity = m.xQuantity;
    out.yQuantity = m.yQuantity;
    out.xScaleIndex = m.xScale;
    out.yScaleIndex = m.yScale;
    out.printXAxisLength = m.printX;
    out.printYAxisLength = m.printY;
    out.sampleCount = m.sampleCount;
    // Specimens at or beyond sampleCount are not touched.
    for (std::int32_t k = 0; k < m.sampleCount; ++k) {
        StoreSample(m.samples[k], m.version, m.shape, out.samples[k]);
        if (!StorePoints(source, window.get(), m.samples[k], out.samples[k])) {
            // The tester's name is copied into a std::string before ResetSeries runs, and is
            // passed to it.
            ResetSeries(out, std::string(GetText(out.testedBy)));
            return -1;
        }
    }
    return 0;
}

// Repeats the limits that ReadImage and ReadSampleBlock enforce, so any series that passes will
// load again. Text lengths are not checked because the encoder truncates them.
bool IsWritableSeries(const SeriesData &s)
{
    if (s.crossSectionShape < Rectangular || s.crossSectionShape > Arbitrary)
        return false;
    if (!IsElongationChannel(s.elongationChannel) || !IsForceChannel(s.forceChannel))
        return false;
    if (s.sampleCount < 0 || s.sampleCount > MaxSamplesPerSeries)
        return false;
    for (int k = 0; k < s.sampleCount; ++k) {
        const SampleRecord &x = s.samples[k];
        // Written as a negated comparison, so a NaN resolution is refused.
        if (!(x.elongationResolution > 0.0) || !(x.forceResolution > 0.0))
            return false;
        if (x.pointCount < 0 || x.pointCount >= MaxCurvePoints)
            return false;
    }
    return true;
}

// Always writes the version 12 layout. The lambdas write at header + n and capture both by
// reference, so reassigning `header` and resetting `n` for each specimen block lets the same
// lambdas fill the block.
bool EncodeSeriesImage(const SeriesData &s, SeriesImageSink &sink)
{
    // Each piece is formatted straight into the room the sink gives.
    std::uint8_t *header = sink.Claim(MaxHeaderSize);
    if (!header)
        return false;
    size_t n = 0;
    auto bytes = [&](const void *data, size_t size) {
        std::memcpy(header + n, data, size);
        n += size;
    };
    auto text8 = [&](std::string_view text, size_t limit) {
        // Text longer than the limit is cut to it: a 25-byte heat number is written as its first
        // 20 bytes.
        const auto len = static_cast<std::uint8_t>(std::min(text.size(), limit));
        bytes(&len, 1);
        bytes(text.data(), len);
    };
    auto put = [&](auto value) {
        PutLE(header + n, value);
        n += sizeof value;
    };
    bytes(Magic12, MagicSize);
    text8(GetText(s.heatNumber), MaxHeatNumber);
    text8(GetText(s.testNumber), MaxTestNumber);
    text8(GetText(s.testDate), MaxTestDate);
    text8(GetText(s.characteristic), MaxCharacteristic);
    // Each integer field is built as std::int32_t, so it is written as exactly four bytes.
    put(std::int32_t{s.crossSectionShape});
    // The buffer holds more than a file may; the reader refuses anything longer than 40.
    text8(GetText(s.material), MaxMaterial);
    text8(GetText(s.remarks1), MaxRemarks);
    text8(GetText(s.remarks2), MaxRemarks);
    text8(GetText(s.testedBy), MaxTestedBy);
    const std::string_view description = GetText(s.description);
    // Up to 1024 bytes behind a four-byte length, matching the reader's Text32.
    const auto descriptionLength = static_cast<std::int32_t>(std::min(description.size(), MaxDescription));
    put(descriptionLength);
    bytes(description.data(), static_cast<size_t>(descriptionLength));
    put(s.humidity);
    put(s.temperature);
    put(std::int32_t{s.elongationChannel});
    put(std::int32_t{ForceRangeIndex(s.forceChannel)});
    put(std::int32_t{s.xQuantity});
    put(std::int32_t{s.yQuantity});
    put(std::int32_t{s.xScaleIndex});
    put(std::int32_t{s.yScaleIndex});
    put(s.printXAxisLength);
    put(s.printYAxisLength);
    put(std::int32_t{s.sampleCount});
    sink.Produced(n);

    // Five arrays of ChunkPoints counts, one per point field, reused for every chunk of every
    // specimen.
    std::unique_ptr<std::int32_t[]> countStore(new std::int32_t[ChunkPoints * PointFields]);
    std::int32_t *const counts[PointFields] = {
        countStore.get(), countStore.get() + ChunkPoints, countStore.get() + 2 * ChunkPoints,
        countStore.get() + 3 * ChunkPoints, countStore.get() + 4 * ChunkPoints};
    for (int k = 0; k < s.sampleCount; ++k) {
        const SampleRecord &x = s.samples[k];
        header = sink.Claim(SampleBlockSize);
        if (!header)
            return false;
        n = 0;
        text8(GetText(x.designation), MaxDesignation);
        for (const StoredNumber &number : StoredNumbers)
            put(x.*number.member);
        put(std::int32_t{x.pointCount});
        put(std::uint8_t{x.inReport});
        bytes(x.chartSwitches, sizeof x.chartSwitches);
        sink.Produced(n);

        // Encodes the curves ChunkPoints points at a time: 10000 points go out as pieces of 4096,
        // 4096 and 1808 points.
        for (std::int32_t first = 0; first < x.pointCount; first += static_cast<std::int32_t>(ChunkPoints)) {
            const std::int32_t last = std::min<std::int32_t>(x.pointCount, first + ChunkPoints);
            const size_t count = static_cast<size_t>(last - first);
            // Turns the curve values back into the integer counts the file stores, using the same
            // resolutions that StorePoints multiplies by on loading.
            ResolutionCounts(x.curveA.get() + first, count, x.elongationResolution, counts[0]);
            ResolutionCounts(x.curveL.get() + first, count, x.elongationResolution, counts[1]);
            MillisecondCounts(x.curveT.get() + first, count, counts[2]);
            ResolutionCounts(x.curveF.get() + first, count, x.forceResolution, counts[3]);
            ResolutionCounts(x.curveR.get() + first, count, x.forceResolution, counts[4]);
            std::uint8_t *points = sink.Claim(count * PointRecordSize);
            if (!points)
                return false;
            InterleavePoints(counts, count, points);
            sink.Produced(count * PointRecordSize);
        }
    }
    return true;
}

bool BuildSeriesImage(const SeriesData &series, std::vector<std::uint8_t> &out)
{
    out.clear();
    if (!IsWritableSeries(series))
        return false;
    VectorSink sink(out);
    // VectorSink's Claim never returns nullptr, so the encoding runs to its end.
    EncodeSeriesImage(series, sink);
    return true;
}

int LoadSeriesImage(SeriesData &series, const std::uint8_t *data, size_t size)
{
    MemorySource source(data, size);
    return LoadSeriesFromSource(series, source);
}

} // namespace hk240
