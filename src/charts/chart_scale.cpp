#include "charts/chart_geometry.h"

#include "platform/numbers.h"

#include <cmath>
#include <cstdio>

namespace hk240 {

namespace {

double PowerOfTen(int k)
{
    double p = 1.0;
    for (int i = 0; i < (k < 0 ? -k : k); ++i)
        p *= 10.0;
    return p;
}

} // namespace

double AutoScaleStep(double largest, double previous)
{
    if (!(largest > 0.0) || !std::isfinite(largest))
        return previous;
    int k = static_cast<int>(std::floor(std::log10(largest)));
    // log10 may be one off right at a power of ten
    auto scaled = [](double m, int e) { return e >= 0 ? m / PowerOfTen(e) : m * PowerOfTen(-e); };
    if (scaled(largest, k) < 1.0)
        --k;
    else if (scaled(largest, k) >= 10.0)
        ++k;
    const double q = scaled(largest, k);
    const double mantissa = q <= 1.0 ? 1.0 : q <= 2.0 ? 2.0 : q <= 5.0 ? 5.0 : 10.0;
    // mantissa * 10^(k-1), divided rather than multiplied so that 0.05 is the nearest double
    return k - 1 >= 0 ? mantissa * PowerOfTen(k - 1) : mantissa / PowerOfTen(1 - k);
}

int TickDecimals(double step)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    const int decimals = static_cast<int>(0.999999 - std::log10(step));
    return decimals > 0 ? decimals : 0;
}

std::string TickLabel(double value, double step)
{
    char format[16];
    std::snprintf(format, sizeof format, "%%.0%dlf", TickDecimals(step));
    return FormatNumber(format, value);
}

} // namespace hk240
