#include "reports/report_layout.h"

#include "reports/report_fixture.h"
#include "series/series_statistics.h"
#include "series/statistics_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace hk240 {
namespace {

using ::testing::ElementsAre;

struct ReportLayoutTest : ::testing::Test
{
    ReportLayoutTest() { test::FillReportConfig(config); }

    const ReportText *Find(const ReportPage &page, const std::string &prefix) const
    {
        for (const ReportText &t : page.texts)
            if (t.text.rfind(prefix, 0) == 0)
                return &t;
        return nullptr;
    }

    ReportLetterhead config;
    std::unique_ptr<SeriesData> series = std::make_unique<SeriesData>();
};

TEST_F(ReportLayoutTest, PagesAndWhichChartsTheyCarry)
{
    struct Case
    {
        int specimens;
        std::vector<int> unmarked;
        bool charts;
        int pages;
        std::vector<std::vector<int>> chartPages;
    };
    const Case cases[] = {
        {1, {}, true, 2, {{0}}},
        {2, {}, true, 2, {{0, 1}}},
        {3, {}, true, 3, {{0, 1}, {2}}},
        {4, {1}, true, 3, {{0, 2}, {3}}},
        {10, {}, true, 6, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}}},
        {3, {}, false, 1, {}},
        {10, {}, false, 1, {}},
    };
    for (const Case &c : cases) {
        test::FillReportSeries(*series, c.specimens, 50);
        for (int k : c.unmarked)
            series->samples[k].inReport = 0;
        const ReportDocument doc = BuildReport(config, *series, {c.charts, PercentElongation, Force});
        SCOPED_TRACE(std::to_string(c.specimens) + (c.charts ? " with charts" : " without"));
        ASSERT_EQ(static_cast<int>(doc.pages.size()), c.pages);
        EXPECT_EQ(Find(doc.pages[0], "Data badania")->text,
                  "Data badania: 2005-03-12     Strona 1 / " + std::to_string(c.pages));
        for (size_t p = 1; p < doc.pages.size(); ++p) {
            std::vector<int> charted;
            for (const ReportChart &chart : doc.pages[p].charts)
                charted.push_back(chart.sampleIndex);
            EXPECT_EQ(charted, c.chartPages[p - 1]);
            EXPECT_EQ(Find(doc.pages[p], "Data badania")->text, "Data badania: 2005-03-12     Strona " +
                                                                    std::to_string(p + 1) + " / " +
                                                                    std::to_string(c.pages));
            EXPECT_EQ(doc.pages[p].charts[0].box, (ReportBox{0, 465, 1700, 1565}));
            if (charted.size() == 2) {
                EXPECT_EQ(doc.pages[p].charts[1].box, (ReportBox{0, 1618, 1700, 2718}));
            }
        }
    }
}

