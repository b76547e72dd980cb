#include "tool/series_views.h"

#include "evaluation/iso_results.h"
#include "series/results_table.h"
#include "series/series_statistics.h"
#include "series/statistics_view.h"

#include "channels/channel_calibration.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace hk240 {

namespace {

template <size_t N> std::string Utf8(const char (&buffer)[N])
{
    return Cp1250ToUtf8(GetText(buffer));
}

// A specimen field as JSON: texts in UTF-8, byte arrays as lists of numbers.
template <size_t N> nlohmann::ordered_json JsonField(const char (&text)[N])
{
    return Utf8(text);
}
template <size_t N> nlohmann::ordered_json JsonField(const std::uint8_t (&bytes)[N])
{
    return std::vector<int>(std::begin(bytes), std::end(bytes));
}
template <class T> nlohmann::ordered_json JsonField(const T &value)
{
    return value;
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

namespace {

// 0 = not determined, as in the specimen's other results.
nlohmann::ordered_json IsoJson(const IsoResults &r)
{
    nlohmann::ordered_json o;
    o["FeL"] = r.forceL;
    o["ReL"] = r.stressL;
    o["Agt"] = r.agt;
    o["Ag"] = r.ag;
    o["At"] = r.at;
    o["A"] = r.a;
    o["Ft0,5"] = r.forceT05;
    o["Rt0,5"] = r.stressT05;
    return o;
}

// Over the specimens in the report; null where a figure is not determined.
nlohmann::ordered_json StatisticsJson(const SeriesStatistics &st)
{
    nlohmann::ordered_json o;
    for (int c = 0; c < StatisticsColumnCount; ++c) {
        const ColumnStatistics &s = st[static_cast<size_t>(c)];
        const bool any = s.count > 0;
        nlohmann::ordered_json column;
        column["count"] = s.count;
        column["mean"] = any ? nlohmann::ordered_json(s.mean) : nlohmann::ordered_json();
        column["standardDeviation"] =
            s.hasDeviation ? nlohmann::ordered_json(s.deviation) : nlohmann::ordered_json();
        column["variation"] = s.hasVariation ? nlohmann::ordered_json(s.variation) : nlohmann::ordered_json();
        column["minimum"] = any ? nlohmann::ordered_json(s.minimum) : nlohmann::ordered_json();
        column["maximum"] = any ? nlohmann::ordered_json(s.maximum) : nlohmann::ordered_json();
        o[StatisticsColumnHeading(c).title] = std::move(column);
    }
    return o;
}

} // namespace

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

nlohmann::ordered_json SeriesToJson(const SeriesData &series, bool withCurves)
{
    nlohmann::ordered_json j;
    j["filePath"] = Utf8(series.filePath);
    j["heatNumber"] = Utf8(series.heatNumber);
    j["testNumber"] = Utf8(series.testNumber);
    j["testDate"] = Utf8(series.testDate);
    j["characteristic"] = Utf8(series.characteristic);
    j["crossSectionShape"] = series.crossSectionShape;
    j["material"] = Utf8(series.material);
    j["remarks1"] = Utf8(series.remarks1);
    j["remarks2"] = Utf8(series.remarks2);
    j["testedBy"] = Utf8(series.testedBy);
    j["description"] = Utf8(series.description);
    j["humidity"] = series.humidity;
    j["temperature"] = series.temperature;
    j["elongationChannel"] = series.elongationChannel;
    j["forceChannel"] = series.forceChannel;
    j["xScaleIndex"] = series.xScaleIndex;
    j["yScaleIndex"] = series.yScaleIndex;
    j["xQuantity"] = series.xQuantity;
    j["yQuantity"] = series.yQuantity;
    j["printXAxisLength"] = series.printXAxisLength;
    j["printYAxisLength"] = series.printYAxisLength;
    j["sampleCount"] = series.sampleCount;
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    const int count = ShownSampleCount(series);
    for (int k = 0; k < count; ++k) {
        const SampleRecord &s = series.samples[k];
        nlohmann::ordered_json o;
        ForEachSampleField([&](const char *name, auto member) { o[name] = JsonField(s.*member); });
        const DerivedValues d = DeriveValues(s);
        o["Rm"] = d.rm;
        o["FeH"] = d.feh;
        o["ReH"] = d.reh;
        o["Ae"] = d.ae;
        o["iso"] = IsoJson(IsoResultsOf(series, s));
        if (withCurves) {
            const auto n = static_cast<size_t>(std::max(0, s.pointCount));
            ForEachSampleCurve([&](const char *name, auto curve) {
                o[name] = std::vector<double>((s.*curve).get(), (s.*curve).get() + n);
            });
        }
        samples.push_back(std::move(o));
    }
    j["samples"] = std::move(samples);
    j["statistics"] = StatisticsJson(ComputeSeriesStatistics(series));
    return j;
}

namespace {

// Decimal digits of a positive finite double: value = 0.d1d2...dk × 10^point.
struct Decimal
{
    char digits[24];
    int count = 0;
    int point = 0;
};

// The shortest digits that read back as `v` (> 0, finite); among equally short ones the nearest.
// Curve values are mostly whole counts of a resolution of 0.001 or coarser: for them a candidate with
// three decimals that reads back exactly (an exact integer over an exact power of ten divides with one
// rounding, as reading the text does) is the answer, since no two texts of up to 15 digits read back
// as the same double. Every other value goes through the general shortest conversion.
void ShortestDecimal(double v, Decimal &d)
{
    if (v >= 1e-3 && v < 1e12) {
        const auto m = static_cast<std::uint64_t>(v * 1000.0 + 0.5);
        if (m != 0 && static_cast<double>(m) / 1000.0 == v) {
            d.count = static_cast<int>(std::to_chars(d.digits, d.digits + sizeof d.digits, m).ptr - d.digits);
            d.point = d.count - 3;
            while (d.digits[d.count - 1] == '0')
                --d.count;
            return;
        }
    }
    char text[32];
    const char *end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific).ptr;
    const char *p = text;
    d.count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    d.point = exponent + 1;
}

// nlohmann's layout of the digits: plain while the decimal point lies within 15 places of the first
// digit and from 0.0001 on ("100.0" keeps a ".0"), "d.ddde+XX" with two exponent digits at least beyond.
char *LayOut(char *out, const Decimal &d)
{
    constexpr int MaxPoint = 15;
    constexpr int MinPoint = -4;
    const int k = d.count, n = d.point;
    if (k <= n && n <= MaxPoint) {
        out = std::copy(d.digits, d.digits + k, out);
        out = std::fill_n(out, n - k, '0');
        *out++ = '.';
        *out++ = '0';
        return out;
    }
    if (0 < n && n <= MaxPoint) {
        out = std::copy(d.digits, d.digits + n, out);
        *out++ = '.';
        return std::copy(d.digits + n, d.digits + k, out);
    }
    if (MinPoint < n && n <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -n, '0');
        return std::copy(d.digits, d.digits + k, out);
    }
    *out++ = d.digits[0];
    if (k > 1) {
        *out++ = '.';
        out = std::copy(d.digits + 1, d.digits + k, out);
    }
    *out++ = 'e';
    int e = n - 1;
    *out++ = e < 0 ? '-' : '+';
    e = e < 0 ? -e : e;
    if (e >= 100)
        *out++ = static_cast<char>('0' + e / 100);
    *out++ = static_cast<char>('0' + e / 10 % 10);
    *out++ = static_cast<char>('0' + e % 10);
    return out;
}

// Needs 32 bytes at `out`.
char *PutJsonNumber(char *out, double x)
{
    if (!std::isfinite(x))
        return std::copy_n("null", 4, out);
    if (std::signbit(x)) {
        *out++ = '-';
        x = -x;
    }
    if (x == 0.0)
        return std::copy_n("0.0", 3, out);
    Decimal d;
    ShortestDecimal(x, d);
    return LayOut(out, d);
}

} // namespace

