#include "reports/report_layout.h"

#include "channels/channel_calibration.h"
#include "evaluation/curve_lookup.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/quantities.h"
#include "series/results_table.h"
#include "series/series_file.h"
#include "series/statistics_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace hk240 {

namespace {

constexpr int ContentWidth = 1700;
constexpr int Line = 53;
constexpr int TableTop = 1031;
constexpr int TableBodyTop = 1137;
constexpr int FooterTop = 2091;
constexpr int MaxDescriptionLines = 4;
constexpr std::array<int, ReportColumnCount + 1> ColumnEdges = {0,    220,  440,  580,  720,  860,
                                                                1000, 1140, 1280, 1420, 1560, 1700};

constexpr std::uint32_t DarkRed = 0xC80000;
constexpr std::uint32_t Orange = 0xFF6400;
constexpr std::uint32_t Magenta = 0xFF00FF;
constexpr std::uint32_t Violet = 0x9900CC;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Blue = 0x0072BC;
constexpr std::uint32_t Brown = 0x8C6239;

// The two unit labels are Western (ANSI) bytes; there 0xD8 is the diameter sign and 0xB2 the
// superscript two. Decoding them as code page 1250 would print "Ř mm" and "mm˛".
constexpr char DiameterLabel[] = "\xD8\x20\x6D\x6D";
constexpr char SquareMillimetreLabel[] = "\x6D\x6D\xB2";

std::string WesternToUtf8(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

template <size_t N> std::string Text(const char (&field)[N])
{
    return Cp1250ToUtf8(GetText(field));
}

ReportText Box(int left, int top, int right, int bottom, ReportFont font, ReportAlign align, std::string text,
               bool singleLine = true)
{
    return ReportText{{left, top, right, bottom}, font, align, singleLine, std::move(text)};
}

bool MaskShowsP02(std::int32_t mask)
{
    return (mask & 63) == 62;
}

std::string TestDateLine(const SeriesData &series, int page, int pageCount)
{
    return "Data badania: " + Text(series.testDate) + "     Strona " + std::to_string(page) + " / " +
           std::to_string(pageCount);
}

std::string TitleText(const SeriesData &series)
{
    return "Protokół badań własności mechanicznych nr wytopu " + Text(series.heatNumber);
}

const char *XLabel(int xQuantity)
{
    switch (xQuantity) {
    case Elongation:
        return "L[mm]";
    case Time:
        return "t[s]";
    default:
        return "A[%]";
    }
}

void AddPageOne(ReportPage &page, const ReportLetterhead &letterhead, const SeriesData &series,
                const std::vector<int> &marked, int pageCount)
{
    using enum ReportFont;
    using enum ReportAlign;
    auto &t = page.texts;
    t.push_back(Box(255, 0, ContentWidth, 140, Letterhead, Centre, Text(letterhead.ownerNameLine1), false));
    t.push_back(Box(255, 70, ContentWidth, 123, Body, Centre, Text(letterhead.ownerNameLine2)));
    t.push_back(Box(255, 123, ContentWidth, 176, Body, Centre, Text(letterhead.ownerAddress)));
    t.push_back(Box(255, 176, ContentWidth, 229, Body, Centre, Text(letterhead.ownerPhone)));
    t.push_back(Box(255, 229, ContentWidth, 282, Body, Centre, Text(letterhead.ownerEmail)));
    t.push_back(Box(0, 335, ContentWidth, 388, Body, Right, TestDateLine(series, 1, pageCount)));
    t.push_back(Box(0, 441, ContentWidth, 501, Title, Centre, TitleText(series)));
    t.push_back(Box(0, 554, ContentWidth, 607, Body, Left, "Badanie nr: " + Text(series.testNumber)));
    t.push_back(Box(0, 660, ContentWidth, 713, Body, Left, "Charakterystyka badanego przedmiotu:"));
    t.push_back(Box(0, 713, ContentWidth, 766, Body, Left, Text(series.characteristic)));
    const char *shape = series.crossSectionShape == Rectangular ? "prostokątny"
                        : series.crossSectionShape == Round     ? "okrągły"
                                                                : "dowolny";
    t.push_back(
        Box(0, 766, ContentWidth, 819, Body, Left, std::string("Kształt przekroju próbki: ") + shape));
    t.push_back(Box(0, 819, ContentWidth, 872, Body, Left, "Materiał: " + Text(series.material)));
    t.push_back(Box(0, 872, ContentWidth, 925, Body, Left, "Uwagi 1: " + Text(series.remarks1)));
    t.push_back(Box(0, 925, ContentWidth, 978, Body, Left, "Uwagi 2: " + Text(series.remarks2)));

    const auto heads = ReportColumnHeads(series.crossSectionShape, letterhead.reportParameterMask);
    // One outlined header cell per column, holding two text lines.
    for (int c = 0; c < ReportColumnCount; ++c) {
        page.cells.push_back({ColumnEdges[c], TableTop, ColumnEdges[c + 1], TableBodyTop});
        for (int line = 0; line < 2; ++line) {
            const ReportBox box{ColumnEdges[c], TableTop + line * Line, ColumnEdges[c + 1],
                                TableTop + (line + 1) * Line};
            const bool western = c == 1 && line == 1 && series.crossSectionShape != Rectangular;
            t.push_back(ReportText{box, western ? Western : Table, Centre, true, heads[c][line]});
        }
    }
    int depth = TableBodyTop;
    for (const int index : marked) {
        const auto cells = ReportRowCells(series, series.samples[index], letterhead.reportParameterMask);
        for (int c = 0; c < ReportColumnCount; ++c) {
            const ReportBox cell{ColumnEdges[c], depth, ColumnEdges[c + 1], depth + Line};
            page.cells.push_back(cell);
            t.push_back(ReportText{cell, Table, Centre, true, cells[c]});
        }
        depth += Line;
    }

    depth += Line;
    t.push_back(Box(0, depth, ContentWidth, depth + Line, Body, Left, "Opis:"));
    depth += Line;
    for (const std::string &line : DescriptionLines(GetText(series.description))) {
        t.push_back(Box(0, depth, ContentWidth, depth + Line, Body, Left, line));
        depth += Line;
    }

    const bool encoder = series.elongationChannel == EncoderChannel;
    t.push_back(Box(0, FooterTop, ContentWidth, FooterTop + Line, Body, Left,
                    "Typ urządzenia:" + Text(letterhead.machineType) + " " + Text(letterhead.machineSerialNumber)));
    t.push_back(Box(0, FooterTop, ContentWidth, FooterTop + Line, Body, Right,
                    encoder ? "Typ urządzenia: enkoder" : "Typ urządzenia: ekstensometr"));
    std::string maker = "Wytwórca: " + Text(letterhead.machineMaker);
    if (IsForceChannel(series.forceChannel)) {
        const ChannelInfo &range = ChannelTable(series.forceChannel);
        maker += std::string("\nZakres siły: ") + range.rangeLabel +
                 "\nDziałka elementarna siły: " + range.stepLabel;
    }
    std::string sensor =
        "Nr fabryczny:" + (encoder ? Text(letterhead.encoderName) : Text(letterhead.extensometerName));
    if (IsElongationChannel(series.elongationChannel)) {
        const ChannelInfo &range = ChannelTable(series.elongationChannel);
        sensor += std::string("\nZakres wydłużenia: ") + range.rangeLabel +
                  "\nDziałka elementarna wydłużenia: " + range.stepLabel;
    }
    const int threeLines = FooterTop + Line + 3 * Line;
    t.push_back(Box(0, FooterTop + Line, ContentWidth, threeLines, Body, Left, maker, false));
    t.push_back(Box(0, FooterTop + Line, ContentWidth, threeLines, Body, Right, sensor, false));

    const std::string humidity = series.humidity >= 0
                                     ? "wilgotność: " + FormatNumber("%.01lf", series.humidity) + "%"
                                     : "wilgotność: -";
    const std::string temperature = series.temperature > -273
                                        ? "temperatura: " + FormatNumber("%.01lf", series.temperature) + "°C"
                                        : "temperatura: -";
    t.push_back(Box(0, 2356, ContentWidth, 2409, Body, Left, "Monitoring środowiska"));
    t.push_back(Box(0, 2356, ContentWidth, 2409, Body, Centre, humidity));
    t.push_back(Box(0, 2409, ContentWidth, 2462, Body, Centre, temperature));
    t.push_back(
        Box(0, 2515, ContentWidth, 2568, Body, Left, "Badanie przeprowadził: " + Text(series.testedBy)));
    t.push_back(Box(0, 2674, 850, 2727, Table, Centre, std::string(90, '.') + "\n(podpis)", false));
}

ReportChart Chart(const SeriesData &series, int index, const ReportOptions &options, int top, int bottom)
{
    const SampleRecord &sample = series.samples[index];
    ReportChart chart;
    chart.box = {0, top, ContentWidth, bottom};
    chart.sampleIndex = index;
    // A quantity from a damaged file picks the defaults, as in the series window.
    chart.xQuantity = ClampAxisQuantity(options.xQuantity);
    chart.yQuantity = ClampValueQuantity(options.yQuantity);
    chart.xLabel = XLabel(chart.xQuantity);
    chart.yLabel = chart.yQuantity == Stress ? "R[MPa]" : "F[kN]";
    chart.fontTenthsOfPoint = chart.yQuantity == Stress ? 70 : 80;
    chart.xStep = series.printXAxisLength * 0.1;
    chart.yStep = series.printYAxisLength * 0.1;
    if (chart.xQuantity == PercentElongation) {
        const std::pair<double, std::uint32_t> marks[] = {
            {sample.elongationAtFm, DarkRed}, {sample.yieldPointAt, Orange},
            {sample.aeStart, Magenta},        {sample.aeEnd, Magenta},
            {sample.modulusFitStart, Violet}, {sample.modulusFitEnd, Violet}};
        for (const auto &[x, rgb] : marks)
            if (x > 0)
                chart.markers.push_back({x, rgb});
        const double x1 = sample.modulusFitStart;
        const double x2 = sample.modulusFitEnd;
        if (x1 > 0 && x2 > 0 && std::abs(x2 - x1) >= 0.0001) {
            const bool stress = chart.yQuantity == Stress;
            const double y1 = stress ? StressAt(sample, x1, false) : ForceAt(sample, x1, false);
            const double y2 = stress ? StressAt(sample, x2, false) : ForceAt(sample, x2, false);
            const double k = (y2 - y1) / (x2 - x1);
            const double m = y1 - k * x1;
            chart.lines.push_back({k, m, Violet});
            if (sample.chartSwitches[7])
                chart.lines.push_back({k, m - 0.05 * k, Red});
            if (sample.chartSwitches[8])
                chart.lines.push_back({k, m - 0.2 * k, Blue});
            if (sample.chartSwitches[9])
                chart.lines.push_back({k, m - k, Brown});
        }
    }
    // In the free line just above the chart: inside its box the caption ran across the grid.
    chart.caption = Box(0, top - Line, ContentWidth, top, ReportFont::Table, ReportAlign::Right,
                        "Oznaczenie próbki: " + Text(sample.designation));
    return chart;
}

using StatisticsPageRow = std::array<std::string, StatisticsPageColumnCount>;

std::vector<StatisticsPageRow> StatisticsRows(const StatisticsView &view)
{
    std::vector<StatisticsPageRow> rows;
    rows.push_back({"Wielkość", "n", "średnia", "s", "v [%]", "min", "max"});
    for (const StatisticsLine &line : view.Lines())
        rows.push_back({StatisticsView::Heading(line.column), std::to_string(line.count), line.mean,
                        line.deviation, line.variation, line.minimum, line.maximum});
    return rows;
}

constexpr std::array<int, StatisticsPageColumnCount + 1> StatisticsEdges = {0,   350,  480,  730,
                                                                            980, 1200, 1450, 1700};
constexpr int StatisticsTableTop = 571;

// Letterhead, date and title as on the chart pages; in place of "Strona x / n" (the protocol's own
// count) the page calls itself an annex.
void AddStatisticsPage(ReportPage &page, const ReportLetterhead &letterhead, const SeriesData &series)
{
    using enum ReportFont;
    using enum ReportAlign;
    auto &t = page.texts;
    t.push_back(Box(255, 0, ContentWidth, 140, Letterhead, Centre, Text(letterhead.ownerNameLine1), false));
    t.push_back(Box(255, 70, ContentWidth, 123, Body, Centre, Text(letterhead.ownerNameLine2)));
    t.push_back(Box(0, 193, ContentWidth, 246, Body, Right,
                    "Data badania: " + Text(series.testDate) + "     Załącznik: statystyka serii"));
    t.push_back(Box(0, 352, ContentWidth, 412, Title, Centre,
                    "Statystyka wyników serii nr wytopu " + Text(series.heatNumber)));
    const StatisticsView view(series);
    t.push_back(Box(0, 465, ContentWidth, 518, Body, Left,
                    "Próbki zaznaczone „w protokole”: " + view.IncludedNumbers()));
    int depth = StatisticsTableTop;
    for (const auto &row : StatisticsRows(view)) {
        for (int c = 0; c < StatisticsPageColumnCount; ++c) {
            const ReportBox cell{StatisticsEdges[c], depth, StatisticsEdges[c + 1], depth + Line};
            page.cells.push_back(cell);
            t.push_back(ReportText{cell, Table, Centre, true, row[c]});
        }
        depth += Line;
    }
    t.push_back(Box(0, depth, ContentWidth, depth + Line, Table, Left,
                    "n - liczba wartości wyznaczonych, s - odchylenie standardowe z próby, "
                    "v - współczynnik zmienności"));
}

} // namespace

std::vector<std::array<std::string, StatisticsPageColumnCount>> StatisticsPageRows(const SeriesData &series)
{
    return StatisticsRows(StatisticsView(series));
}

int ReportPageCount(int markedCount, bool withCharts)
{
    return withCharts ? 1 + (markedCount + 1) / 2 : 1;
}

std::array<std::array<std::string, 2>, ReportColumnCount> ReportColumnHeads(std::int32_t crossSectionShape,
                                                                            std::int32_t reportParameterMask)
{
    const bool p02 = MaskShowsP02(reportParameterMask);
    std::string section = crossSectionShape == Round ? "Średnica" : "Przekrój";
    std::string sectionUnit = crossSectionShape == Rectangular ? std::string("mm x mm")
                              : crossSectionShape == Round     ? WesternToUtf8(DiameterLabel)
                                                               : WesternToUtf8(SquareMillimetreLabel);
    return {{{"Oznaczenie", "próbki"},
             {section, sectionUnit},
             {"L0", "mm"},
             {"Ax", "%"},
             {"Fm", "kN"},
             {"Fp0,05", "kN"},
             {p02 ? "Fp0,2" : "Fp1", "kN"},
             {"E", "GPa"},
             {"Rm", "MPa"},
             {"Rp0,05", "MPa"},
             {p02 ? "Rp0,2" : "Rp1", "MPa"}}};
}

std::array<std::string, ReportColumnCount>
ReportRowCells(const SeriesData &series, const SampleRecord &sample, std::int32_t reportParameterMask)
{
    const bool p02 = MaskShowsP02(reportParameterMask);
    static constexpr ResultColumn p02Columns[ReportColumnCount] = {
        DesignationColumn, SectionColumn, GaugeLengthColumn, AxColumn,    FmColumn,  Fp005Column,
        Fp02Column,        ModulusColumn, RmColumn,          Rp005Column, Rp02Column};
    std::array<std::string, ReportColumnCount> cells;
    for (int c = 0; c < ReportColumnCount; ++c) {
        ResultColumn column = p02Columns[c];
        if (!p02 && column == Fp02Column)
            column = Fp1Column;
        if (!p02 && column == Rp02Column)
            column = Rp1Column;
        cells[c] = Cp1250ToUtf8(ResultCell(series, sample, column, ProofStressRule::ByStress));
    }
    return cells;
}

std::vector<std::string> DescriptionLines(std::string_view description)
{
    std::string text;
    for (const char c : description)
        if (c != '\r')
            text.push_back(c);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf = text.find('\n'); lf != std::string::npos && lines.size() < MaxDescriptionLines;
         lf = text.find('\n', start)) {
        lines.push_back(Cp1250ToUtf8(std::string_view(text).substr(start, lf - start)));
        start = lf + 1;
    }
    if (lines.size() < MaxDescriptionLines && text.find('\n', start) == std::string::npos &&
        start < text.size())
        lines.push_back(Cp1250ToUtf8(std::string_view(text).substr(start)));
    return lines;
}