TEST_F(ReportLayoutTest, MaskChoosesTheProofColumns)
{
    test::FillReportSeries(*series, 1, 50);
    const SampleRecord &s = series->samples[0];
    struct Case
    {
        std::int32_t mask;
        const char *force, *stress, *forceCell, *stressCell;
    };
    const Case cases[] = {{62, "Fp0,2", "Rp0,2", "64,50", "821,2"},
                          {61, "Fp1", "Rp1", "67,25", "856,3"},
                          {60, "Fp1", "Rp1", "67,25", "856,3"},
                          {62 + 64, "Fp0,2", "Rp0,2", "64,50", "821,2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        const auto heads = ReportColumnHeads(Round, c.mask);
        EXPECT_EQ(heads[6][0], c.force);
        EXPECT_EQ(heads[10][0], c.stress);
        const auto cells = ReportRowCells(*series, s, c.mask);
        EXPECT_EQ(cells[6], c.forceCell);
        EXPECT_EQ(cells[10], c.stressCell);
    }
}

TEST_F(ReportLayoutTest, RowCellsWithDecimalCommasAndDashes)
{
    test::FillReportSeries(*series, 1, 50);
    SampleRecord &s = series->samples[0];
    EXPECT_THAT(ReportRowCells(*series, s, 62), ElementsAre("A1", "10,00", "50,00", "11,46", "80,00", "60,12",
                                                            "64,50", "205,3", "1018,6", "765,5", "821,2"));

    s.dimension2 = 4.5;
    s.elongationAx = 0;
    s.forceP005 = 0;
    s.stressP02 = 0;
    // The encoder gives no modulus worth printing.
    series->crossSectionShape = Rectangular;
    series->elongationChannel = 3;
    const auto cells = ReportRowCells(*series, s, 62);
    EXPECT_EQ(cells[1], "10,00 x 4,50");
    EXPECT_EQ(cells[3], "-");
    EXPECT_EQ(cells[5], "-");
    EXPECT_EQ(cells[7], "-");
    EXPECT_EQ(cells[10], "-");

    // A format from the calibration file that would read a second argument is not used: the
    // force resolution's own format takes its place.
    SetText(s.forceFormat, "%.2f %s");
    s.forceResolution = 0.1;
    EXPECT_EQ(ReportRowCells(*series, s, 62)[4], "80,0");
    EXPECT_EQ(ReportRowCells(*series, s, 62)[6], "64,5");
}

TEST_F(ReportLayoutTest, UnitLabelsAreWesternCharacters)
{
    EXPECT_EQ(ReportColumnHeads(Round, 62)[1][1], "Ø mm");
    EXPECT_EQ(ReportColumnHeads(Arbitrary, 62)[1][1], "mm²");
    EXPECT_EQ(ReportColumnHeads(Rectangular, 62)[1][1], "mm x mm");
    EXPECT_EQ(ReportColumnHeads(Round, 62)[1][0], "Średnica");

    test::FillReportSeries(*series, 1, 50);
    const ReportDocument doc = BuildReport(config, *series, {});
    const auto western = std::count_if(doc.pages[0].texts.begin(), doc.pages[0].texts.end(),
                                       [](const ReportText &t) { return t.font == ReportFont::Western; });
    EXPECT_EQ(western, 1);
}

TEST_F(ReportLayoutTest, DescriptionLines)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"a\nb\nc\nd\ne\nf", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "b"}},
        {"a\nb\nc\nd", {"a", "b", "c", "d"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DescriptionLines(c.text), c.lines) << c.text;
}

TEST_F(ReportLayoutTest, RowsFollowEachOtherAndTheFooterStaysPut)
{
    for (const int count : {1, 10}) {
        test::FillReportSeries(*series, count, 50);
        series->samples[0].inReport = count == 10 ? 0 : 1;
        const ReportDocument doc = BuildReport(config, *series, {});
        const ReportPage &page = doc.pages[0];
        int rows = 0;
        for (const ReportText &t : page.texts)
            if (t.box.left == 0 && t.box.right == 220 && t.box.top >= 1137) {
                EXPECT_EQ(t.box.top, 1137 + 53 * rows);
                ++rows;
            }
        EXPECT_EQ(rows, count == 10 ? 9 : 1);
        // Outlined: one header cell per column, then every body cell.
        ASSERT_EQ(page.cells.size(), static_cast<size_t>(11 + 11 * rows));
        EXPECT_EQ(page.cells[10], (ReportBox{1560, 1031, 1700, 1137}));
        EXPECT_EQ(page.cells.back(), (ReportBox{1560, 1137 + 53 * (rows - 1), 1700, 1137 + 53 * rows}));
        const ReportText *opis = Find(page, "Opis:");
        EXPECT_EQ(opis->box.top, 1137 + 53 * (rows + 1));
        EXPECT_EQ(Find(page, "Typ urządzenia:ZD40 1234")->box.top, 2091);
        EXPECT_EQ(Find(page, "Typ urządzenia: ekstensometr")->box.top, 2091);
        EXPECT_EQ(Find(page, "Wytwórca: WPM")->text,
                  "Wytwórca: WPM\nZakres siły: 400 kN\nDziałka elementarna siły: 0,02 kN");
        EXPECT_EQ(Find(page, "Nr fabryczny:")->text,
                  "Nr fabryczny:EX-25\nZakres wydłużenia: 25,0 mm\nDziałka elementarna wydłużenia: 0,005 mm");
        EXPECT_EQ(Find(page, "wilgotność")->text, "wilgotność: 45,0%");
        EXPECT_EQ(Find(page, "temperatura")->text, "temperatura: 21,5°C");
        EXPECT_EQ(Find(page, "Badanie przeprowadził")->text, "Badanie przeprowadził: Jan Kowalski");
        EXPECT_EQ(Find(page, "Protokół")->text, "Protokół badań własności mechanicznych nr wytopu 12/2005");
    }
    series->humidity = -1;
    series->temperature = -273;
    series->elongationChannel = 3;
    const ReportDocument doc = BuildReport(config, *series, {});
    EXPECT_EQ(Find(doc.pages[0], "wilgotność")->text, "wilgotność: -");
    EXPECT_EQ(Find(doc.pages[0], "temperatura")->text, "temperatura: -");
    EXPECT_EQ(Find(doc.pages[0], "Nr fabryczny:")->text.substr(0, 18), "Nr fabryczny:ENK-7");
}

