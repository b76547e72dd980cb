#include "series/curve_csv.h"

#include "platform/file_io.h"
#include "series/file_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace hk240 {

namespace {

constexpr size_t MaxCsvBytes = 512u * 1024u * 1024u;
// A data line needs at most the highest column number taken (1000) of fields as long as a number may
// be (64 characters): some 65 KB. 1 MiB leaves room for any header text, and a file without line
// breaks is refused at once instead of being split into millions of fields.
constexpr size_t MaxLineBytes = 1024u * 1024u;
// Enough lines to see past any header block and into the data.
constexpr size_t DetectionLines = 2000;

// The lines of a text one at a time, without the line end; a line longer than MaxLineBytes is an error.
class LineReader
{
public:
    LineReader(std::string_view text, const std::string &path) : text_(text), path_(path) {}

    bool Next(std::string_view &line)
    {
        if (at_ >= text_.size())
            return false;
        ++number_;
        // Looked for no further than a line may reach, with its "\r\n".
        const size_t reach = std::min(text_.size() - at_, MaxLineBytes + 2);
        const void *found = std::memchr(text_.data() + at_, '\n', reach);
        const size_t end = found != nullptr
                               ? static_cast<size_t>(static_cast<const char *>(found) - text_.data())
                               : at_ + reach;
        line = text_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > MaxLineBytes)
            throw FileError(AtLine(path_, Number(),
                                   "line longer than " + std::to_string(MaxLineBytes / (1024 * 1024)) +
                                       " MiB: a curve file holds one sample a line"));
        at_ = end + 1;
        return true;
    }
    // 1-based number of the line Next gave last.
    int Number() const { return static_cast<int>(number_); }

private:
    std::string_view text_;
    const std::string &path_;
    size_t at_ = 0;
    size_t number_ = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsBlankLine(std::string_view line)
{
    for (char c : line)
        if (!IsBlank(c))
            return false;
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

// Hands each field of `line` to `take` in turn until it returns true; gives the number of fields handed.
// ' ' splits at runs of blanks and tabs; any other delimiter splits at each of its occurrences.
template <class Take> size_t ForEachField(std::string_view line, char delimiter, Take &&take)
{
    size_t count = 0;
    if (delimiter == ' ') {
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && IsBlank(line[i]))
                ++i;
            if (i == line.size())
                break;
            const size_t start = i;
            while (i < line.size() && !IsBlank(line[i]))
                ++i;
            ++count;
            if (take(line.substr(start, i - start)))
                break;
        }
        return count;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(delimiter, start);
        ++count;
        if (take(Trim(line.substr(start, end == std::string_view::npos ? end : end - start))) ||
            end == std::string_view::npos)
            return count;
        start = end + 1;
    }
}

// The fields in the three columns, from one pass that ends at the last of them; false when the line
// has fewer columns.
bool PickFields(std::string_view line, char delimiter, const int (&columns)[3], std::string_view (&fields)[3])
{
    const int last = std::max({columns[0], columns[1], columns[2]});
    int column = 0;
    ForEachField(line, delimiter, [&](std::string_view field) {
        ++column;
        for (int k = 0; k < 3; ++k)
            if (columns[k] == column)
                fields[k] = field;
        return column == last;
    });
    return column == last;
}

