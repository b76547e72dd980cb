#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace hk240 {

// The digit words of FixedNumberFormat::Write, as they lie in memory on a little-endian machine.
namespace fixed_number_digits {

struct DigitTables
{
    // 0..999 without leading zeros in the low bytes, the number of digits in the top byte.
    std::uint32_t leading[1000];
    // 0..999 as ",ddd".
    std::uint32_t decimals[1000];
};
constexpr DigitTables MakeDigitTables()
{
    DigitTables t{};
    for (std::uint32_t i = 0; i < 1000; ++i) {
        const std::uint32_t d[3] = {'0' + i / 100, '0' + i / 10 % 10, '0' + i % 10};
        const std::uint32_t length = i >= 100 ? 3 : i >= 10 ? 2 : 1;
        std::uint32_t word = length << 24;
        for (std::uint32_t k = 0; k < length; ++k)
            word |= d[3 - length + k] << (8 * k);
        t.leading[i] = word;
        t.decimals[i] = ',' | (d[0] << 8) | (d[1] << 16) | (d[2] << 24);
    }
    return t;
}
inline constexpr DigitTables Digits = MakeDigitTables();

} // namespace fixed_number_digits

// One printf format for one double, prepared once so that long tables can be written quickly.
// "%.Nf" and "%.Nlf" (N up to 9) take a fast path that gives exactly printf's digits; exact
// halves, huge or non-finite values and every other format go through snprintf.
class FixedNumberFormat
{
public:
    explicit FixedNumberFormat(const char *format);

    // The longest text Write can produce ("%.9f" of the largest double).
    static constexpr size_t MaxFixedLength = 400;
    // True for the "%.Nf" formats, whose texts are at most MaxFixedLength long.
    bool IsFixed() const { return precision_ >= 0; }

    // Fixed formats only: writes the value at `out` (room for MaxFixedLength) with ',' for '.',
    // and returns the end. The bytes after the end may be overwritten.
    char *Write(char *out, double value) const
    {
        switch (precision_) {
        case 0:
            return WriteShort<0>(out, value);
        case 1:
            return WriteShort<1>(out, value);
        case 2:
            return WriteShort<2>(out, value);
        case 3:
            return WriteShort<3>(out, value);
        default:
            return WriteOther(out, value);
        }
    }
    // Any format: appends the formatted value to `out`, every '.' turned into ','.
    void AppendWithComma(std::string &out, double value) const;

private:
    static void Store(char *out, std::uint32_t word) { std::memcpy(out, &word, sizeof word); }

    // A curve value (up to three decimals, below a million) is rounded once and written from two
    // small tables, four bytes at a time; everything else takes the general path.
    template <int Precision> char *WriteShort(char *out, double value) const
    {
        constexpr std::uint32_t scale = Precision == 0   ? 1
                                        : Precision == 1 ? 10
                                        : Precision == 2 ? 100
                                                         : 1000;
        // The integral part stays below a million.
        constexpr double limit = scale * 1000000.0 - 1.0;
        const double scaled = std::fabs(value) * scale;
        if (!(scaled < limit))
            return WriteOther(out, value);
        const auto whole = static_cast<std::uint32_t>(scaled);
        // printf rounds the exact binary value. Below 2^52 every half is a double and rounding the
        // product is monotonic, so a scaled fraction above or below one half is on the same side
        // as the exact product; only an exact half needs printf's own tie rule.
        const double fraction = scaled - static_cast<double>(whole);
        if (fraction == 0.5)
            return WriteOther(out, value);
        const std::uint32_t rounded = whole + (fraction > 0.5 ? 1U : 0U);
        const std::uint32_t integral = rounded / scale;
        const std::uint32_t decimals = rounded - integral * scale;

        const auto &digits = fixed_number_digits::Digits;
        *out = '-';
        out += std::signbit(value) ? 1 : 0;
        if (integral < 1000) [[likely]] {
            const std::uint32_t leading = digits.leading[integral];
            Store(out, leading);
            out += leading >> 24;
        } else {
            const std::uint32_t thousands = integral / 1000;
            const std::uint32_t leading = digits.leading[thousands];
            Store(out, leading);
            out += leading >> 24;
            Store(out, digits.decimals[integral - thousands * 1000] >> 8);
            out += 3;
        }
        if constexpr (Precision > 0) {
            // ",ddd" of the decimals padded to three places, of which the precision's part stays.
            constexpr std::uint32_t pad = Precision == 1 ? 100 : Precision == 2 ? 10 : 1;
            Store(out, digits.decimals[decimals * pad]);
            out += Precision + 1;
        }
        return out;
    }
    char *WriteOther(char *out, double value) const;
    char *WriteWithPrintf(char *out, double value) const;

    // Returns nullptr for the values that printf has to decide.
    using FixedWriter = char *(*)(char *, double);
    FixedWriter fixed_ = nullptr;
    std::string format_;
    int precision_ = -1;
};

} // namespace hk240
