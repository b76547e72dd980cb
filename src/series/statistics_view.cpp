#include "series/statistics_view.h"

#include "platform/numbers.h"
#include "series/results_table.h"
#include "series/series_view.h"

namespace hk240 {

namespace {

bool IsForceColumn(int column)
{
    return column == FmStatistics || column == Fp005Statistics || column == Fp02Statistics ||
           column == Fp1Statistics;
}

std::string Figure(bool determined, const std::string &format, double value)
{
    return determined ? FormatNumber(format.c_str(), value) : std::string("-");
}

} // namespace

StatisticsView::StatisticsView(const SeriesData &series)
{
    const std::vector<int> marked = MarkedSamples(series);
    includedCount_ = static_cast<int>(marked.size());
    const int shown = ShownSampleCount(series);

    // The force cells follow the specimen's force format; all specimens of a series share the force
    // range, so the first one that counts speaks for the rest.
    const int formatSource = !marked.empty() ? marked.front() : (shown > 0 ? 0 : -1);
    const std::string forceFormat =
        formatSource >= 0 ? CheckedForceFormat(series.samples[formatSource]) : std::string("%.02lf");
    for (int c = 0; c < StatisticsColumnCount; ++c) {
        const std::string unit = StatisticsColumnHeading(c).unit;
        formats_[static_cast<size_t>(c)] = IsForceColumn(c)                 ? forceFormat
                                           : unit == "MPa" || unit == "GPa" ? "%.01lf"
                                                                            : "%.02lf";
    }

    std::vector<StatisticsValueRow> counted;
    for (int k = 0; k < shown; ++k) {
        const SampleRecord &sample = series.samples[k];
        const StatisticsValueRow values = StatisticsValues(series, sample);
        StatisticsSpecimen row;
        row.number = k + 1;
        row.designation = std::string(GetText(sample.designation));
        row.included = sample.inReport != 0;
        for (int i = 0; i < IsoStatisticsCount; ++i) {
            const int c = FirstIsoStatistics + i;
            const double v = values[static_cast<size_t>(c)];
            row.isoCells[static_cast<size_t>(i)] = Figure(v != 0.0, ValueFormat(c), v);
        }
        if (row.included)
            counted.push_back(values);
        specimens_.push_back(std::move(row));
    }

    statistics_ = StatisticsOfRows(counted);
    for (int c = 0; c < StatisticsColumnCount; ++c) {
        const ColumnStatistics &s = statistics_[static_cast<size_t>(c)];
        const std::string &format = ValueFormat(c);
        StatisticsLine &line = lines_[static_cast<size_t>(c)];
        line.column = c;
        line.count = s.count;
        line.mean = Figure(s.count > 0, format, s.mean);
        line.deviation = Figure(s.hasDeviation, format, s.deviation);
        line.variation = Figure(s.hasVariation, "%.02lf", s.variation);
        line.minimum = Figure(s.count > 0, format, s.minimum);
        line.maximum = Figure(s.count > 0, format, s.maximum);
    }
}

std::string StatisticsView::IncludedNumbers() const
{
    std::string text;
    for (const StatisticsSpecimen &s : specimens_) {
        if (!s.included)
            continue;
        if (!text.empty())
            text += ", ";
        text += std::to_string(s.number);
    }
    return text;
}

std::string StatisticsView::Heading(int column)
{
    const StatisticsHeading h = StatisticsColumnHeading(column);
    return std::string(h.title) + " [" + h.unit + "]";
}

} // namespace hk240
