#pragma once

#include <charconv>
#include <string>

namespace hk240 {

// The shortest text that reads back as the same double, with a decimal point.
inline std::string PlainNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A CSV field: quoted, with doubled quotes, only when it holds a separator, a quote or a line end.
inline std::string CsvText(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace hk240
