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
[[nodiscard]] bool ParseNumber(std::string_view text, double &value);
// Half-up rounding (toward +infinity) has three forms. They differ only in the last bit of the
// result: no printed text shows it, but doubles stored in files and exports do, so each use keeps
// its own form.
// floor(value / step + 0.5) * step: to a channel's or a specimen's resolution.
double RoundHalfUp(double value, double step);
// floor(v * 10 + 0.5) * 0.1 and floor(v * 100 + 0.5) * 0.01: results of the evaluation (stored in the
// series file) and the numbers of the protocol and the report. Not RoundHalfUp(v, 0.1): v / 0.1
// rounds 210.45 down.
double RoundToTenth(double v);
double RoundToHundredth(double v);
// floor(v * 10 + 0.5) / 10 and floor(v * 100 + 0.5) / 100: the double nearest the decimal, as a typed
// value reads; the sample data's entered values (humidity, temperature) and Rm in the results table.
double RoundToTenthDecimal(double v);
double RoundToHundredthDecimal(double v);
// True when `format` holds exactly one conversion for a double (%f %e %g %lf ...) with a width and
// precision of at most two digits, so a format read from a file cannot make printf read arguments
// that are not there or produce an unbounded text.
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
