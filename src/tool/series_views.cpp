#include "tool/series_views.h"

#include "series/results_table.h"
#include "series/series_statistics.h"
#include "series/statistics_view.h"

#include "channels/channel_calibration.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

namespace hk240 {

namespace {

template <size_t N> std::string Utf8(const char (&buffer)[N])
{
    return Cp1250ToUtf8(GetText(buffer));
}

size_t DisplayWidth(const std::string &utf8)
{
    size_t width = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++width;
    return width;
}

std::string Pad(const std::string &text, size_t width, bool right)
{
    const size_t w = DisplayWidth(text);
    const std::string fill(w < width ? width - w : 0, ' ');
    return right ? fill + text : text + fill;
}

const char *ShapeName(std::int32_t shape)
{
    switch (shape) {
    case Rectangular:
        return "prostokątny";
    case Round:
        return "okrągły";
    case Arbitrary:
        return "dowolny";
    default:
        return "";
    }
}

// Every digit of the value: a damaged or foreign file may hold 1e300, some 300 digits before the point.
std::string Fixed(double value, int decimals)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (n < 0)
        return "0";
    if (static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return text;
}

// The series window's cells with the ReH and Ae the tool lists beside them, in UTF-8.
std::vector<std::string> ResultCells(const SeriesData &series, const SampleRecord &s)
{
    std::vector<std::string> cells;
    for (const std::string &cell : ResultRow(series, s))
        cells.push_back(Cp1250ToUtf8(cell));
    cells.push_back(UpperYieldStrengthCell(s));
    cells.push_back(YieldPointElongationCell(s));
    return cells;
}

} // namespace

std::string FormatSeriesText(const SeriesData &series)
{
    std::ostringstream out;
    // Running out of memory must not pass for a shorter text.
    out.exceptions(std::ios::badbit | std::ios::failbit);
    auto field = [&](const char *label, const std::string &value) {
        out << (value.empty() ? std::string(label) : Pad(label, 38, false) + value) << "\n";
    };
    out << "Seria " << Utf8(series.heatNumber) << "\n\n";
    field("Nr wytopu:", Utf8(series.heatNumber));
    field("Nr badania:", Utf8(series.testNumber));
    field("Data badania:", Utf8(series.testDate));
    field("Charakterystyka badanego przedmiotu:", Utf8(series.characteristic));
    field("Kształt przekroju próbki:", ShapeName(series.crossSectionShape));
    field("Materiał:", Utf8(series.material));
    field("Uwagi 1:", Utf8(series.remarks1));
    field("Uwagi 2:", Utf8(series.remarks2));
    field("Prowadzący badanie:", Utf8(series.testedBy));
    field("Wilgotność:", series.humidity >= 0 ? FormatNumber("%.01lf", series.humidity) + " %" : "");
    field("Temperatura:",
          series.temperature > -273 ? FormatNumber("%.01lf", series.temperature) + " °C" : "");
    if (IsForceChannel(series.forceChannel))
        field("Zakres pomiarowy siły:", ChannelTable(series.forceChannel).caption);
    if (IsElongationChannel(series.elongationChannel))
        field("Pomiar wydłużenia:", ChannelTable(series.elongationChannel).caption);
    std::string description = Utf8(series.description);
    out << "Opis:\n";
    std::string line;
    for (char c : description) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            out << "  " << line << "\n";
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty())
        out << "  " << line << "\n";
    out << "\n";

    std::vector<std::vector<std::string>> rows(2, std::vector<std::string>{""});
    for (int c = 0; c < ResultColumnCount; ++c) {
        const ResultHeading heading = ResultColumnHeading(c, series.crossSectionShape);
        rows[0].push_back(heading.title);
        rows[1].push_back(heading.unit);
    }
    rows[0].insert(rows[0].end(), {"ReH:", "Ae:"});
    rows[1].insert(rows[1].end(), {"[MPa]", "[%]"});
    const int count = ShownSampleCount(series);
    for (int k = 0; k < count; ++k) {
        std::vector<std::string> row{std::to_string(k + 1) + "."};
        for (std::string &cell : ResultCells(series, series.samples[k]))
            row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    std::vector<size_t> widths(rows.front().size(), 0);
    for (const auto &row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    for (const auto &row : rows) {
        std::string text;
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += "  ";
            text += Pad(row[c], widths[c], c != 1);
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << "\n";
    }
    if (count == 0)
        out << "(brak próbek)\n";
    return out.str();
}

std::string FormatStatisticsText(const SeriesData &series)
{
    const StatisticsView view(series);
    char line[160];
    std::snprintf(line, sizeof line, "%-8s %-4s %2s %10s %10s %7s %10s %10s\n", "", "", "n", "mean", "s",
                  "v[%]", "min", "max");
    std::string out = "Statistics of the specimens in the report:\n";
    out += line;
    // Padded, not printed into a fixed buffer: a damaged file's 1e300 has some 300 digits.
    for (const StatisticsLine &s : view.Lines()) {
        const StatisticsHeading h = StatisticsColumnHeading(s.column);
        out += Pad(h.title, 8, false) + " " + Pad(h.unit, 4, false) + " " +
               Pad(std::to_string(s.count), 2, true);
        out += " " + Pad(s.mean, 10, true) + " " + Pad(s.deviation, 10, true) + " " +
               Pad(s.variation, 7, true) + " " + Pad(s.minimum, 10, true) + " " + Pad(s.maximum, 10, true);
        out += "\n";
    }
    return out;
}

std::string CurvesToCsv(const SeriesData &series, int specimen)
{
    std::string out = "specimen,designation,t[s],L[mm],A[%],F[kN],R[MPa]\n";
    const int count = ShownSampleCount(series);
    for (int k = 0; k < count; ++k) {
        if (specimen != 0 && k != specimen - 1)
            continue;
        const SampleRecord &s = series.samples[k];
        // Quoted, with inner quotes doubled, so a comma in a designation cannot shift the columns.
        std::string designation = "\"";
        for (char c : Utf8(s.designation)) {
            designation += c;
            if (c == '"')
                designation += '"';
        }
        designation += "\"";
        const std::string prefix = std::to_string(k + 1) + "," + designation + ",";
        // Curve values are whole counts of their resolution: its display decimals print them exactly.
        const int lDecimals = ResolutionDecimals(s.elongationResolution);
        const int fDecimals = ResolutionDecimals(s.forceResolution);
        for (int i = 0; i < s.pointCount; ++i) {
            out += prefix;
            out += Fixed(s.curveT[i], 3) + ",";
            out += Fixed(s.curveL[i], lDecimals) + ",";
            out += Fixed(s.curveA[i], lDecimals) + ",";
            out += Fixed(s.curveF[i], fDecimals) + ",";
            out += Fixed(s.curveR[i], fDecimals) + "\n";
        }
    }
    return out;
}

} // namespace hk240
