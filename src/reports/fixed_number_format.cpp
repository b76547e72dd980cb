#include "reports/fixed_number_format.h"

#include "platform/numbers.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace hk240 {

// The digit words are written as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int MaxFastPrecision = 9;

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Precision of "%.Nf" / "%.Nlf" (also "%f"), or -1 for anything else.
int FastPrecision(const char *format)
{
    const char *p = format;
    if (*p++ != '%')
        return -1;
    int precision = 6;
    if (*p == '.') {
        ++p;
        precision = 0;
        while (*p >= '0' && *p <= '9') {
            precision = precision * 10 + (*p - '0');
            if (precision > MaxFastPrecision)
                return -1;
            ++p;
        }
    }
    if (*p == 'l')
        ++p;
    if (*p++ != 'f' || *p != '\0')
        return -1;
    return precision;
}

constexpr std::uint64_t PowerOfTen(int n)
{
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Rounds and writes one value with a constant precision, so that the divisions become
// multiplications. Returns nullptr for the values printf has to decide.
template <int Precision> char *WriteFixed(char *out, double value)
{
    constexpr std::uint64_t scale = PowerOfTen(Precision);
    const double scaled = std::fabs(value) * static_cast<double>(scale);
    if (!(scaled < 1e15))
        return nullptr;
    // printf rounds the exact binary value. Below 2^52 every half is a double and rounding the
    // product is monotonic, so a scaled fraction above or below one half is on the same side as
    // the exact product; only an exact half needs printf's own tie rule.
    const auto whole = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (fraction == 0.5)
        return nullptr;
    const std::uint64_t rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);

    if (std::signbit(value))
        *out++ = '-';
    std::uint64_t integral = rounded / scale;
    // Digits are written straight into place from the right, so the length comes first; the
    // values of a curve are small, so the loop runs a few rounds at most.
    int digits = 1;
    for (std::uint64_t limit = 10; digits < 16 && integral >= limit; limit *= 10)
        ++digits;
    char *p = out + digits;
    while (integral >= 100) {
        p -= 2;
        std::memcpy(p, DigitPairs + 2 * (integral % 100), 2);
        integral /= 100;
    }
    if (integral >= 10)
        std::memcpy(p - 2, DigitPairs + 2 * integral, 2);
    else
        p[-1] = static_cast<char>('0' + integral);
    out += digits;
    if constexpr (Precision > 0) {
        *out++ = ',';
        std::uint64_t decimals = rounded % scale;
        p = out + Precision;
        for (int i = 0; i < Precision / 2; ++i) {
            p -= 2;
            std::memcpy(p, DigitPairs + 2 * (decimals % 100), 2);
            decimals /= 100;
        }
        if constexpr (Precision % 2 != 0)
            p[-1] = static_cast<char>('0' + decimals);
        out += Precision;
    }
    return out;
}

using FixedWriterFunction = char *(*)(char *, double);
constexpr FixedWriterFunction FixedWriters[MaxFastPrecision + 1] = {
    WriteFixed<0>, WriteFixed<1>, WriteFixed<2>, WriteFixed<3>, WriteFixed<4>,
    WriteFixed<5>, WriteFixed<6>, WriteFixed<7>, WriteFixed<8>, WriteFixed<9>};

} // namespace

FixedNumberFormat::FixedNumberFormat(const char *format) : format_(format ? format : "")
{
    precision_ = FastPrecision(format_.c_str());
    if (precision_ >= 0)
        fixed_ = FixedWriters[precision_];
}

char *FixedNumberFormat::WriteOther(char *out, double value) const
{
    char *end = fixed_(out, value);
    return end ? end : WriteWithPrintf(out, value);
}

char *FixedNumberFormat::WriteWithPrintf(char *out, double value) const
{
    char text[MaxFixedLength];
    const int n = std::snprintf(text, sizeof text, "%.*f", precision_, value);
    for (int i = 0; i < n; ++i)
        *out++ = text[i] == '.' ? ',' : text[i];
    return out;
}

void FixedNumberFormat::AppendWithComma(std::string &out, double value) const
{
    if (IsFixed()) {
        char text[MaxFixedLength];
        out.append(text, static_cast<size_t>(Write(text, value) - text));
        return;
    }
    out += FormatNumber(format_.c_str(), value);
}

} // namespace hk240