TEST_F(ReportLayoutTest, MarkersAndModulusLines)
{
    test::FillReportSeries(*series, 1, 2001);
    SampleRecord &s = series->samples[0];
    s.yieldPointAt = 0.6;
    s.chartSwitches[7] = 1;
    s.chartSwitches[9] = 1;

    ReportChart chart = BuildReport(config, *series, {true, PercentElongation, Force}).pages[1].charts[0];
    EXPECT_EQ(chart.markers.size(), 4u); // Fm, yield point, the two fit edges; no Ae
    ASSERT_EQ(chart.lines.size(), 4u);
    // The fixture's elastic slope: 0.75 Fm per 0.5 %.
    EXPECT_NEAR(chart.lines[0].slope, 80.0 * 0.75 / 0.5, 0.1);
    EXPECT_NEAR(chart.lines[0].intercept, 0, 0.05);
    EXPECT_DOUBLE_EQ(chart.lines[1].intercept, chart.lines[0].intercept - 0.05 * chart.lines[0].slope);
    EXPECT_DOUBLE_EQ(chart.lines[2].intercept, chart.lines[0].intercept - 0.2 * chart.lines[0].slope);
    EXPECT_DOUBLE_EQ(chart.lines[3].intercept, chart.lines[0].intercept - chart.lines[0].slope);
    EXPECT_EQ(chart.lines[3].rgb, 0x8C6239u);
    EXPECT_EQ(chart.xLabel, "A[%]");
    EXPECT_EQ(chart.fontTenthsOfPoint, 80);
    EXPECT_DOUBLE_EQ(chart.xStep, 2.0);
    EXPECT_DOUBLE_EQ(chart.yStep, 10.0);
    EXPECT_EQ(chart.caption.text, "Oznaczenie próbki: A1");

    chart = BuildReport(config, *series, {true, Time, Force}).pages[1].charts[0];
    EXPECT_TRUE(chart.markers.empty());
    EXPECT_TRUE(chart.lines.empty());
    EXPECT_EQ(chart.xLabel, "t[s]");

    s.modulusFitEnd = s.modulusFitStart + 0.00005;
    chart = BuildReport(config, *series, {true, PercentElongation, Stress}).pages[1].charts[0];
    EXPECT_EQ(chart.markers.size(), 4u);
    EXPECT_TRUE(chart.lines.empty());
    EXPECT_EQ(chart.yLabel, "R[MPa]");
    EXPECT_EQ(chart.fontTenthsOfPoint, 70);
}

