#include "charts/summary_colours.h"

#include "platform/file_io.h"

#include <cstdint>
#include <vector>

namespace hk240 {

namespace {

constexpr size_t MaxColourFileSize = 1 << 20;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// "%d": blanks, an optional sign, at least one digit; false on overflow.
bool ReadInt(std::string_view line, size_t &pos, long long &value)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-'))
        negative = line[pos++] == '-';
    const size_t first = pos;
    long long v = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        v = v * 10 + (line[pos++] - '0');
        if (v > 2147483648LL)
            return false;
    }
    if (pos == first)
        return false;
    value = negative ? -v : v;
    return value >= -2147483648LL && value <= 2147483647LL;
}

bool ParseColourLine(std::string_view line, RgbColour &colour)
{
    size_t pos = 0;
    long long rgb[3] = {};
    for (long long &v : rgb)
        if (!ReadInt(line, pos, v) || v < 0 || v > 255)
            return false;
    colour = {static_cast<int>(rgb[0]), static_cast<int>(rgb[1]), static_cast<int>(rgb[2])};
    return true;
}

} // namespace

SummaryColours DefaultSummaryColours()
{
    return {{{0, 0, 255}, {0, 255, 255}, {255, 0, 255}, {153, 0, 204}, {255, 0, 0}, {255, 102, 0}}};
}

SummaryColours ParseSummaryColours(std::string_view text)
{
    SummaryColours colours = DefaultSummaryColours();
    size_t next = 0;
    size_t start = 0;
    while (start < text.size() && next < colours.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        RgbColour c;
        if (ParseColourLine(text.substr(start, end - start), c))
            colours[next++] = c;
        start = end + 1;
    }
    return colours;
}

SummaryColours ReadSummaryColours(const std::string &path)
{
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(path, bytes, MaxColourFileSize) != 0)
        return DefaultSummaryColours();
    return ParseSummaryColours(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

} // namespace hk240
