/*
 * Checks that FixedNumberFormat produces exactly the text snprintf gives, with the point replaced
 * by a comma, for every format in Formats. It does this over chosen halves, digit-count
 * boundaries, special values and a large seeded random sample. Formats outside that set are
 * expected to go through printf, and unsafe ones produce nothing. Printf is the reference path and
 * Fast is the one under test.
 */
#include "reports/fixed_number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

using namespace hk240;

namespace {

std::string Printf(const char *format, double value)
{
    // 512 bytes hold the longest reference text: DBL_MAX with "%.9f" is 309 integral digits, the
    // point and 9 decimals, which makes 319 characters.
    char buf[512];
    std::snprintf(buf, sizeof buf, format, value);
    std::string s(buf);
    for (char &c : s)
        if (c == '.')
            c = ',';
    return s;
}

std::string Fast(const char *format, double value)
{
    std::string out;
    // AppendWithComma appends to out, so starting empty leaves only the number.
    FixedNumberFormat(format).AppendWithComma(out, value);
    return out;
}

// "%.0lf" and "%.00lf" both mean zero decimals, and "%lf" means the default six.
const char *const Formats[] = {"%.03lf", "%.02lf", "%.01lf", "%.0lf", "%.00lf", "%.04lf",
                               "%.05lf", "%.06lf", "%.9f",   "%lf",   "%.2f"};

} // namespace

TEST(FixedNumberFormat, DigitsEqualPrintfAtHalvesAndEdges)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The values include decimal halves whose double lies just below or above the half (2.675,
    // 1.005), exact binary halves (0.125, 0.375), signed zero, subnormals down to 5e-324, DBL_MAX,
    // infinities and NaN.
    const std::vector<double> values = {0.0005,
                                        2.675,
                                        0.125,
                                        0.375,
                                        1.005,
                                        1.015,
                                        0.0015,
                                        2.5,
                                        0.5,
                                        1.5,
                                        -0.0005,
                                        -2.675,
                                        -0.0,
                                        0.0,
                                        -0.001,
                                        0.0049999,
                                        9.9995,
                                        99.995,
                                        999.9995,
                                        0.05,
                                        0.45,
                                        1e-300,
                                        DBL_MIN,
                                        5e-324,
                                        1e14,
                                        999999999999.9995,
                                        1e15,
                                        1e20,
                                        1e300,
                                        -1e300,
                                        DBL_MAX,
                                        inf,
                                        -inf,
                                        std::nan(""),
                                        4503599627370495.5,
                                        0.1 + 0.2,
                                        1234.5675,
                                        8.345,
                                        8.335};
    // Where the integral part gains a digit or a group of three, and where the short path ends.
    const double boundaries[] = {0.9996,   -0.04,      9.95,      99.95,     999.4999,    999.95,
                                 1000.0,   -1234.5678, 9999.9995, 99999.995, 123456.7891, 999998.9994,
                                 999999.4, 999999.5,   999999.6,  1000000.4, 9999999.96,  -9999999.96};
    for (const char *format : Formats) {
        for (double v : values)
            EXPECT_EQ(Fast(format, v), Printf(format, v)) << format << " " << v;
        for (double v : boundaries)
            EXPECT_EQ(Fast(format, v), Printf(format, v)) << format << " " << v;
    }
}

TEST(FixedNumberFormat, DigitsEqualPrintfOverManyValues)
{
    // The fixed seed makes every run test the same values.
    std::mt19937_64 random(20240517);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 16);
    std::uniform_int_distribution<long long> counts(-2000000, 2000000);
    const double steps[] = {0.001, 0.005, 0.002, 0.01, 0.02, 0.1, 0.0005, 0.00005};
    long long mismatches = 0;
    for (int i = 0; i < 100000; ++i) {
        double values[4];
        // Arbitrary magnitudes, quantised curve values, exact and near halves of every precision.
        values[0] = (unit(random) - 0.5) * std::pow(10.0, exponent(random));
        values[1] = static_cast<double>(counts(random)) * steps[i % 8];
        // Places a half at a digit chosen by i % 7: for example, a count of 12 with i % 7 == 2
        // gives 12.5 / 100 = 0.125.
        values[2] = (static_cast<double>(counts(random)) + 0.5) / std::pow(10.0, i % 7);
        // One step of the double grid above or below that half, alternating with the parity of i.
        values[3] = std::nextafter(values[2], (i & 1) ? 1e300 : -1e300);
        for (double v : values)
            for (const char *format : Formats)
                if (Fast(format, v) != Printf(format, v) && ++mismatches < 10)
                    ADD_FAILURE() << format << " " << v << ": " << Fast(format, v)
                                  << " != " << Printf(format, v);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FixedNumberFormat, OtherFormatsGoThroughPrintfAndUnsafeOnesWriteNothing)
{
    EXPECT_EQ(Fast("%.2e", 12345.678), "1,23e+04");
    // Width and a 12-digit precision are outside the fast formats, yet still come out with a
    // comma.
    EXPECT_EQ(Fast("%8.3lf", 2.5), "   2,500");
    EXPECT_EQ(Fast("%.12lf", 0.1), "0,100000000000");
    EXPECT_EQ(Fast("", 1.0), "");
    EXPECT_EQ(Fast("%s", 1.0), "");
    EXPECT_EQ(Fast("%n", 1.0), "");
}
