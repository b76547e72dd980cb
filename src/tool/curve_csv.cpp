/*
 * Reads a time, elongation and force curve from a delimited text file and puts it onto a fixed
 * sampling grid. ParseCurveCsv strips a UTF-8 byte order mark, splits lines, and lets DetectFormat
 * try each delimiter and decimal pair on the first lines. It then reads rows after the header,
 * scaling each column by the unit factors ReaderOptions sets. Each row keeps its file line number
 * for later messages; ResampleCurve interpolates linearly and StartTare averages the first
 * elongations.
 */
#include "tool/curve_csv.h"

#include "platform/file_io.h"
#include "tool/tool_error.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace hk240 {

namespace {

constexpr size_t MaxCsvBytes = 512u * 1024u * 1024u;
// Enough lines to see past any header block and into the data.
constexpr size_t DetectionLines = 2000;

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Loops while start <= size so a last line without a line end is kept; "a\nb\n" yields "a",
    // "b" and an empty line, which the step after the loop drops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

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
    // After the blanks, one pair of enclosing quotes is taken off; quotes inside stay.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

std::vector<std::string_view> SplitFields(std::string_view line, char delimiter)
{
    std::vector<std::string_view> fields;
    // With blanks as delimiter, any run of spaces and tabs separates and no empty field arises: "1
    // 2\t3" gives three fields.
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
            fields.push_back(line.substr(start, i - start));
        }
        return fields;
    }
    // Other delimiters split at each occurrence, so empty fields count: "1;;2" gives three fields,
    // the middle one empty.
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(delimiter, start);
        if (end == std::string_view::npos) {
            fields.push_back(Trim(line.substr(start)));
            return fields;
        }
        fields.push_back(Trim(line.substr(start, end - start)));
        start = end + 1;
    }
}

