#pragma once

#include "platform/data_paths.h"
#include "platform/saved_file.h"
#include "series/series_data.h"

#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// The summary chart draws at most this many specimens.
constexpr int SummaryCurveCount = 6;

// The specimens marked "w protokole", in series order, at most `limit` of them: the report's rows
// and charts, and (with SummaryCurveCount) the summary chart's list.
std::vector<int> MarkedSamples(const SeriesData &series, int limit = MaxSamplesPerSeries);

// The largest final abscissa and the largest ordinate over the specimens marked for the report.
struct PrintMaxima
{
    double x = 0;
    double y = 0;
};
PrintMaxima IncludedMaxima(const SeriesData &series, int xQuantity, int yQuantity);
// The smallest of 1, 2, 5 x 10^k that is not below `maximum` (above 0).
double RoundAxisLength(double maximum);
// Unless both lengths are set, each with a maximum above 0 becomes its rounded maximum; then the
// lower limits 0.1 (X) and 1 (Y) apply. A stored length that is negative, NaN or infinite comes from
// a damaged file and counts as not set.
void ApplyAutomaticAxisLengths(SeriesData &series, const PrintMaxima &maxima);
// The same over the marked specimens' curves in these print quantities: the one rule for the
// series window, its print command and the tool's report.
void ApplyAutomaticAxisLengths(SeriesData &series, int xQuantity, int yQuantity);
// The ranges a typed axis length must lie in.
bool IsValidXAxisLength(int xQuantity, double length);
bool IsValidYAxisLength(int yQuantity, double length);

enum class PrintAxis { X, Y };

// The model of the series window: which specimens go into the report, the print quantities of
// this viewing, the maxima and axis lengths, and what the controls show. Texts are code page 1250
// with a decimal comma.
class SeriesView
{
public:
    explicit SeriesView(SeriesData &series);

    SeriesData &Series() { return series_; }
    const SeriesData &Series() const { return series_; }

    // Print quantities from the series, then the report rule. A series without curve points
    // cannot print charts.
    void Open();
    // After a sample chart: the series may hold other quantities and results now.
    void TakePrintQuantitiesFromSeries();
    // "Ustawienia <F8>" for this window only.
    void SetPrintQuantities(int xQuantity, int yQuantity);
    int PrintXQuantity() const { return printX_; }
    int PrintYQuantity() const { return printY_; }

    // "w protokole" of row `index` (0-based); rows beyond the specimens are ignored.
    void SetIncluded(int index, bool included);
    bool IsIncluded(int index) const;
    // inReport of every specimen recounted, maxima and automatic axis lengths recomputed.
    void ApplyReportRule();
    int IncludedCount() const { return includedCount_; }
    // The first SummaryCurveCount marked specimens, in series order: the summary chart's list.
    std::vector<int> SummaryIndices() const;

    int SampleCount() const;
    bool RowEnabled(int index) const { return index < SampleCount(); }
    bool ChartAvailable(int index) const;
    bool AnyCurve() const;
    bool CanPrint() const { return includedCount_ > 0; }
    bool CanShowSummary() const
    {
        return includedCount_ >= 1 && includedCount_ <= SummaryCurveCount && AnyCurve();
    }

    bool PrintWithCharts() const { return printWithCharts_; }
    void SetPrintWithCharts(bool on) { printWithCharts_ = on && AnyCurve(); }

    const PrintMaxima &Maxima() const { return maxima_; }

    // Leaving an axis length field: true when the text was taken. Either way the stored length is
    // then rounded (X to 0.1, Y to a whole number).
    bool TakeAxisLength(PrintAxis axis, std::string_view text);

    std::string Title() const;
    std::string ShapeText() const;
    std::string HumidityText() const;
    std::string TemperatureText() const;
    std::string MaxXText() const;
    std::string MaxYText() const;
    std::string AxisLengthText(PrintAxis axis) const;
    // "%", "mm", "s" and "kN", "MPa".
    const char *XUnit() const;
    const char *YUnit() const;

private:
    SeriesData &series_;
    int printX_ = PercentElongation;
    int printY_ = Force;
    int includedCount_ = 0;
    PrintMaxima maxima_;
    bool printWithCharts_ = true;
};

// Print quantities from a series file are clamped (series/quantities) before they pick an array, a
// unit or a limit.

// What the series window's "Drukuj protokół" hands to the printed report: the chart pages and the
// window's own print quantities (the series keeps its xQuantity and yQuantity).
struct SeriesReportOptions
{
    bool withCharts = false;
    int xQuantity = 0; // AxisQuantity
    int yQuantity = 0; // ValueQuantity
};

// Closing a viewing writes the file only when the series differs from it: the images of both are
// compared after the automatic axis lengths of the window's print quantities were applied to the
// file's copy too, so a viewing that only filled them in leaves the file alone. A new series, a
// missing or unreadable file always count as changed. With `change`, a series that differs fills it
// for the journal: the edit action and the fields that differ from the file's copy (none for a new
// series or an unreadable file).
bool SeriesDiffersFromFile(const SeriesData &series, int printXQuantity, int printYQuantity,
                           const DataPaths &paths, FileChange *change = nullptr);

} // namespace hk240
