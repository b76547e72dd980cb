#include "tool/series_views.h"

#include "channels/channel_calibration.h"
#include "evaluation/curve_lookup.h"
#include "evaluation/derived_values.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <cmath>
#include <sstream>
#include <vector>

namespace hk240 {

namespace {

template <size_t N> std::string Utf8(const char (&buffer)[N]) { return Cp1250ToUtf8(GetText(buffer)); }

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

std::string Fixed(double value, int decimals)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return n > 0 && static_cast<size_t>(n) < sizeof buffer ? std::string(buffer, static_cast<size_t>(n)) : "0";
}

// The series window's cells; every "." becomes ",".
std::vector<std::string> ResultCells(const SeriesData &series, const SampleRecord &s)
{
    auto force = [&](double v) { return FormatResultForce(s, v); };
    auto stress = [&](double stressValue, double forceValue) {
        return forceValue != 0 ? FormatNumber("%.01lf", stressValue) : std::string("-");
    };
    std::vector<std::string> cells;
    cells.push_back(Utf8(s.designation));
    cells.push_back(series.crossSectionShape == Rectangular
                        ? FormatNumber("%.02lf", s.dimension1) + " x " + FormatNumber("%.02lf", s.dimension2)
                        : FormatNumber("%.02lf", s.dimension1));
    cells.push_back(FormatNumber("%.02lf", s.gaugeLength));
    cells.push_back(s.elongationAx > 0 ? FormatNumber("%.02lf", RoundToHundredth(s.elongationAx)) : "-");
    cells.push_back(FormatNumber(s.forceFormat, s.maxForce));
    cells.push_back(force(s.forceP005));
    cells.push_back(force(s.forceP02));
    cells.push_back(force(s.forceP1));
    cells.push_back(s.modulusE != 0 && series.elongationChannel != EncoderChannel
                        ? FormatNumber("%.01lf", RoundToTenth(s.modulusE))
                        : "-");
    cells.push_back(FormatNumber("%.01lf", DisplayedTensileStrength(s)));
    cells.push_back(stress(s.stressP005, s.forceP005));
    cells.push_back(stress(s.stressP02, s.forceP02));
    cells.push_back(stress(s.stressP1, s.forceP1));
    const DerivedValues d = DeriveValues(s);
    cells.push_back(FormatResultStress(d.reh));
    cells.push_back(s.aeEnd != 0 ? FormatNumber("%.02lf", d.ae) : "-");
    return cells;
}

} // namespace

DerivedValues DeriveValues(const SampleRecord &sample)
{
    DerivedValues d;
    d.rm = DisplayedTensileStrength(sample);
    d.feh = UpperYieldForce(sample);
    d.reh = UpperYieldStrength(sample);
    d.ae = YieldPointElongation(sample);
    return d;
}

std::string FormatSeriesText(const SeriesData &series)
{
    std::ostringstream out;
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
    field("Temperatura:", series.temperature > -273 ? FormatNumber("%.01lf", series.temperature) + " °C" : "");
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

    const char *section = series.crossSectionShape == Rectangular ? "Przekrój:"
                          : series.crossSectionShape == Round     ? "Średnica:"
                                                                  : "Przekrój:";
    const char *sectionUnit = series.crossSectionShape == Rectangular ? "[mm x mm]"
                              : series.crossSectionShape == Round     ? "[⌀mm]"
                                                                      : "[mm²]";
    std::vector<std::vector<std::string>> rows = {
        {"", "Oznaczenie", section, "L0:", "Ax:", "Fm:", "Fp0,05:", "Fp0,2:", "Fp1:", "E:", "Rm:", "Rp0,05:",
         "Rp0,2:", "Rp1:", "ReH:", "Ae:"},
        {"", "próbki:", sectionUnit, "[mm]", "[%]", "[kN]", "[kN]", "[kN]", "[kN]", "[GPa]", "[MPa]", "[MPa]",
         "[MPa]", "[MPa]", "[MPa]", "[%]"},
    };
    const int count = series.sampleCount < 0 ? 0 : std::min(series.sampleCount, MaxSamplesPerSeries);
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
    const int count = series.sampleCount < 0 ? 0 : std::min(series.sampleCount, MaxSamplesPerSeries);
    for (int k = 0; k < count; ++k) {
        const SampleRecord &s = series.samples[k];
        nlohmann::ordered_json o;
        ForEachSampleField([&](const char *name, auto member) { o[name] = JsonField(s.*member); });
        const DerivedValues d = DeriveValues(s);
        o["Rm"] = d.rm;
        o["FeH"] = d.feh;
        o["ReH"] = d.reh;
        o["Ae"] = d.ae;
        if (withCurves) {
            const auto n = static_cast<size_t>(std::max(0, s.pointCount));
            ForEachSampleCurve([&](const char *name, auto curve) {
                o[name] = std::vector<double>((s.*curve).get(), (s.*curve).get() + n);
            });
        }
        samples.push_back(std::move(o));
    }
    j["samples"] = std::move(samples);
    return j;
}

std::string CurvesToCsv(const SeriesData &series, int specimen)
{
    std::string out = "specimen,designation,t[s],L[mm],A[%],F[kN],R[MPa]\n";
    const int count = series.sampleCount < 0 ? 0 : std::min(series.sampleCount, MaxSamplesPerSeries);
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