ReportDocument BuildReport(const ReportLetterhead &letterhead, const SeriesData &series,
                           const ReportOptions &options)
{
    const std::vector<int> marked = MarkedSamples(series);
    const int pageCount = ReportPageCount(static_cast<int>(marked.size()), options.withCharts);
    const ReportBox logo{0, 50, 330, 300};
    ReportDocument doc;
    doc.pages.resize(static_cast<size_t>(pageCount));
    doc.pages[0].logo = logo;
    AddPageOne(doc.pages[0], letterhead, series, marked, pageCount);
    for (int p = 1; p < pageCount; ++p) {
        using enum ReportFont;
        using enum ReportAlign;
        ReportPage &page = doc.pages[static_cast<size_t>(p)];
        page.logo = logo;
        page.texts.push_back(
            Box(255, 0, ContentWidth, 140, Letterhead, Centre, Text(letterhead.ownerNameLine1), false));
        page.texts.push_back(Box(255, 70, ContentWidth, 123, Body, Centre, Text(letterhead.ownerNameLine2)));
        page.texts.push_back(
            Box(0, 193, ContentWidth, 246, Body, Right, TestDateLine(series, p + 1, pageCount)));
        page.texts.push_back(Box(0, 352, ContentWidth, 412, Title, Centre, TitleText(series)));
        const size_t first = static_cast<size_t>(2 * (p - 1));
        page.charts.push_back(Chart(series, marked[first], options, 465, 1565));
        if (first + 1 < marked.size())
            page.charts.push_back(Chart(series, marked[first + 1], options, 1618, 2718));
    }
    if (options.withStatistics) {
        ReportPage &page = doc.pages.emplace_back();
        page.logo = logo;
        AddStatisticsPage(page, letterhead, series);
    }
    return doc;
}