// Nothing of the layout reaches into a chart's box, where the grid and the axis texts are, and the
// designation above each chart leaves the texts around it alone.
TEST_F(ReportLayoutTest, ChartBoxesStayClearOfThePageTexts)
{
    test::FillReportSeries(*series, 3, 2001);
    const ReportDocument doc = BuildReport(config, *series, {true, PercentElongation, Stress});
    ASSERT_EQ(doc.pages.size(), 3u);
    const auto overlap = [](const ReportBox &a, const ReportBox &b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (size_t p = 1; p < doc.pages.size(); ++p) {
        const ReportPage &page = doc.pages[p];
        std::vector<ReportBox> boxes{page.logo};
        for (const ReportText &t : page.texts)
            boxes.push_back(t.box);
        for (const ReportChart &c : page.charts)
            boxes.push_back(c.caption.box);
        for (const ReportChart &chart : page.charts) {
            SCOPED_TRACE(chart.caption.text);
            EXPECT_TRUE(chart.caption.singleLine);
            EXPECT_EQ(chart.caption.box.bottom, chart.box.top);
            for (const ReportBox &b : boxes) {
                EXPECT_FALSE(overlap(b, chart.box));
                if (!(b == chart.caption.box)) {
                    EXPECT_FALSE(overlap(b, chart.caption.box));
                }
            }
        }
    }
}

// The tool hands over the quantities stored in the file; damaged ones draw as the series window
// would, percentage elongation over force.
TEST_F(ReportLayoutTest, DamagedQuantitiesDrawTheDefaultChart)
{
    test::FillReportSeries(*series, 1, 2001);
    const ReportChart chart = BuildReport(config, *series, {true, 7, -3}).pages[1].charts[0];
    EXPECT_EQ(chart.xQuantity, PercentElongation);
    EXPECT_EQ(chart.yQuantity, Force);
    EXPECT_EQ(chart.xLabel, "A[%]");
    EXPECT_EQ(chart.yLabel, "F[kN]");
    EXPECT_FALSE(chart.markers.empty());
}

TEST(ReportPaper, ReferenceLinesSizeAndLogoPath)
{
    EXPECT_EQ(ReportReferenceLines(0, 0, 600, 600).left, 250);
    EXPECT_EQ(ReportReferenceLines(0, 0, 600, 600).top, -100);
    // 100 pixels at 600 dpi are 42,3 mm tenths, truncated.
    EXPECT_EQ(ReportReferenceLines(100, 50, 600, 300).left, 250 - 42);
    EXPECT_EQ(ReportReferenceLines(100, 50, 600, 300).top, 42 - 100);

    EXPECT_TRUE(PaperLargeEnough(190, 280));
    EXPECT_FALSE(PaperLargeEnough(189.9, 297));
    EXPECT_FALSE(PaperLargeEnough(210, 279.9));

    ReportLetterhead config;
    using Paths = std::vector<std::string>;
    SetText(config.logoPath, "\\home\\lab\\hk240\\logo.bmp");
    EXPECT_EQ(LogoFileCandidates(config),
              (Paths{"\\home\\lab\\hk240\\logo.bmp", "/home/lab/hk240/logo.bmp"}));
    SetText(config.logoPath, " ");
    EXPECT_EQ(LogoFileCandidates(config), Paths{});
    SetText(config.logoPath, Utf8ToCp1250("/home/lab/łódź/logo.bmp"));
    EXPECT_EQ(LogoFileCandidates(config), Paths{"/home/lab/łódź/logo.bmp"});
}

TEST_F(ReportLayoutTest, PdfNameIsTheSeriesFileWithPdf)
{
    test::FillReportSeries(*series, 1, 10);
    // Never saved: where the series file will be.
    EXPECT_EQ(ReportPdfFileName(*series), "./2005/03/12_2005.pdf");
    const struct
    {
        const char *filePath;
        const char *pdf;
    } cases[] = {
        {"./2005/03/12_2005.bin", "./2005/03/12_2005.pdf"},
        {"/srv/lab/2024/07/12_AB.BIN", "/srv/lab/2024/07/12_AB.pdf"},
        {"serie.d/12_AB", "serie.d/12_AB.pdf"},
        {"./2005/03/.bin", "./2005/03/.bin.pdf"},
    };
    for (const auto &c : cases) {
        SetText(series->filePath, c.filePath);
        EXPECT_EQ(ReportPdfFileName(*series), c.pdf) << c.filePath;
    }
}

// The statistics page comes after the protocol's pages, which stay exactly as they were.
TEST_F(ReportLayoutTest, StatisticsPageAfterTheProtocolsOwnPages)
{
    series = test::MakeStatisticsSeries();
    const auto sameText = [](const ReportText &a, const ReportText &b) {
        return a.box == b.box && a.font == b.font && a.align == b.align && a.singleLine == b.singleLine &&
               a.text == b.text;
    };
    for (const bool charts : {false, true}) {
        SCOPED_TRACE(charts ? "with charts" : "without");
        const ReportDocument plain = BuildReport(config, *series, {charts, PercentElongation, Force, false});
        const ReportDocument doc = BuildReport(config, *series, {charts, PercentElongation, Force, true});
        ASSERT_EQ(doc.pages.size(), plain.pages.size() + 1);
        for (size_t p = 0; p < plain.pages.size(); ++p) {
            const ReportPage &a = plain.pages[p];
            const ReportPage &b = doc.pages[p];
            ASSERT_EQ(a.texts.size(), b.texts.size());
            for (size_t i = 0; i < a.texts.size(); ++i)
                EXPECT_TRUE(sameText(a.texts[i], b.texts[i])) << a.texts[i].text << " / " << b.texts[i].text;
            EXPECT_EQ(a.cells, b.cells);
            ASSERT_EQ(a.charts.size(), b.charts.size());
            for (size_t i = 0; i < a.charts.size(); ++i)
                EXPECT_EQ(a.charts[i].sampleIndex, b.charts[i].sampleIndex);
        }

        const ReportPage &page = doc.pages.back();
        EXPECT_TRUE(page.charts.empty());
        EXPECT_EQ(Find(page, "Data badania")->text,
                  "Data badania: 2024-05-06     Załącznik: statystyka serii");
        EXPECT_NE(Find(page, "Statystyka wyników serii nr wytopu 77/2024"), nullptr);
        EXPECT_EQ(Find(page, "Próbki zaznaczone")->text, "Próbki zaznaczone „w protokole”: 1, 3");

        // A heading row and a row a result column, seven outlined cells each, one under the other.
        ASSERT_EQ(page.cells.size(),
                  static_cast<size_t>((1 + StatisticsColumnCount) * StatisticsPageColumnCount));
        auto rowTexts = [&](int row) {
            std::vector<std::string> texts;
            for (int c = 0; c < StatisticsPageColumnCount; ++c) {
                const ReportBox &cell = page.cells[static_cast<size_t>(row * StatisticsPageColumnCount + c)];
                for (const ReportText &t : page.texts)
                    if (t.box == cell)
                        texts.push_back(t.text);
            }
            return texts;
        };
        EXPECT_THAT(rowTexts(0), ElementsAre("Wielkość", "n", "średnia", "s", "v [%]", "min", "max"));
        EXPECT_THAT(rowTexts(1 + FmStatistics),
                    ElementsAre("Fm [kN]", "2", "12,0", "2,8", "23,57", "10,0", "14,0"));
        EXPECT_THAT(rowTexts(1 + Fp02Statistics),
                    ElementsAre("Fp0,2 [kN]", "1", "5,0", "-", "-", "5,0", "5,0"));
        EXPECT_THAT(rowTexts(1 + ReLStatistics), ElementsAre("ReL [MPa]", "0", "-", "-", "-", "-", "-"));
        EXPECT_THAT(rowTexts(StatisticsColumnCount),
                    ElementsAre("Rt0,5 [MPa]", "2", "95,0", "0,0", "0,00", "95,0", "95,0"));
        // On the paper: within the content's width, below the title and above the page's foot.
        for (const ReportText &t : page.texts) {
            EXPECT_GE(t.box.left, 0);
            EXPECT_LE(t.box.right, 1700);
            EXPECT_LE(t.box.bottom, 2770) << t.text;
        }
        EXPECT_GE(page.cells.front().top, Find(page, "Próbki zaznaczone")->box.bottom);
    }
}

} // namespace
} // namespace hk240