std::string JsonNumberText(double x)
{
    char text[32];
    return std::string(text, PutJsonNumber(text, x));
}

namespace {

// Pretty-prints as nlohmann's dump(2) does, into a fixed buffer that goes to the sink whenever it fills.
class JsonStream
{
public:
    explicit JsonStream(const TextSink &sink) : sink_(sink) {}

    void Put(const char *data, size_t size)
    {
        if (used_ + size > sizeof buffer_)
            Flush();
        if (size > sizeof buffer_) {
            sink_(data, size);
            return;
        }
        std::memcpy(buffer_ + used_, data, size);
        used_ += size;
    }
    void Put(const std::string &text) { Put(text.data(), text.size()); }
    void Put(char c) { Put(&c, 1); }
    void Indent(int count)
    {
        static const std::string spaces(64, ' ');
        Put(spaces.data(), static_cast<size_t>(count));
    }
    void Key(const std::string &key, int indent)
    {
        Indent(indent);
        Put(nlohmann::ordered_json(key).dump());
        Put(": ", 2);
    }
    void Value(const nlohmann::ordered_json &value, int indent)
    {
        if (value.is_number_float()) {
            Number(value.get<double>());
            return;
        }
        const bool object = value.is_object();
        if ((!object && !value.is_array()) || value.empty()) {
            Put(value.dump());
            return;
        }
        Put(object ? "{\n" : "[\n", 2);
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                Put(",\n", 2);
            first = false;
            if (object)
                Key(it.key(), indent + 2);
            else
                Indent(indent + 2);
            Value(*it, indent + 2);
        }
        Put('\n');
        Indent(indent);
        Put(object ? '}' : ']');
    }
    void Number(double x)
    {
        char text[32];
        Put(text, static_cast<size_t>(PutJsonNumber(text, x) - text));
    }
    // The layout of a json array of these doubles.
    void Numbers(const double *values, size_t count, int indent)
    {
        if (count == 0) {
            Put("[]", 2);
            return;
        }
        Put("[\n", 2);
        constexpr size_t Widest = 32;
        for (size_t i = 0; i < count; ++i) {
            if (used_ + static_cast<size_t>(indent) + 2 + Widest + 2 > sizeof buffer_)
                Flush();
            std::memset(buffer_ + used_, ' ', static_cast<size_t>(indent) + 2);
            used_ += static_cast<size_t>(indent) + 2;
            used_ = static_cast<size_t>(PutJsonNumber(buffer_ + used_, values[i]) - buffer_);
            if (i + 1 < count) {
                buffer_[used_++] = ',';
                buffer_[used_++] = '\n';
            }
        }
        Put('\n');
        Indent(indent);
        Put(']');
    }
    void Flush()
    {
        if (used_ > 0)
            sink_(buffer_, used_);
        used_ = 0;
    }

private:
    const TextSink &sink_;
    char buffer_[1 << 16];
    size_t used_ = 0;
};

} // namespace

