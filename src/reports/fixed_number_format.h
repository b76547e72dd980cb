#pragma once

#include <cstddef>
#include <string>

namespace hk240 {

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
    // and returns the end.
    char *Write(char *out, double value) const
    {
        char *end = fixed_(out, value);
        return end ? end : WriteWithPrintf(out, value);
    }
    // Any format: appends the formatted value to `out`, every '.' turned into ','.
    void AppendWithComma(std::string &out, double value) const;

private:
    char *WriteWithPrintf(char *out, double value) const;

    // Returns nullptr for the values that printf has to decide.
    using FixedWriter = char *(*)(char *, double);
    FixedWriter fixed_ = nullptr;
    std::string format_;
    int precision_ = -1;
};

} // namespace hk240
