#include "platform/numbers.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace hk240 {

namespace {
constexpr int MaxFormatDigits = 2;

bool SkipDigits(const char *&p)
{
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        ++digits;
    return digits <= MaxFormatDigits;
}
} // namespace

bool IsSafeDoubleFormat(const char *format)
{
    if (!format)
        return false;
    int conversions = 0;
    for (const char *p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        // Width and precision of two digits at most: a display format needs a few, and a file
        // asking for "%.999999999lf" must not make printf produce gigabytes.
        if (!SkipDigits(p))
            return false;
        if (*p == '.') {
            ++p;
            if (!SkipDigits(p))
                return false;
        }
        if (*p == 'l' || *p == 'L')
            ++p;
        if (!*p || !std::strchr("fFeEgGaA", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

std::string FormatNumberC(const char *format, double value)
{
    if (!IsSafeDoubleFormat(format))
        return {};
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, format, value);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, value);
    big.resize(static_cast<size_t>(n));
    return big;
}

std::string FormatNumber(const char *format, double value)
{
    std::string s = FormatNumberC(format, value);
    for (char &c : s)
        if (c == '.')
            c = ',';
    return s;
}

bool ParseNumber(std::string_view text, double &value)
{
    std::string s(text);
    for (char &c : s)
        if (c == ',')
            c = '.';
    double v = 0;
    char extra = 0;
    if (std::sscanf(s.c_str(), "%lf%c", &v, &extra) != 1)
        return false;
    value = v;
    return true;
}

double RoundHalfUp(double value, double step)
{
    return std::floor(value / step + 0.5) * step;
}

double RoundToTenth(double v)
{
    return std::floor(v * 10.0 + 0.5) * 0.1;
}

double RoundToHundredth(double v)
{
    return std::floor(v * 100.0 + 0.5) * 0.01;
}

double RoundToTenthDecimal(double v)
{
    return std::floor(v * 10.0 + 0.5) / 10.0;
}

double RoundToHundredthDecimal(double v)
{
    return std::floor(v * 100.0 + 0.5) / 100.0;
}

std::string NormalizeFieldText(std::string_view text, size_t maxLength)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() > maxLength)
        out.resize(maxLength);
    return out;
}

} // namespace hk240
