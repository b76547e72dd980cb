#include "series/series_data.h"

#include "channels/channel_calibration.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/zeroed_pages.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace hk240 {

namespace {
CurveArray NewCurve()
{
    return CurveArray(AllocateZeroedDoubles(MaxCurvePoints));
}

template <class Member> struct FieldType;
template <class Record, class T> struct FieldType<T Record::*>
{
    using type = T;
};

constexpr size_t ListedBytes()
{
    size_t bytes = 0;
    ForEachSampleField(
        [&bytes](const char *, auto member) { bytes += sizeof(typename FieldType<decltype(member)>::type); });
    ForEachSampleCurve(
        [&bytes](const char *, auto member) { bytes += sizeof(typename FieldType<decltype(member)>::type); });
    return bytes;
}
// What the record holds beyond its listed fields is alignment padding only; a field added to
// SampleRecord without ForEachSampleField lands here.
static_assert(sizeof(SampleRecord) - ListedBytes() == 14,
              "a SampleRecord field is missing from ForEachSampleField");

// Texts are copied as texts (terminated, zero-filled); byte arrays and numbers as they are.
template <size_t N> void CopyField(char (&target)[N], const char (&source)[N])
{
    SetText(target, GetText(source));
}
template <size_t N> void CopyField(std::uint8_t (&target)[N], const std::uint8_t (&source)[N])
{
    std::memcpy(target, source, N);
}
template <class T> void CopyField(T &target, const T &source)
{
    target = source;
}
} // namespace

void CurveArrayRelease::operator()(double *array) const noexcept
{
    FreeZeroedDoubles(array, MaxCurvePoints);
}

SampleRecord::SampleRecord()
    : curveA(NewCurve()), curveL(NewCurve()), curveT(NewCurve()), curveF(NewCurve()), curveR(NewCurve())
{
}

SampleRecord::SampleRecord(const SampleRecord &other) : SampleRecord()
{
    AssignSample(*this, other);
}

SampleRecord &SampleRecord::operator=(const SampleRecord &other)
{
    if (this != &other)
        AssignSample(*this, other);
    return *this;
}

void AssignSample(SampleRecord &target, const SampleRecord &source)
{
    if (&target == &source)
        return;
    ForEachSampleField([&](const char *, auto member) { CopyField(target.*member, source.*member); });
    ForEachSampleCurve([&](const char *, auto curve) {
        std::memcpy((target.*curve).get(), (source.*curve).get(), sizeof(double) * MaxCurvePoints);
    });
}

void ResetSeries(SeriesData &series, std::string_view testedBy)
{
    static_cast<SeriesHeader &>(series) = SeriesHeader{};
    SetText(series.testDate, TodayText());
    SetText(series.testedBy, testedBy);
}

double ComputeArea(std::int32_t shape, double dimension1, double dimension2)
{
    switch (shape) {
    case Rectangular:
        return dimension1 * dimension2;
    case Round:
        return 0.78539816325 * dimension1 * dimension1;
    default:
        return dimension1;
    }
}

int ResolutionDecimals(double resolution)
{
    // A damaged file may hold any resolution: keep the cast defined, and a step of 100 or more
    // (a negative digit count, "%.0-1lf") gets no decimals instead of a broken format.
    double digits = resolution > 0.0 ? 0.99 - std::log10(resolution) : 0.0;
    digits = digits != digits ? 0.0 : digits < 0.0 ? 0.0 : digits > 20.0 ? 20.0 : digits;
    return static_cast<int>(digits);
}

void FormatForResolution(double resolution, char (&format)[32])
{
    std::snprintf(format, sizeof format, "%%.0%dlf", ResolutionDecimals(resolution));
}

double TensileStrength(const SampleRecord &sample)
{
    return sample.area > 0.0 ? sample.maxForce * 1000.0 / sample.area : 0.0;
}

double TensileStrengthForDisplay(const SampleRecord &sample)
{
    return RoundToTenthDecimal(TensileStrength(sample));
}

} // namespace hk240
