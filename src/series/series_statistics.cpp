/*
 * Works out the summary figures of a series' result columns: for each column the count, mean,
 * minimum, maximum, sample standard deviation and coefficient of variation.
 * ComputeSeriesStatistics turns each shown specimen marked "w protokole" into a row with
 * StatisticsValues. StatisticsOfRows then takes the rows apart column by column and hands each
 * column to ComputeStatistics. Throughout, 0 means "not determined", so such values are skipped,
 * just like values that are not finite.
 */
#include "series/series_statistics.h"

#include "evaluation/iso_results.h"
#include "platform/numbers.h"
#include "series/results_table.h"

#include <cmath>
#include <vector>

namespace hk240 {

namespace {

// Indexed by StatisticsColumn, so the order here must follow the enum's order.
constexpr StatisticsHeading Headings[StatisticsColumnCount] = {
    {"Ax", "%"},   {"Fm", "kN"},      {"Fp0,05", "kN"}, {"Fp0,2", "kN"},  {"Fp1", "kN"},  {"E", "GPa"},
    {"Rm", "MPa"}, {"Rp0,05", "MPa"}, {"Rp0,2", "MPa"}, {"Rp1", "MPa"},   {"ReL", "MPa"}, {"Agt", "%"},
    {"Ag", "%"},   {"At", "%"},       {"A", "%"},       {"Rt0,5", "MPa"},
};

double ProofStress(double stress, double force)
{
    // A stored stress counts only when its force was determined; otherwise 0 marks the proof
    // stress as not determined.
    return force != 0.0 ? stress : 0.0;
}

} // namespace

StatisticsHeading StatisticsColumnHeading(int column)
{
    // A column outside the table gets empty strings instead of reading past Headings.
    return column >= 0 && column < StatisticsColumnCount ? Headings[column] : StatisticsHeading{"", ""};
}

ColumnStatistics ComputeStatistics(std::span<const double> values)
{
    ColumnStatistics s;
    double sum = 0;
    for (const double v : values) {
        if (v == 0.0 || !std::isfinite(v))
            continue;
        // The first accepted value sets both extremes, since the default 0 would otherwise stay as
        // minimum or maximum.
        if (s.count == 0 || v < s.minimum)
            s.minimum = v;
        if (s.count == 0 || v > s.maximum)
            s.maximum = v;
        sum += v;
        ++s.count;
    }
    if (s.count == 0)
        return s;
    s.mean = sum / s.count;
    if (s.count < 2)
        return s;
    // Deviations from the mean, not the sum of squares: no cancellation for values close together.
    double squares = 0;
    for (const double v : values) {
        if (v == 0.0 || !std::isfinite(v))
            continue;
        squares += (v - s.mean) * (v - s.mean);
    }
    s.hasDeviation = true;
    s.deviation = std::sqrt(squares / (s.count - 1));
    // Values such as −1 and 1 give a mean of 0, which leaves the variation unset.
    if (s.mean != 0.0) {
        s.hasVariation = true;
        s.variation = s.deviation / std::fabs(s.mean) * 100.0;
    }
    return s;
}

std::array<double, StatisticsColumnCount> StatisticsValues(const SeriesData &series, const SampleRecord &s)
{
    std::array<double, StatisticsColumnCount> v{};
    // Rounded as the table shows it; 0 or a negative Ax counts as not determined.
    v[AxStatistics] = s.elongationAx > 0.0 ? RoundToHundredth(s.elongationAx) : 0.0;
    v[FmStatistics] = s.maxForce;
    v[Fp005Statistics] = s.forceP005;
    v[Fp02Statistics] = s.forceP02;
    v[Fp1Statistics] = s.forceP1;
    // The encoder's elongation is too coarse for a modulus, as in the table.
    v[ModulusStatistics] = series.elongationChannel != EncoderChannel ? RoundToTenth(s.modulusE) : 0.0;
    v[RmStatistics] = s.area > 0.0 ? TensileStrengthForDisplay(s) : 0.0;
    v[Rp005Statistics] = ProofStress(s.stressP005, s.forceP005);
    v[Rp02Statistics] = ProofStress(s.stressP02, s.forceP02);
    v[Rp1Statistics] = ProofStress(s.stressP1, s.forceP1);
    const IsoResults iso = IsoResultsOf(series, s);
    v[ReLStatistics] = iso.stressL;
    v[AgtStatistics] = iso.agt;
    v[AgStatistics] = iso.ag;
    v[AtStatistics] = iso.at;
    v[AStatistics] = iso.a;
    v[Rt05Statistics] = iso.stressT05;
    return v;
}

SeriesStatistics StatisticsOfRows(std::span<const StatisticsValueRow> rows)
{
    SeriesStatistics result;
    // One buffer, sized to the row count, is refilled for every column.
    std::vector<double> column(rows.size());
    for (int c = 0; c < StatisticsColumnCount; ++c) {
        for (size_t r = 0; r < rows.size(); ++r)
            column[r] = rows[r][static_cast<size_t>(c)];
        result[static_cast<size_t>(c)] = ComputeStatistics(column);
    }
    return result;
}

SeriesStatistics ComputeSeriesStatistics(const SeriesData &series)
{
    std::vector<StatisticsValueRow> rows;
    // Only specimens within the shown count and marked for the report make rows; with none, every
    // column comes back with count 0.
    const int shown = ShownSampleCount(series);
    for (int k = 0; k < shown; ++k)
        if (series.samples[k].inReport != 0)
            rows.push_back(StatisticsValues(series, series.samples[k]));
    return StatisticsOfRows(rows);
}

} // namespace hk240