// The whole field must be one finite number with `decimal` as its separator.
bool ParseField(std::string_view field, char decimal, double &value)
{
    if (field.empty() || field.size() > 64)
        return false;
    char buffer[65];
    size_t n = 0;
    for (char c : field) {
        if (c == decimal)
            c = '.';
        else if (c == '.' || c == ',')
            return false;
        buffer[n++] = c;
    }
    const char *first = buffer;
    const char *last = buffer + n;
    if (*first == '+')
        ++first;
    double v = 0;
    const auto result = std::from_chars(first, last, v, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

struct Format
{
    char delimiter;
    char decimal;
};

bool ParseRow(std::string_view line, const Format &format, const int (&columns)[3], double (&values)[3])
{
    std::string_view fields[3];
    if (!PickFields(line, format.delimiter, columns, fields))
        return false;
    for (int k = 0; k < 3; ++k)
        if (!ParseField(fields[k], format.decimal, values[k]))
            return false;
    return true;
}

const char *DelimiterName(char delimiter)
{
    switch (delimiter) {
    case '\t':
        return "tab";
    case ';':
        return "';'";
    case ',':
        return "','";
    default:
        return "blanks";
    }
}

// The delimiter and decimal separator under which most of the first lines read as data rows.
Format DetectFormat(std::string_view text, const std::string &path, const CurveCsvOptions &options,
                    const int (&columns)[3])
{
    std::vector<std::string_view> lines;
    const size_t first = options.headerLines > 0 ? static_cast<size_t>(options.headerLines) : 0;
    LineReader reader(text, path);
    std::string_view line;
    for (size_t i = 0; i < first + DetectionLines && reader.Next(line); ++i)
        if (i >= first)
            lines.push_back(line);

    static constexpr char delimiters[] = {'\t', ';', ',', ' '};
    static constexpr char decimals[] = {'.', ','};
    Format best{options.delimiter ? options.delimiter : '\t', options.decimal ? options.decimal : '.'};
    size_t bestCount = 0;
    for (char delimiter : delimiters) {
        if (options.delimiter && options.delimiter != delimiter)
            continue;
        for (char decimal : decimals) {
            if ((options.decimal && options.decimal != decimal) || decimal == delimiter)
                continue;
            const Format format{delimiter, decimal};
            size_t count = 0;
            double values[3];
            for (std::string_view l : lines)
                if (ParseRow(l, format, columns, values))
                    ++count;
            if (count > bestCount) {
                bestCount = count;
                best = format;
            }
        }
    }
    return best;
}

std::string RowProblem(std::string_view line, const Format &format, const int (&columns)[3])
{
    static const char *names[] = {"time", "elongation", "force"};
    std::string_view fields[3];
    size_t count = 0;
    ForEachField(line, format.delimiter, [&](std::string_view field) {
        ++count;
        for (int k = 0; k < 3; ++k)
            if (static_cast<size_t>(columns[k]) == count)
                fields[k] = field;
        return false;
    });
    for (int k = 0; k < 3; ++k) {
        if (static_cast<size_t>(columns[k]) > count)
            return "no column " + std::to_string(columns[k]) + " (" + names[k] + "); the line has " +
                   std::to_string(count) + " columns separated by " + DelimiterName(format.delimiter);
        double v = 0;
        if (!ParseField(fields[k], format.decimal, v))
            return std::string(names[k]) + " in column " + std::to_string(columns[k]) +
                   " is not a number: \"" + std::string(fields[k].substr(0, 40)) + "\"";
    }
    return "unreadable line";
}

ExternalCurve ParseCurveText(std::string_view body, const std::string &path, const CurveCsvOptions &options)
{
    const int columns[3] = {options.timeColumn, options.elongationColumn, options.forceColumn};
    for (int c : columns)
        if (c < 1 || c > 1000)
            throw FileError(AtLine(path, 0, "column numbers start at 1"));
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    const Format format = DetectFormat(body, path, options, columns);

    ExternalCurve curve;
    curve.delimiter = format.delimiter;
    curve.decimal = format.decimal;
    LineReader reader(body, path);
    std::string_view line;
    const int headerLines = options.headerLines;
    // Without a given count, the header ends at the first line that reads as a row.
    bool inData = headerLines >= 0;
    double values[3];
    while (reader.Next(line)) {
        const int lineNumber = reader.Number();
        if (headerLines >= 0 && lineNumber <= headerLines)
            continue;
        if (!inData) {
            if (!ParseRow(line, format, columns, values))
                continue;
            inData = true;
        } else {
            if (IsBlankLine(line))
                continue;
            if (!ParseRow(line, format, columns, values))
                throw FileError(AtLine(path, lineNumber, RowProblem(line, format, columns)));
        }
        const double t = values[0] * options.timeScale;
        if (!curve.time.empty() && t < curve.time.back())
            throw FileError(AtLine(path, lineNumber, "time goes back"));
        curve.time.push_back(t);
        curve.elongation.push_back(values[1] * options.elongationScale);
        curve.force.push_back(values[2] * options.forceScale);
        curve.lines.push_back(lineNumber);
    }
    if (curve.time.size() < 2)
        throw FileError(AtLine(path, 0,
                               "fewer than two data lines with numbers in columns " +
                                   std::to_string(columns[0]) + ", " + std::to_string(columns[1]) + " and " +
                                   std::to_string(columns[2])));
    return curve;
}

} // namespace

ExternalCurve ReadCurveCsv(const std::string &path, const CurveCsvOptions &options)
{
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(path, bytes, MaxCsvBytes) != 0)
        throw FileError(AtLine(path, 0, "cannot read the file"));
    return ParseCurveText(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), path,
                          options);
}

