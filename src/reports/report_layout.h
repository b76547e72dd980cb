#pragma once

#include "reports/report_letterhead.h"
#include "series/series_data.h"
#include "series/series_view.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hk240 {

// The printed report as positions on the page, without any drawing. Positions are in 0.1 mm:
// x to the right of the left reference line (25 mm from the paper's left edge), depth below the top
// reference line (10 mm below the paper's top edge). Texts are UTF-8.

enum class ReportFont {
    Table,      // 10 pt: table, signature, chart captions
    Western,    // 10 pt, the two unit labels of the Western character set
    Body,       // 12 pt
    Title,      // 14 pt bold
    Letterhead, // 16 pt bold italic
};
enum class ReportAlign { Left, Centre, Right };

struct ReportBox
{
    int left = 0;
    int top = 0; // depth of the upper edge
    int right = 0;
    int bottom = 0; // depth of the lower edge
    bool operator==(const ReportBox &) const = default;
};

struct ReportText
{
    ReportBox box;
    ReportFont font = ReportFont::Body;
    ReportAlign align = ReportAlign::Left;
    // Single-line boxes centre their text vertically; others start at the top, one line per '\n'.
    bool singleLine = true;
    std::string text;
};

struct ReportMarker
{
    double x = 0;
    std::uint32_t rgb = 0;
};

struct ReportStraightLine
{
    double slope = 0;
    double intercept = 0;
    std::uint32_t rgb = 0;
};

struct ReportChart
{
    ReportBox box;
    int sampleIndex = 0;
    int xQuantity = PercentElongation;
    int yQuantity = Force;
    std::string xLabel;
    std::string yLabel;
    int fontTenthsOfPoint = 80;
    double xStep = 1;
    double yStep = 1;
    std::vector<ReportMarker> markers;
    std::vector<ReportStraightLine> lines;
    ReportText caption;
};

struct ReportPage
{
    ReportBox logo;
    std::vector<ReportText> texts;
    // Outlined with the 0.1 mm pen: the results table's cells.
    std::vector<ReportBox> cells;
    std::vector<ReportChart> charts;
};

struct ReportOptions
{
    bool withCharts = false;
    int xQuantity = PercentElongation;
    int yQuantity = Force;
    // A page with the statistics of the marked specimens after the protocol's own pages, which stay
    // as they are (their page count included).
    bool withStatistics = false;
};

struct ReportDocument
{
    std::vector<ReportPage> pages;
};

constexpr int ReportColumnCount = 11;
constexpr const char *ReportDocumentName = "HK240 - Raport";

// 1 without charts, else 1 + (marked + 1) / 2: the protocol's pages, without the statistics page.
int ReportPageCount(int markedCount, bool withCharts);
// The statistics page's table: a heading row and one row a result column, each cell UTF-8.
constexpr int StatisticsPageColumnCount = 7;
std::vector<std::array<std::string, StatisticsPageColumnCount>> StatisticsPageRows(const SeriesData &series);
// The two header lines of the results table's columns.
std::array<std::array<std::string, 2>, ReportColumnCount> ReportColumnHeads(std::int32_t crossSectionShape,
                                                                            std::int32_t reportParameterMask);
// The body cells of one specimen's row (the results table's cells, UTF-8).
std::array<std::string, ReportColumnCount>
ReportRowCells(const SeriesData &series, const SampleRecord &sample, std::int32_t reportParameterMask);
// The description as printed: CRs dropped, at most four lines.
std::vector<std::string> DescriptionLines(std::string_view description);

ReportDocument BuildReport(const ReportLetterhead &letterhead, const SeriesData &series,
                           const ReportOptions &options);

// The reference lines in the page's 0.1 mm units (y up, origin at the printable area's corner),
// from the printer's unprintable offsets in device pixels.
struct ReportOrigin
{
    int left = 250;
    int top = -100;
};
ReportOrigin ReportReferenceLines(int offsetXPixels, int offsetYPixels, int dpiX, int dpiY);

// Printable area at least 190 mm wide and 280 mm high.
bool PaperLargeEnough(double printableWidthMm, double printableHeightMm);

// The file paths to try for the logo, in order, UTF-8 for the file system: the path as stored, then,
// when it holds a "\", the same with every "\" read as "/" (configurations written by the Windows-era
// program); a "\" is also a legal character of a POSIX file name. None when no logo is set.
std::vector<std::string> LogoFileCandidates(const ReportLetterhead &letterhead);

// The PDF file the print dialog proposes for the report: beside the series file, with its base name
// and ".pdf" (as stored, relative to the working directory); for a series never saved, the name its
// file would get.
std::string ReportPdfFileName(const SeriesData &series);

} // namespace hk240
