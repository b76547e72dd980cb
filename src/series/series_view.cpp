/*
 * Supports the series window and its printout. It chooses which specimens go into the report,
 * finds the largest values on their curves, derives print axis lengths, formats texts, and tells
 * whether the series in memory differs from its file. SeriesView works on a reference to the
 * SeriesData and keeps the print quantities, the included count and the maxima. Open takes the
 * print quantities first and then runs ApplyReportRule. ApplyReportRule has to run again after
 * inclusion or the print quantities change, so that the count, maxima and automatic axis lengths
 * follow. SeriesDiffersFromFile reloads the stored series and compares the byte images of both.
 */
#include "series/series_view.h"

#include "evaluation/curve_lookup.h"
#include "platform/numbers.h"
#include "series/quantities.h"
#include "series/results_table.h"
#include "series/series_changes.h"
#include "series/series_file.h"

#include <cmath>
#include <memory>
#include <new>

namespace hk240 {

// Collects indices of shown specimens marked for the report, in index order, stopping once `limit`
// of them are found.
std::vector<int> MarkedSamples(const SeriesData &series, int limit)
{
    std::vector<int> marked;
    const int count = ShownSampleCount(series);
    for (int k = 0; k < count && static_cast<int>(marked.size()) < limit; ++k)
        if (series.samples[k].inReport)
            marked.push_back(k);
    return marked;
}

namespace {

// The largest finite value; 0 when there is none above 0.
double LargestFinite(const double *y, int n, double start)
{
    double largest = start;
    for (int i = 0; i < n; ++i)
        if (y[i] > largest && std::isfinite(y[i]))
            largest = y[i];
    return largest;
}

} // namespace

PrintMaxima IncludedMaxima(const SeriesData &series, int xQuantity, int yQuantity)
{
    PrintMaxima m;
    const int count = ShownSampleCount(series);
    for (int k = 0; k < count; ++k) {
        const SampleRecord &s = series.samples[k];
        // The point count is clamped to MaxCurvePoints, so the arrays are never read past that
        // length.
        const int n = s.pointCount < MaxCurvePoints ? s.pointCount : MaxCurvePoints;
        if (!s.inReport || n <= 0)
            continue;
        const double *x = AbscissaArray(s, ClampAxisQuantity(xQuantity));
        const double *y = OrdinateArray(s, ClampValueQuantity(yQuantity));
        // Only the curve's last abscissa is compared, so the x maximum is each curve's final
        // point.
        if (x[n - 1] > m.x && std::isfinite(x[n - 1]))
            m.x = x[n - 1];
        // Four running maxima keep the processor's pipelines full over 120 000 points.
        double top[4] = {m.y, m.y, m.y, m.y};
        int i = 0;
        for (; i + 4 <= n; i += 4)
            for (int j = 0; j < 4; ++j)
                top[j] = y[i + j] > top[j] ? y[i + j] : top[j];
        // Points left over when n is not a multiple of four.
        for (; i < n; ++i)
            top[0] = y[i] > top[0] ? y[i] : top[0];
        double largest = m.y;
        for (double t : top)
            largest = t > largest ? t : largest;
        // NaN never wins a comparison; an infinity from a damaged file costs one slower pass.
        m.y = std::isfinite(largest) ? largest : LargestFinite(y, n, m.y);
    }
    return m;
}

// Returns the smallest of 1, 2 or 5 times a power of ten, from 10^(k−1) upward, that is at least
// the maximum. For example, 347 gives k = 2 and the tries 10, 20, 50, 100, 200, 500, so the result
// is 500. For 0.73, k = −1 and the result is 1. Zero, negative and NaN values come back unchanged.
double RoundAxisLength(double maximum)
{
    if (!(maximum > 0.0) || !std::isfinite(maximum))
        return maximum;
    const int k = static_cast<int>(std::floor(std::log10(maximum)));
    // Dividing by a power of ten keeps 0.5 and 0.2 the doubles they are written as.
    auto scaled = [](double mantissa, int exponent) {
        return exponent >= 0 ? mantissa * std::pow(10.0, exponent) : mantissa / std::pow(10.0, -exponent);
    };
    for (int e = k - 1; e <= k + 1; ++e)
        for (double mantissa : {1.0, 2.0, 5.0})
            if (scaled(mantissa, e) >= maximum)
                return std::isfinite(scaled(mantissa, e)) ? scaled(mantissa, e) : maximum;
    // Reached only if none of the nine tries covers the maximum.
    return scaled(1.0, k + 2);
}

void ApplyAutomaticAxisLengths(SeriesData &series, const PrintMaxima &maxima)
{
    for (double *length : {&series.printXAxisLength, &series.printYAxisLength})
        if (!std::isfinite(*length) || *length < 0.0)
            *length = 0.0;
    // When either length is automatic, both are recomputed, but only from maxima above 0.
    if (series.printXAxisLength == 0.0 || series.printYAxisLength == 0.0) {
        if (maxima.x > 0.0)
            series.printXAxisLength = RoundAxisLength(maxima.x);
        if (maxima.y > 0.0)
            series.printYAxisLength = RoundAxisLength(maxima.y);
    }
    // The negated comparisons also catch NaN and force the lower limits 0.1 and 1.
    if (!(series.printXAxisLength >= 0.1))
        series.printXAxisLength = 0.1;
    if (!(series.printYAxisLength >= 1.0))
        series.printYAxisLength = 1.0;
}

void ApplyAutomaticAxisLengths(SeriesData &series, int xQuantity, int yQuantity)
{
    ApplyAutomaticAxisLengths(series, IncludedMaxima(series, xQuantity, yQuantity));
}

bool IsValidXAxisLength(int xQuantity, double length)
{
    // The upper X limit depends on the quantity, e.g. 200 for percent elongation and 100 for
    // quantities not listed.
    const double top = xQuantity == PercentElongation ? 200.0
                       : xQuantity == Elongation      ? 500.0
                       : xQuantity == Time            ? 600.0
                                                      : 100.0;
    return length >= 0.1 && length <= top;
}

bool IsValidYAxisLength(int yQuantity, double length)
{
    return length >= 1.0 && length <= (yQuantity == Stress ? 5000.0 : 1000.0);
}

SeriesView::SeriesView(SeriesData &series) : series_(series)
{
}

void SeriesView::Open()
{
    // The quantities are taken before ApplyReportRule, because the maxima are computed for them.
    TakePrintQuantitiesFromSeries();
    if (!AnyCurve())
        printWithCharts_ = false;
    ApplyReportRule();
}

void SeriesView::TakePrintQuantitiesFromSeries()
{
    printX_ = ClampAxisQuantity(series_.xQuantity);
    printY_ = ClampValueQuantity(series_.yQuantity);
}

void SeriesView::SetPrintQuantities(int xQuantity, int yQuantity)
{
    printX_ = ClampAxisQuantity(xQuantity);
    printY_ = ClampValueQuantity(yQuantity);
}

const char *SeriesView::XUnit() const
{
    return XQuantity(printX_).unit;
}
const char *SeriesView::YUnit() const
{
    return YQuantity(printY_).unit;
}

int SeriesView::SampleCount() const
{
    return ShownSampleCount(series_);
}

void SeriesView::SetIncluded(int index, bool included)
{
    // Indices out of range are ignored. Changing inclusion does not refresh the count or maxima
    // until ApplyReportRule runs.
    if (index < 0 || index >= SampleCount())
        return;
    series_.samples[index].inReport = included ? 1 : 0;
}

bool SeriesView::IsIncluded(int index) const
{
    return index >= 0 && index < SampleCount() && series_.samples[index].inReport != 0;
}

void SeriesView::ApplyReportRule()
{
    includedCount_ = static_cast<int>(MarkedSamples(series_).size());
    maxima_ = IncludedMaxima(series_, printX_, printY_);
    ApplyAutomaticAxisLengths(series_, maxima_);
}

std::vector<int> SeriesView::SummaryIndices() const
{
    return MarkedSamples(series_, SummaryCurveCount);
}

bool SeriesView::ChartAvailable(int index) const
{
    return index >= 0 && index < SampleCount() && series_.samples[index].pointCount > 0;
}

bool SeriesView::AnyCurve() const
{
    for (int k = 0; k < SampleCount(); ++k)
        if (series_.samples[k].pointCount > 0)
            return true;
    return false;
}

bool SeriesView::TakeAxisLength(PrintAxis axis, std::string_view text)
{
    const bool x = axis == PrintAxis::X;
    double &length = x ? series_.printXAxisLength : series_.printYAxisLength;
    double v = 0;
    // The text is taken only if it parses and lies within the range for the current print
    // quantity.
    const bool taken =
        ParseNumber(text, v) && (x ? IsValidXAxisLength(printX_, v) : IsValidYAxisLength(printY_, v));
    if (taken)
        length = v;
    // The stored length is rounded whether or not the text was taken: X to tenths (e.g. 12.34
    // becomes 12.3), Y to whole units.
    length = x ? RoundToTenth(length) : RoundHalfUp(length, 1.0);
    return taken;
}

std::string SeriesView::Title() const
{
    return "Seria " + std::string(GetText(series_.heatNumber));
}

std::string SeriesView::ShapeText() const
{
    switch (series_.crossSectionShape) {
    case Rectangular:
        return "prostok\xb9tny"; // code page 1250
    case Round:
        return "okr\xb9g\xb3y";
    case Arbitrary:
        return "dowolny";
    default:
        // An unknown shape code gives empty text.
        return {};
    }
}

std::string SeriesView::HumidityText() const
{
    // A negative humidity, or a temperature at or below −273, means "not given" and shows as
    // empty.
    return series_.humidity >= 0.0 ? FormatNumber("%.01lf", series_.humidity) : std::string();
}

std::string SeriesView::TemperatureText() const
{
    return series_.temperature > -273.0 ? FormatNumber("%.01lf", series_.temperature) : std::string();
}

std::string SeriesView::MaxXText() const
{
    // X maxima show one decimal, Y maxima none, matching AxisLengthText.
    return FormatNumber("%.01lf", maxima_.x);
}
std::string SeriesView::MaxYText() const
{
    return FormatNumber("%.00lf", maxima_.y);
}
std::string SeriesView::AxisLengthText(PrintAxis axis) const
{
    return axis == PrintAxis::X ? FormatNumber("%.01lf", series_.printXAxisLength)
                                : FormatNumber("%.00lf", series_.printYAxisLength);
}

bool SeriesDiffersFromFile(const SeriesData &series, int printXQuantity, int printYQuantity,
                           const DataPaths &paths, FileChange *change)
{
    if (change)
        *change = FileChange{"data edited", {}, {}};
    // A new series, a failed allocation, a failed load and a failed image build all count as
    // "differs".
    if (series.isNew)
        return true;
    const std::string path =
        series.filePath[0] != 0 ? std::string(GetText(series.filePath)) : SeriesFileName(series);
    std::unique_ptr<SeriesData> stored(new (std::nothrow) SeriesData);
    if (!stored || LoadSeries(*stored, path, paths) != 0)
        return true;
    // The stored copy gets the same automatic axis lengths as the series in memory got on Open, so
    // those filled-in lengths alone do not count as a change.
    ApplyAutomaticAxisLengths(*stored, printXQuantity, printYQuantity);
    std::vector<std::uint8_t> now;
    std::vector<std::uint8_t> before;
    if (!BuildSeriesImage(series, now) || !BuildSeriesImage(*stored, before))
        return true;
    // Identical byte images mean no change, and `change` keeps its default.
    if (now == before)
        return false;
    if (change) {
        // The action text is derived from the list of changed fields.
        change->fields = DiffSeriesFields(*stored, series);
        change->action = EditActionFor(change->fields);
    }
    return true;
}

} // namespace hk240