void WriteSeriesJson(const SeriesData &series, bool withCurves, const TextSink &sink)
{
    // Header and specimen fields are small; only the curves are written straight from the arrays.
    const nlohmann::ordered_json document = SeriesToJson(series, false);
    auto stream = std::make_unique<JsonStream>(sink);
    JsonStream &w = *stream;
    w.Put("{\n", 2);
    bool first = true;
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (!first)
            w.Put(",\n", 2);
        first = false;
        w.Key(it.key(), 2);
        if (it.key() != "samples" || !withCurves || it->empty()) {
            w.Value(*it, 2);
            continue;
        }
        w.Put("[\n", 2);
        for (size_t k = 0; k < it->size(); ++k) {
            if (k > 0)
                w.Put(",\n", 2);
            w.Indent(4);
            w.Put("{\n", 2);
            const nlohmann::ordered_json &fields = (*it)[k];
            for (auto f = fields.begin(); f != fields.end(); ++f) {
                w.Key(f.key(), 6);
                w.Value(*f, 6);
                w.Put(",\n", 2);
            }
            const SampleRecord &s = series.samples[k];
            const auto n = static_cast<size_t>(std::max(0, s.pointCount));
            bool firstCurve = true;
            ForEachSampleCurve([&](const char *name, auto curve) {
                if (!firstCurve)
                    w.Put(",\n", 2);
                firstCurve = false;
                w.Key(name, 6);
                w.Numbers((s.*curve).get(), n, 6);
            });
            w.Put('\n');
            w.Indent(4);
            w.Put('}');
        }
        w.Put('\n');
        w.Indent(2);
        w.Put(']');
    }
    w.Put("\n}\n", 3);
    w.Flush();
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
