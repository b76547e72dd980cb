#include "reports/text_protocol.h"

#include "channels/channel_calibration.h"
#include "evaluation/curve_lookup.h"
#include "evaluation/derived_values.h"
#include "platform/cp1250.h"
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "reports/fixed_number_format.h"
#include "series/results_table.h"
#include "series/series_file.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace hk240 {

namespace {

// Pieces are collected here and handed to the file in large blocks.
constexpr size_t FlushSize = 1 << 20;

class ProtocolOutput
{
public:
    explicit ProtocolOutput(AtomicFileWriter &file) : file_(file) {}

    // Stores a finished piece; a line feed is stored as CR LF.
    void Put(std::string_view piece)
    {
        size_t start = 0;
        for (size_t i = piece.find('\n'); i != std::string_view::npos; i = piece.find('\n', start)) {
            Append(piece.substr(start, i - start));
            Append("\r\n");
            start = i + 1;
        }
        Append(piece.substr(start));
    }
    // A piece in UTF-8 source text, stored in code page 1250.
    void PutText(std::string_view utf8) { Put(Utf8ToCp1250(utf8)); }

    // Room for `size` bytes to be filled directly; hand the end back with Commit.
    char *Reserve(size_t size)
    {
        if (used_ + size > capacity_)
            Grow(size);
        return buffer_.get() + used_;
    }
    void Commit(char *end)
    {
        used_ = static_cast<size_t>(end - buffer_.get());
        if (used_ >= FlushSize)
            Flush();
    }
    void Flush()
    {
        file_.Write(buffer_.get(), used_);
        used_ = 0;
    }

private:
    void Append(std::string_view text)
    {
        char *at = Reserve(text.size());
        std::memcpy(at, text.data(), text.size());
        Commit(at + text.size());
    }
    void Grow(size_t size)
    {
        Flush();
        if (size <= capacity_)
            return;
        capacity_ = size + FlushSize;
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }

    AtomicFileWriter &file_;
    size_t capacity_ = 2 * FlushSize;
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    size_t used_ = 0;
};

std::string Label(std::string_view utf8, std::string_view value)
{
    std::string piece = Utf8ToCp1250(utf8);
    piece += value;
    piece += '\n';
    return piece;
}

// "label number unit", or "label -" when the value was not determined.
void PutValueLine(ProtocolOutput &out, std::string_view label, bool determined, const char *format,
                  double value, std::string_view unit)
{
    std::string piece = Utf8ToCp1250(label);
    if (determined) {
        piece += FormatNumber(format, value);
        piece += unit;
    } else {
        piece += '-';
    }
    piece += '\n';
    out.Put(piece);
}

void PutHeader(ProtocolOutput &out, const SeriesData &series)
{
    out.PutText("##################################################\n#  Protokół badań własności "
                "mechanicznych\n#\n\n");
    out.Put(Label("Nr wytopu:\t\t\t\t", GetText(series.heatNumber)));
    out.Put(Label("Nr badania:\t\t\t\t", GetText(series.testNumber)));
    out.Put(Label("Data badania:\t\t\t\t", GetText(series.testDate)));
    out.Put(Label("Charakterystyka badanego przedmiotu:\t", GetText(series.characteristic)));
    switch (series.crossSectionShape) {
    case Rectangular:
        out.PutText("Kształt przekroju próbki:\t\tprostokątny\n");
        break;
    case Round:
        out.PutText("Kształt przekroju próbki:\t\tokrągły\n");
        break;
    case Arbitrary:
        out.PutText("Kształt przekroju próbki:\t\tdowolny\n");
        break;
    default:
        break;
    }
    out.Put(Label("Materiał:\t\t\t\t", GetText(series.material)));
    out.Put(Label("Uwagi 1:\t\t\t\t\t", GetText(series.remarks1)));
    out.Put(Label("Uwagi 2:\t\t\t", GetText(series.remarks2)));
    out.Put(Label("Badanie przeprowadził:\t\t\t", GetText(series.testedBy)));

    // Hard breaks and the edit box's soft breaks (CR CR LF) both end up as one line feed.
    std::string description = "\nOpis:\n";
    for (char c : GetText(series.description))
        if (c != '\r')
            description += c;
    description += "\n\n";
    out.Put(description);

    if (IsElongationChannel(series.elongationChannel)) {
        const ChannelInfo &sensor = ChannelTable(series.elongationChannel);
        out.PutText(std::string("Zakres pomiaru wydłużenia:\t\t") + sensor.rangeLabel +
                    "\nDziałka elementarna pomiaru wydłużenia:\t" + sensor.stepLabel + "\n\n");
    }

    static constexpr const char *ForceRanges[] = {
        "Zakres pomiaru siły:\t\t\t1000 kN\nDziałka elementarna pomiaru siły:\t0,1 kN\n\n",
        "Zakres pomiaru siły:\t\t\t400 kN\nDziałka elementarna pomiaru siły:\t0,02 kN\n\n",
        "Zakres pomiaru siły:\t\t\t200 kN\nDziałka elementarna pomiaru siły:\t0,01 kN\n\n",
        "Zakres pomiaru siły:\t\t\t100 kN\nDziałka elementarna pomiaru siły:\t0,01 kN\n\n",
    };
    if (IsForceChannel(series.forceChannel))
        out.PutText(ForceRanges[ForceRangeIndex(series.forceChannel)]);

    PutValueLine(out, "Wilgotność:\t\t\t\t", series.humidity >= 0.0, "%.01lf", series.humidity, "%");
    PutValueLine(out, "Temperatura:\t\t\t\t", series.temperature > -273.0, "%.01lf", series.temperature,
                 Utf8ToCp1250("°C"));
}

void PutCurve(ProtocolOutput &out, const SampleRecord &sample)
{
    const FixedNumberFormat formats[5] = {
        FixedNumberFormat("%.03lf"), FixedNumberFormat(sample.elongationFormat), FixedNumberFormat("%.02lf"),
        FixedNumberFormat(sample.forceFormat), FixedNumberFormat("%.01lf")};
    const double *columns[5] = {sample.curveT.get(), sample.curveL.get(), sample.curveA.get(),
                                sample.curveF.get(), sample.curveR.get()};
    const int count = sample.pointCount < MaxCurvePoints ? sample.pointCount : MaxCurvePoints;
    bool allFixed = true;
    for (const FixedNumberFormat &f : formats)
        allFixed = allFixed && f.IsFixed();

    if (allFixed) {
        // The usual case, written straight into the output block.
        constexpr size_t MaxRow = 5 * (FixedNumberFormat::MaxFixedLength + 2) + 2;
        for (int i = 0; i < count; ++i) {
            char *p = out.Reserve(MaxRow);
            for (int c = 0; c < 5; ++c) {
                if (c > 0)
                    *p++ = '\t';
                *p++ = '\t';
                p = formats[c].Write(p, columns[c][i]);
            }
            *p++ = '\r';
            *p++ = '\n';
            out.Commit(p);
        }
        return;
    }
    // A format from the file that is not a plain fixed one: each column on its own, so that a
    // missing or odd format cannot shift the other columns.
    std::string row;
    for (int i = 0; i < count; ++i) {
        row.clear();
        for (int c = 0; c < 5; ++c) {
            row += c > 0 ? "\t\t" : "\t";
            formats[c].AppendWithComma(row, columns[c][i]);
        }
        row += '\n';
        out.Put(row);
    }
}

void PutSample(ProtocolOutput &out, const SeriesData &series, const SampleRecord &sample)
{
    out.Put("\n==================================================\n\n");
    out.Put(Label("Oznaczenie próbki:\t\t", GetText(sample.designation)));
    switch (series.crossSectionShape) {
    case Rectangular:
        out.Put(Utf8ToCp1250("Wymiary przekroju próbki:\t") + FormatNumber("%.02lf", sample.dimension1) +
                " mm x " + FormatNumber("%.02lf", sample.dimension2) + " mm\n");
        break;
    case Round:
        out.Put(Utf8ToCp1250("Średnica próbki:\t\t") + FormatNumber("%.02lf", sample.dimension1) + " mm\n");
        break;
    case Arbitrary:
        out.Put(Utf8ToCp1250("Przekrój próbki:\t\t") + FormatNumber("%.02lf", sample.dimension1) + " mm^2\n");
        break;
    default:
        break;
    }
    PutValueLine(out, "Długość próbki (L0):\t\t", true, "%.02lf", sample.gaugeLength, " mm");

    // The force format comes from the series file; FormatNumber refuses anything but one number.
    PutValueLine(out, "Wartość Fm:\t\t\t", true, sample.forceFormat, sample.maxForce, " kN");
    PutValueLine(out, "Wartość Fp0,05:\t\t\t", sample.forceP005 != 0.0, sample.forceFormat, sample.forceP005,
                 " kN");
    PutValueLine(out, "Wartość Fp0,2:\t\t\t", sample.forceP02 != 0.0, sample.forceFormat, sample.forceP02,
                 " kN");
    PutValueLine(out, "Wartość Fp1:\t\t\t", sample.forceP1 != 0.0, sample.forceFormat, sample.forceP1, " kN");
    PutValueLine(out, "Wartość Ae:\t\t\t", sample.aeEnd != 0.0, "%.02lf", YieldPointElongation(sample), " %");
    PutValueLine(out, "Wartość Ax:\t\t\t", sample.elongationAx > 0.0, "%.02lf",
                 RoundToHundredth(sample.elongationAx), " %");
    // The encoder's elongation is too coarse for a modulus.
    PutValueLine(out, "Wartość E:\t\t\t",
                 sample.modulusE != 0.0 && series.elongationChannel != EncoderChannel, "%.01lf",
                 RoundToTenth(sample.modulusE), " GPa");
    PutValueLine(out, "Wartość Rm:\t\t\t", true, "%.01lf", DisplayedTensileStrength(sample), " MPa");
    PutValueLine(out, "Wartość Rp0,05:\t\t\t", sample.stressP005 != 0.0, "%.01lf", sample.stressP005, " MPa");
    PutValueLine(out, "Wartość Rp0,2:\t\t\t", sample.stressP02 != 0.0, "%.01lf", sample.stressP02, " MPa");
    PutValueLine(out, "Wartość Rp1:\t\t\t", sample.stressP1 != 0.0, "%.01lf", sample.stressP1, " MPa");

    out.Put("\nDane:\n\tt[s]\t\tL[mm]\t\tA[%]\t\tF[kN]\t\tR[MPa]\n    "
            "----------------------------------------------------------------------------\n");
    PutCurve(out, sample);
}

void ReplaceAll(std::string &text, std::string_view from, std::string_view to)
{
    // Repeated until none is left, so "///" and "/././" collapse as well.
    for (size_t i = text.find(from); i != std::string::npos; i = text.find(from, i > 0 ? i - 1 : 0))
        text.replace(i, from.size(), to);
}

} // namespace

