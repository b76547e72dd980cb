#pragma once

#include "channels/channel_calibration.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace hk240 {

constexpr int MaxSamplesPerSeries = 10;
constexpr int MaxCurvePoints = 120000;

enum AxisQuantity : std::int32_t { PercentElongation = 0, Elongation = 1, Time = 2 };
enum ValueQuantity : std::int32_t { Force = 0, Stress = 1 };

// Frees a curve array; the arrays are zeroed pages that cost memory only where written.
struct CurveArrayRelease
{
    void operator()(double *array) const noexcept;
};
using CurveArray = std::unique_ptr<double[], CurveArrayRelease>;

enum CrossSectionShape : std::int32_t { Rectangular = 0, Round = 1, Arbitrary = 2 };

// One specimen. The five curve arrays always hold MaxCurvePoints entries; only the first
// pointCount are meaningful.
struct SampleRecord
{
    SampleRecord();
    SampleRecord(const SampleRecord &other);
    SampleRecord &operator=(const SampleRecord &other);
    SampleRecord(SampleRecord &&) = delete;
    SampleRecord &operator=(SampleRecord &&) = delete;
    ~SampleRecord() = default;

    char designation[11] = {};
    double area = 0;
    double dimension1 = 0;
    double dimension2 = 0;
    double gaugeLength = 0;
    double elongationAtFm = 0;
    double maxForce = 0;
    double yieldPointAt = 0;
    double aeStart = 0;
    double aeEnd = 0;
    double modulusFitStart = 0;
    double modulusFitEnd = 0;
    double modulusE = 0;
    double elasticLineOrigin = 0;
    double elongationAx = 0;
    double forceP005 = 0;
    double forceP02 = 0;
    double forceP1 = 0;
    double stressP005 = 0;
    double stressP02 = 0;
    double stressP1 = 0;
    double elongationResolution = 1.0;
    char elongationFormat[32] = {};
    double forceResolution = 1.0;
    char forceFormat[32] = {};
    std::uint8_t inReport = 1;
    std::int32_t pointCount = 0;
    std::uint8_t chartSwitches[10] = {};

    CurveArray curveA; // relative elongation A [%]
    CurveArray curveL; // elongation L [mm]
    CurveArray curveT; // time t [s]
    CurveArray curveF; // force F [kN]
    CurveArray curveR; // stress R [MPa]
};

// Every field of a specimen but its five curves, in declaration order, as (name, member pointer).
// The copy, the series file, the exports and the tests walk this one list, so they cannot disagree on
// the fields; series_data.cpp refuses to build when SampleRecord holds a field this list lacks.
template <class Visit> constexpr void ForEachSampleField(Visit &&visit)
{
    visit("designation", &SampleRecord::designation);
    visit("area", &SampleRecord::area);
    visit("dimension1", &SampleRecord::dimension1);
    visit("dimension2", &SampleRecord::dimension2);
    visit("gaugeLength", &SampleRecord::gaugeLength);
    visit("elongationAtFm", &SampleRecord::elongationAtFm);
    visit("maxForce", &SampleRecord::maxForce);
    visit("yieldPointAt", &SampleRecord::yieldPointAt);
    visit("aeStart", &SampleRecord::aeStart);
    visit("aeEnd", &SampleRecord::aeEnd);
    visit("modulusFitStart", &SampleRecord::modulusFitStart);
    visit("modulusFitEnd", &SampleRecord::modulusFitEnd);
    visit("modulusE", &SampleRecord::modulusE);
    visit("elasticLineOrigin", &SampleRecord::elasticLineOrigin);
    visit("elongationAx", &SampleRecord::elongationAx);
    visit("forceP005", &SampleRecord::forceP005);
    visit("forceP02", &SampleRecord::forceP02);
    visit("forceP1", &SampleRecord::forceP1);
    visit("stressP005", &SampleRecord::stressP005);
    visit("stressP02", &SampleRecord::stressP02);
    visit("stressP1", &SampleRecord::stressP1);
    visit("elongationResolution", &SampleRecord::elongationResolution);
    visit("elongationFormat", &SampleRecord::elongationFormat);
    visit("forceResolution", &SampleRecord::forceResolution);
    visit("forceFormat", &SampleRecord::forceFormat);
    visit("inReport", &SampleRecord::inReport);
    visit("pointCount", &SampleRecord::pointCount);
    visit("chartSwitches", &SampleRecord::chartSwitches);
}

