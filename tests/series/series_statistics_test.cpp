/*
 * Checks the statistics arithmetic and the formatted model the statistics window shows.
 * ComputeStatistics works on one column: zero and non-finite entries count as not determined, a
 * deviation needs at least two values, and the spread of values close together must survive.
 * ComputeSeriesStatistics gathers each column from the specimens up to sampleCount that are marked
 * for the report. StatisticsView turns the fixture series into cells with decimal commas and "-"
 * where a figure is missing.
 */
#include "series/series_statistics.h"

#include "platform/numbers.h"
#include "series/statistics_fixture.h"
#include "series/statistics_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace hk240;

TEST(SeriesStatistics, OverDeterminedValuesOnly)
{
    struct Case
    {
        const char *name;
        std::vector<double> values;
        int count;
        double mean, minimum, maximum;
        bool hasDeviation;
        double deviation, variation;
    };
    // s divides by n − 1, and v = s / mean × 100. For the eight values, the mean is 40 / 8 = 5,
    // the squared deviations sum to 32, and s = sqrt(32 / 7) ≈ 2.14.
    const Case cases[] = {
        {"none", {}, 0, 0, 0, 0, false, 0, 0},
        {"only not determined", {0, 0}, 0, 0, 0, 0, false, 0, 0},
        // One value: mean, minimum and maximum, but no standard deviation.
        {"one", {0, 412.5, 0}, 1, 412.5, 412.5, 412.5, false, 0, 0},
        // 10 and 14: mean 12, s = sqrt(8 / 1), v = s / 12.
        {"two", {10, 0, 14}, 2, 12, 10, 14, true, std::sqrt(8.0), std::sqrt(8.0) / 12 * 100},
        // Two equal values: a deviation of 0 that is determined.
        {"two equal", {5, 5}, 2, 5, 5, 5, true, 0, 0},
        // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, squares 32, s = sqrt(32 / 7).
        {"eight",
         {2, 4, 4, 0, 4, 5, 5, 7, 9},
         8,
         5,
         2,
         9,
         true,
         std::sqrt(32.0 / 7),
         std::sqrt(32.0 / 7) / 5 * 100},
        {"not finite left out",
         {NAN, 3, 5, INFINITY},
         2,
         4,
         3,
         5,
         true,
         std::sqrt(2.0),
         std::sqrt(2.0) / 4 * 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnStatistics s = ComputeStatistics(c.values);
        EXPECT_EQ(s.count, c.count);
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
        EXPECT_EQ(s.hasDeviation, c.hasDeviation);
        // In every case here, variation is available exactly when deviation is.
        EXPECT_EQ(s.hasVariation, c.hasDeviation);
        EXPECT_NEAR(s.deviation, c.deviation, 1e-12);
        EXPECT_NEAR(s.variation, c.variation, 1e-12);
    }
}

TEST(SeriesStatistics, ValuesNearTogetherKeepTheirDeviation)
{
    // A sum of squares would lose these to cancellation.
    const ColumnStatistics s = ComputeStatistics(std::vector<double>{1e9 + 1, 1e9 + 2, 1e9 + 3});
    EXPECT_DOUBLE_EQ(s.deviation, 1.0);
}

TEST(SeriesStatistics, SpecimensMarkedForTheReport)
{
    auto series = std::make_unique<SeriesData>();
    series->elongationChannel = 1;
    series->forceChannel = 7;
    series->sampleCount = 4;
    const double forces[] = {10.0, 20.0, 60.0, 30.0};
    for (int k = 0; k < 4; ++k) {
        SampleRecord &s = series->samples[k];
        s.area = 100.0;
        s.maxForce = forces[k];
        // Specimen 2 has no Fp0,2, and specimen 3 is unmarked, so Rp0,2 comes from specimens 1 and
        // 4: 50 and 150, mean 100.
        s.forceP02 = k == 1 ? 0.0 : forces[k] / 2;
        s.stressP02 = forces[k] * 5; // shown only where Fp0,2 was determined
        s.modulusE = 200.04;
        s.elongationAx = 12.345;
    }
    series->samples[2].inReport = 0;
    // A fifth specimen beyond sampleCount does not count.
    series->samples[4].maxForce = 1000.0;

    const SeriesStatistics st = ComputeSeriesStatistics(*series);
    EXPECT_EQ(st[FmStatistics].count, 3);
    EXPECT_DOUBLE_EQ(st[FmStatistics].mean, 20.0);
    EXPECT_DOUBLE_EQ(st[FmStatistics].maximum, 30.0);
    // The forces of the marked specimens average 20 over an area of 100, and 20 × 1000 / 100 =
    // 200.
    EXPECT_DOUBLE_EQ(st[RmStatistics].mean, 200.0);
    EXPECT_EQ(st[Rp02Statistics].count, 2);
    EXPECT_DOUBLE_EQ(st[Rp02Statistics].mean, 100.0);
    // The values as their cells show them: E to 0.1, Ax to 0.01.
    EXPECT_DOUBLE_EQ(st[ModulusStatistics].mean, RoundToTenth(200.04));
    EXPECT_DOUBLE_EQ(st[AxStatistics].mean, RoundToHundredth(12.345));
    // No curves: none of the curve's results.
    EXPECT_EQ(st[AgtStatistics].count, 0);
    EXPECT_EQ(st[ReLStatistics].count, 0);

    // With the encoder channel, no specimen gets a modulus figure.
    series->elongationChannel = EncoderChannel;
    EXPECT_EQ(ComputeSeriesStatistics(*series)[ModulusStatistics].count, 0);
}

// The listed texts: each specimen's ISO results, and every column's figures over the marked ones.
TEST(StatisticsView, TextsAsTheSeriesWindowShowsThem)
{
    auto series = test::MakeStatisticsSeries();
    const StatisticsView view(*series);

    EXPECT_EQ(view.IncludedCount(), 2);
    EXPECT_EQ(view.IncludedNumbers(), "1, 3");
    ASSERT_EQ(view.Specimens().size(), 3u);
    using Cells = std::array<std::string, IsoStatisticsCount>;
    // The columns are ReL, Agt, Ag, At, A and Rt0,5. Ag is 0,35, 0,34 and 0,33 for the three
    // specimens.
    const Cells iso[] = {{"-", "0,40", "0,35", "0,70", "0,66", "95,0"},
                         {"-", "0,40", "0,34", "0,70", "0,66", "95,0"},
                         {"-", "0,40", "0,33", "0,70", "0,66", "95,0"}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const StatisticsSpecimen &s = view.Specimens()[k];
        EXPECT_EQ(s.number, static_cast<int>(k) + 1);
        EXPECT_EQ(s.designation, "P" + std::to_string(k + 1));
        EXPECT_EQ(s.included, k != 1);
        EXPECT_EQ(s.isoCells, iso[k]);
    }

    struct Expected
    {
        int column;
        const char *heading;
        int count;
        const char *mean, *deviation, *variation, *minimum, *maximum;
    };
    // Fm of 10 and 14 in the force format "%.01lf": s = sqrt(8), v = s / 12. Rm 100 and 140.
    const Expected lines[] = {
        {FmStatistics, "Fm [kN]", 2, "12,0", "2,8", "23,57", "10,0", "14,0"},
        {Fp02Statistics, "Fp0,2 [kN]", 1, "5,0", "-", "-", "5,0", "5,0"},
        {RmStatistics, "Rm [MPa]", 2, "120,0", "28,3", "23,57", "100,0", "140,0"},
        {Rp02Statistics, "Rp0,2 [MPa]", 1, "50,0", "-", "-", "50,0", "50,0"},
        {AxStatistics, "Ax [%]", 0, "-", "-", "-", "-", "-"},
        {ReLStatistics, "ReL [MPa]", 0, "-", "-", "-", "-", "-"},
        {AgStatistics, "Ag [%]", 2, "0,34", "0,01", "4,16", "0,33", "0,35"},
        {AStatistics, "A [%]", 2, "0,66", "0,00", "0,00", "0,66", "0,66"},
        {Rt05Statistics, "Rt0,5 [MPa]", 2, "95,0", "0,0", "0,00", "95,0", "95,0"},
    };
    for (const Expected &e : lines) {
        SCOPED_TRACE(e.heading);
        const StatisticsLine &l = view.Lines()[static_cast<size_t>(e.column)];
        EXPECT_EQ(l.column, e.column);
        EXPECT_EQ(StatisticsView::Heading(e.column), e.heading);
        EXPECT_EQ(l.count, e.count);
        EXPECT_EQ(l.mean, e.mean);
        EXPECT_EQ(l.deviation, e.deviation);
        EXPECT_EQ(l.variation, e.variation);
        EXPECT_EQ(l.minimum, e.minimum);
        EXPECT_EQ(l.maximum, e.maximum);
    }
}

TEST(StatisticsView, NoSpecimenMarked)
{
    auto series = test::MakeStatisticsSeries();
    for (int k = 0; k < 3; ++k)
        series->samples[k].inReport = 0;
    const StatisticsView view(*series);
    EXPECT_EQ(view.IncludedCount(), 0);
    EXPECT_EQ(view.IncludedNumbers(), "");
    // The specimens are still listed with their own results.
    ASSERT_EQ(view.Specimens().size(), 3u);
    // isoCells is indexed from the first ISO column, hence the subtraction.
    EXPECT_EQ(view.Specimens()[2].isoCells[AtStatistics - FirstIsoStatistics], "0,70");
    for (const StatisticsLine &l : view.Lines()) {
        EXPECT_EQ(l.count, 0);
        EXPECT_EQ(l.mean, "-");
        EXPECT_EQ(l.maximum, "-");
    }
}