// The whole field must be one finite number with `decimal` as its separator.
bool ParseField(std::string_view field, char decimal, double &value)
{
    // The 64-byte cap keeps the copy inside `buffer`; from_chars takes a range and needs no
    // terminator.
    if (field.empty() || field.size() > 64)
        return false;
    char buffer[65];
    size_t n = 0;
    for (char c : field) {
        // The chosen separator becomes '.', the other one refuses the field, so thousands
        // separators fail: with ',' as decimal, "1.000,5" is rejected.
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
    // The field must be used up and finite: "1e400" fails as out of range, and "12 kN" leaves text
    // behind.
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
    const std::vector<std::string_view> fields = SplitFields(line, format.delimiter);
    for (int k = 0; k < 3; ++k) {
        // Column numbers count from 1; ParseCurveCsv has checked them to lie from 1 to 1000 before
        // any row is read.
        const size_t index = static_cast<size_t>(columns[k] - 1);
        if (index >= fields.size() || !ParseField(fields[index], format.decimal, values[k]))
            return false;
    }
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
Format DetectFormat(const std::vector<std::string_view> &lines, const CurveCsvOptions &options,
                    const int (&columns)[3])
{
    static constexpr char delimiters[] = {'\t', ';', ',', ' '};
    static constexpr char decimals[] = {'.', ','};
    // When no row reads under any pair, the given separators, or tab and '.', remain.
    Format best{options.delimiter ? options.delimiter : '\t', options.decimal ? options.decimal : '.'};
    size_t bestCount = 0;
    const size_t first = options.headerLines > 0 ? static_cast<size_t>(options.headerLines) : 0;
    for (char delimiter : delimiters) {
        if (options.delimiter && options.delimiter != delimiter)
            continue;
        for (char decimal : decimals) {
            // A decimal separator equal to the delimiter is skipped, so ',' never plays both
            // parts.
            if ((options.decimal && options.decimal != decimal) || decimal == delimiter)
                continue;
            const Format format{delimiter, decimal};
            size_t count = 0;
            double values[3];
            // Counting starts after the given header lines; with header detection it starts at the
            // first line, and header lines simply fail to count.
            for (size_t i = first; i < lines.size() && i < first + DetectionLines; ++i)
                if (ParseRow(lines[i], format, columns, values))
                    ++count;
            // Strictly greater, so on a tie the earlier pair in the order tab, ';', ',', blanks,
            // with '.' before ',', stays.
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
    // Explains a failed row: a missing column first, otherwise the first column that is not a
    // number, quoting at most 40 characters of it.
    static const char *names[] = {"time", "elongation", "force"};
    const std::vector<std::string_view> fields = SplitFields(line, format.delimiter);
    for (int k = 0; k < 3; ++k) {
        const size_t index = static_cast<size_t>(columns[k] - 1);
        if (index >= fields.size())
            return "no column " + std::to_string(columns[k]) + " (" + names[k] + "); the line has " +
                   std::to_string(fields.size()) + " columns separated by " + DelimiterName(format.delimiter);
        double v = 0;
        if (!ParseField(fields[index], format.decimal, v))
            return std::string(names[k]) + " in column " + std::to_string(columns[k]) +
                   " is not a number: \"" + std::string(fields[index].substr(0, 40)) + "\"";
    }
    return "unreadable line";
}

} // namespace

ExternalCurve ReadCurveCsv(const std::string &path, const CurveCsvOptions &options)
{
    std::vector<std::uint8_t> bytes;
    // Any nonzero result of ReadWholeFile is reported as an unreadable file.
    if (ReadWholeFile(path, bytes, MaxCsvBytes) != 0)
        throw ToolError(AtLine(path, 0, "cannot read the file"));
    return ParseCurveCsv(std::string(bytes.begin(), bytes.end()), path, options);
}

ExternalCurve ParseCurveCsv(const std::string &text, const std::string &path, const CurveCsvOptions &options)
{
    const int columns[3] = {options.timeColumn, options.elongationColumn, options.forceColumn};
    for (int c : columns)
        if (c < 1 || c > 1000)
            throw ToolError(AtLine(path, 0, "column numbers start at 1"));
    std::string_view body(text);
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    const std::vector<std::string_view> lines = SplitLines(body);
    const Format format = DetectFormat(lines, options, columns);

    ExternalCurve curve;
    curve.delimiter = format.delimiter;
    curve.decimal = format.decimal;
    // A negative header count means detection: lines are skipped until the first that reads as a
    // row.
    size_t i = options.headerLines >= 0 ? static_cast<size_t>(options.headerLines) : 0;
    double values[3];
    if (options.headerLines < 0)
        while (i < lines.size() && !ParseRow(lines[i], format, columns, values))
            ++i;
    for (; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i + 1);
        // Blank lines are skipped wherever they stand; any other unreadable line after the data
        // start is an error naming its problem.
        if (IsBlankLine(lines[i]))
            continue;
        if (!ParseRow(lines[i], format, columns, values))
            throw ToolError(AtLine(path, lineNumber, RowProblem(lines[i], format, columns)));
        const double t = values[0] * options.timeScale;
        // Time may repeat but never decrease; scaling comes first, so the check is made in
        // seconds.
        if (!curve.time.empty() && t < curve.time.back())
            throw ToolError(AtLine(path, lineNumber, "time goes back"));
        curve.time.push_back(t);
        curve.elongation.push_back(values[1] * options.elongationScale);
        curve.force.push_back(values[2] * options.forceScale);
        curve.lines.push_back(lineNumber);
    }
    // Fewer than two rows make no curve; blank and header lines are not counted.
    if (curve.time.size() < 2)
        throw ToolError(AtLine(path, 0,
                               "fewer than two data lines with numbers in columns " +
                                   std::to_string(columns[0]) + ", " + std::to_string(columns[1]) + " and " +
                                   std::to_string(columns[2])));
    return curve;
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
    // Percent elongation is relative to the gauge length: with 50 mm, 2 % scales by 0.5 and gives
    // 1 mm.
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
    // The count is capped at maxSamples; spanSamples keeps the uncapped figure for the caller.
    const size_t count =
        out.spanSamples < static_cast<double>(maxSamples) ? static_cast<size_t>(out.spanSamples) : maxSamples;
    out.elongation.reserve(count);
    out.force.reserve(count);
    size_t k = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = t0 + static_cast<double>(i) * period;
        // k moves to the last row at or before t but stops at the second-to-last, so k and k+1
        // bracket the interval; times past the end are held at the last row by the clamp below.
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
    // Averages the first blockSize elongations, fewer if the curve is shorter: {0.1, 0.2, 0.3}
    // with a block of 2 gives 0.15, and an empty curve gives 0.
    const size_t count = std::min(blockSize, elongation.size());
    if (count == 0)
        return 0;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += elongation[i];
    return sum / static_cast<double>(count);
}

} // namespace hk240