// The five curves, in the order A, L, t, F, R.
template <class Visit> constexpr void ForEachSampleCurve(Visit &&visit)
{
    visit("curveA", &SampleRecord::curveA);
    visit("curveL", &SampleRecord::curveL);
    visit("curveT", &SampleRecord::curveT);
    visit("curveF", &SampleRecord::curveF);
    visit("curveR", &SampleRecord::curveR);
}

// Deep copy of every field and of all five arrays in full.
void AssignSample(SampleRecord &target, const SampleRecord &source);

// A series' header: everything but the specimens. Its initial values are the header of a new series.
struct SeriesHeader
{
    std::uint8_t isNew = 1;
    char filePath[257] = {};
    char heatNumber[21] = {};
    char testNumber[41] = {};
    char testDate[13] = {};
    char characteristic[61] = {};
    std::int32_t crossSectionShape = Round;
    char material[61] = {};
    char remarks1[41] = {};
    char remarks2[41] = {};
    char testedBy[41] = {};
    char description[1025] = {};
    double humidity = -1.0;
    double temperature = -1000.0;
    std::int32_t elongationChannel = EncoderChannel;
    std::int32_t forceChannel = Force200kNChannel;
    std::int32_t xScaleIndex = 2;
    std::int32_t yScaleIndex = 2;
    std::int32_t xQuantity = PercentElongation;
    std::int32_t yQuantity = Force;
    double printXAxisLength = 0;
    double printYAxisLength = 0;
    std::int32_t sampleCount = 0;
};

struct SeriesData : SeriesHeader
{
    SampleRecord samples[MaxSamplesPerSeries];
};

// Text limits in bytes of code page 1250, taken from the record buffers (a text and its terminator).
// The material's buffer is wider than the 40 bytes a series file and the entry take.
namespace text_limits {
constexpr size_t HeatNumber = sizeof(SeriesData::heatNumber) - 1;
constexpr size_t TestNumber = sizeof(SeriesData::testNumber) - 1;
constexpr size_t TestDate = sizeof(SeriesData::testDate) - 1;
constexpr size_t Characteristic = sizeof(SeriesData::characteristic) - 1;
constexpr size_t Material = 40;
constexpr size_t Remarks = sizeof(SeriesData::remarks1) - 1;
constexpr size_t TestedBy = sizeof(SeriesData::testedBy) - 1;
constexpr size_t Description = sizeof(SeriesData::description) - 1;
constexpr size_t Designation = sizeof(SampleRecord::designation) - 1;
static_assert(sizeof(SeriesData::remarks2) == sizeof(SeriesData::remarks1));
static_assert(Material < sizeof(SeriesData::material));
} // namespace text_limits

// Makes `series` a new, empty series; `testedBy` is the logged-in user's full name (code page 1250).
// The specimen slots keep their contents.
void ResetSeries(SeriesData &series, std::string_view testedBy);

// S0 by the cross-section shape: rectangular a*b, round 0.78539816325*d^2, arbitrary the area itself.
double ComputeArea(std::int32_t shape, double dimension1, double dimension2);
// Decimals a resolution needs: trunc(0.99 - log10(resolution)), kept within 0..20.
int ResolutionDecimals(double resolution);
// "%.0Nlf" with N = ResolutionDecimals(resolution), written into `format` (32 bytes).
void FormatForResolution(double resolution, char (&format)[32]);
// Rm [MPa] = maxForce * 1000 / area, unrounded; 0 without a positive area.
double TensileStrength(const SampleRecord &sample);
// Rm rounded for display to 0.1 MPa.
double TensileStrengthForDisplay(const SampleRecord &sample);

} // namespace hk240