ExternalCurve ParseCurveCsv(const std::string &text, const std::string &path, const CurveCsvOptions &options)
{
    return ParseCurveText(text, path, options);
}

double CurveUnitScale(const std::string &unit, double gaugeLength)
{
    if (unit == "ms")
        return 0.001;
    if (unit == "min")
        return 60.0;
    if (unit == "um")
        return 0.001;
    if (unit == "cm")
        return 10.0;
    if (unit == "m")
        return 1000.0;
    if (unit == "%")
        return gaugeLength / 100.0;
    if (unit == "N")
        return 0.001;
    if (unit == "MN")
        return 1000.0;
    return 1.0; // s, mm, kN
}

CurveCsvOptions ReaderOptions(const CurveFileOptions &options, double gaugeLength)
{
    CurveCsvOptions csv = options.csv;
    csv.timeScale = CurveUnitScale(options.timeUnit, gaugeLength);
    csv.elongationScale = CurveUnitScale(options.elongationUnit, gaugeLength);
    csv.forceScale = CurveUnitScale(options.forceUnit, gaugeLength);
    return csv;
}

ResampledCurve ResampleCurve(const ExternalCurve &curve, double period, size_t maxSamples)
{
    ResampledCurve out;
    const size_t n = curve.time.size();
    if (n == 0)
        return out;
    const double t0 = curve.time.front();
    const double span = curve.time.back() - t0;
    // A grid time that misses the last row only by rounding still belongs to the curve.
    out.spanSamples = std::floor(span / period + 1e-9) + 1;
    const size_t count =
        out.spanSamples < static_cast<double>(maxSamples) ? static_cast<size_t>(out.spanSamples) : maxSamples;
    out.elongation.reserve(count);
    out.force.reserve(count);
    size_t k = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = t0 + static_cast<double>(i) * period;
        while (k + 2 < n && curve.time[k + 1] <= t)
            ++k;
        const size_t next = k + 1 < n ? k + 1 : k;
        const double width = curve.time[next] - curve.time[k];
        double f = width > 0 ? (t - curve.time[k]) / width : 1.0;
        f = f < 0 ? 0 : (f > 1 ? 1 : f);
        out.elongation.push_back(curve.elongation[k] + (curve.elongation[next] - curve.elongation[k]) * f);
        out.force.push_back(curve.force[k] + (curve.force[next] - curve.force[k]) * f);
    }
    return out;
}

double StartTare(const std::vector<double> &elongation, size_t blockSize)
{
    const size_t count = std::min(blockSize, elongation.size());
    if (count == 0)
        return 0;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += elongation[i];
    return sum / static_cast<double>(count);
}

void TakeSeparators(CurveFileOptions &o, const std::string &delimiter, const std::string &decimal)
{
    if (delimiter == "tab" || delimiter == "\\t" || delimiter == "\t")
        o.csv.delimiter = '\t';
    else if (delimiter == "space" || delimiter == " ")
        o.csv.delimiter = ' ';
    else
        o.csv.delimiter = delimiter.empty() ? 0 : delimiter[0];
    o.csv.decimal = decimal.empty() ? 0 : decimal[0];
}

} // namespace hk240