std::string TextProtocolFileName(const SeriesData &series)
{
    std::string path(GetText(series.filePath));
    if (!path.empty()) {
        if (path.size() >= 3 && path.compare(path.size() - 3, 3, "bin") == 0)
            path.replace(path.size() - 3, 3, "txt");
        else
            path += ".txt";
        return path;
    }
    // The same name as a new series file gets, beside it.
    return SeriesFileName(series, ".txt");
}

std::string WriteTextProtocol(const SeriesData &series, const DataPaths &paths)
{
    const std::string path = TextProtocolFileName(series);
    AtomicFileWriter file;
    if (!file.Open(paths.Resolve(path)))
        return {};
    ProtocolOutput out(file);
    PutHeader(out, series);
    const int count = ShownSampleCount(series);
    for (int i = 0; i < count; ++i)
        PutSample(out, series, series.samples[i]);
    out.Put("\n============================================================================\n\n");
    out.Flush();
    if (!file.Commit())
        return {};
    return path;
}

std::string TextProtocolDisplayPath(const std::string &workingDirectory, const std::string &path)
{
    std::string full = !path.empty() && path[0] == '/' ? path : workingDirectory + "/" + path;
    ReplaceAll(full, "//", "/");
    ReplaceAll(full, "/./", "/");
    return full;
}

std::string TextProtocolResultMessage(const std::string &workingDirectory, const std::string &result)
{
    if (result.empty())
        return TextProtocolFailedMessage;
    return std::string(TextProtocolSavedMessage) +
           Cp1250ToUtf8(TextProtocolDisplayPath(workingDirectory, result));
}

} // namespace hk240
