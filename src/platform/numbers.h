#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace hk240 {

// The one place where numbers are turned into the texts the user sees and back.

// printf with one double, then every '.' turned into ','. An empty or unsafe format gives "".
std::string FormatNumber(const char *format, double value);
// Same without the comma (files and tools that want a decimal point).
std::string FormatNumberC(const char *format, double value);
// ',' becomes '.', then the text must hold exactly one number and nothing after it; leading
// blanks are allowed. False leaves `value` untouched.
bool ParseNumber(std::string_view text, double &value);
// floor(value / step + 0.5) * step: half up, toward +infinity.
double RoundHalfUp(double value, double step);
// True when `format` holds exactly one conversion for a double (%f %e %g %lf ...), so a format
// read from a file cannot make printf read arguments that are not there.
bool IsSafeDoubleFormat(const char *format);

// Text fields from dialogs: trimmed, inner runs of spaces reduced to one, cut to maxLength bytes.
std::string NormalizeFieldText(std::string_view text, size_t maxLength);

// Fixed, zero-terminated text buffers of the records.
template <size_t N> void SetText(char (&buffer)[N], std::string_view text)
{
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(buffer, text.data(), n);
    std::memset(buffer + n, 0, N - n);
}
template <size_t N> std::string_view GetText(const char (&buffer)[N])
{
    return std::string_view(buffer, strnlen(buffer, N));
}

} // namespace hk240