ReportOrigin ReportReferenceLines(int offsetXPixels, int offsetYPixels, int dpiX, int dpiY)
{
    const int offsetX = dpiX > 0 ? offsetXPixels * 254 / dpiX : 0;
    const int offsetY = dpiY > 0 ? offsetYPixels * 254 / dpiY : 0;
    return {250 - offsetX, offsetY - 100};
}

bool PaperLargeEnough(double printableWidthMm, double printableHeightMm)
{
    return printableHeightMm >= 280.0 && printableWidthMm >= 190.0;
}

std::vector<std::string> LogoFileCandidates(const ReportLetterhead &letterhead)
{
    const std::string stored(GetText(letterhead.logoPath));
    if (stored.find_first_not_of(' ') == std::string::npos)
        return {};
    std::vector<std::string> candidates{Cp1250ToUtf8(stored)};
    if (stored.find('\\') != std::string::npos) {
        std::string converted = stored;
        std::replace(converted.begin(), converted.end(), '\\', '/');
        candidates.push_back(Cp1250ToUtf8(converted));
    }
    return candidates;
}

std::string ReportPdfFileName(const SeriesData &series)
{
    std::string path(GetText(series.filePath));
    if (path.empty())
        return SeriesFileName(series, ".pdf");
    const size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    std::string suffix = path.size() >= nameStart + 4 ? path.substr(path.size() - 4) : std::string();
    for (char &c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A file named only ".bin" keeps it, so the PDF never becomes a hidden ".pdf".
    if (suffix == ".bin" && path.size() > nameStart + 4)
        path.resize(path.size() - 4);
    return path + ".pdf";
}

} // namespace hk240
