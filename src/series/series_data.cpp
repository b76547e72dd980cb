#include "series/series_data.h"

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
    SetText(target.designation, GetText(source.designation));
    target.area = source.area;
    target.dimension1 = source.dimension1;
    target.dimension2 = source.dimension2;
    target.gaugeLength = source.gaugeLength;
    target.elongationAtFm = source.elongationAtFm;
    target.maxForce = source.maxForce;
    target.yieldPointAt = source.yieldPointAt;
    target.aeStart = source.aeStart;
    target.aeEnd = source.aeEnd;
    target.modulusFitStart = source.modulusFitStart;
    target.modulusFitEnd = source.modulusFitEnd;
    target.modulusE = source.modulusE;
    target.elasticLineOrigin = source.elasticLineOrigin;
    target.elongationAx = source.elongationAx;
    target.forceP005 = source.forceP005;
    target.forceP02 = source.forceP02;
    target.forceP1 = source.forceP1;
    target.stressP005 = source.stressP005;
    target.stressP02 = source.stressP02;
    target.stressP1 = source.stressP1;
    target.elongationResolution = source.elongationResolution;
    SetText(target.elongationFormat, GetText(source.elongationFormat));
    target.forceResolution = source.forceResolution;
    SetText(target.forceFormat, GetText(source.forceFormat));
    target.inReport = source.inReport;
    std::memcpy(target.chartSwitches, source.chartSwitches, sizeof target.chartSwitches);
    target.pointCount = source.pointCount;
    const size_t bytes = sizeof(double) * MaxCurvePoints;
    std::memcpy(target.curveA.get(), source.curveA.get(), bytes);
    std::memcpy(target.curveL.get(), source.curveL.get(), bytes);
    std::memcpy(target.curveT.get(), source.curveT.get(), bytes);
    std::memcpy(target.curveF.get(), source.curveF.get(), bytes);
    std::memcpy(target.curveR.get(), source.curveR.get(), bytes);
}

void ResetSeries(SeriesData &series, std::string_view testedBy)
{
    series.isNew = 1;
    SetText(series.filePath, "");
    SetText(series.heatNumber, "");
    SetText(series.testNumber, "");
    SetText(series.characteristic, "");
    SetText(series.material, "");
    SetText(series.remarks1, "");
    SetText(series.remarks2, "");
    SetText(series.description, "");
    SetText(series.testDate, TodayText());
    series.crossSectionShape = Round;
    SetText(series.testedBy, testedBy);
    series.humidity = -1.0;
    series.temperature = -1000.0;
    series.elongationChannel = 3;
    series.forceChannel = 6;
    series.xScaleIndex = 2;
    series.yScaleIndex = 2;
    series.xQuantity = PercentElongation;
    series.yQuantity = Force;
    series.printXAxisLength = 0.0;
    series.printYAxisLength = 0.0;
    series.sampleCount = 0;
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
    return std::floor(TensileStrength(sample) * 10.0 + 0.5) / 10.0;
}

} // namespace hk240
