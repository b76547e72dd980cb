#include "series/point_counts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace hk240;

namespace {

// The block functions against the formula, for values in blocks of every parity, with the awkward
// ones (exact halves, NaN, saturation, the edge of the fast range) placed among ordinary ones.
TEST(PointCounts, BlocksGiveTheFormulaForEveryValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> awkward = {
        0.0,           -0.0,        0.005,        -0.005,      0.015,       2.5e-3,       1e-300,
        -1e-300,       nan,         inf,          -inf,        1e12,        -1e12,        1073741.8235,
        -1073741.8245, 10737418.24, -10737418.24, 21474836.47, 21474836.48, -21474836.49, 0.0299,
        0.029,         123.456789,  -987.654321,  1e-6,        -1e-6};
    for (const double resolution : {0.01, 0.001, 0.1, 0.005}) {
        for (const size_t ordinary : {0u, 1u, 2u, 7u}) {
            std::vector<double> values;
            for (size_t i = 0; i < ordinary; ++i)
                values.push_back(0.37 * static_cast<double>(i));
            for (const double v : awkward) {
                values.push_back(v);
                values.push_back(0.11 * static_cast<double>(values.size()));
            }
            std::vector<std::int32_t> counts(values.size()), millis(values.size());
            ResolutionCounts(values.data(), values.size(), resolution, counts.data());
            MillisecondCounts(values.data(), values.size(), millis.data());
            for (size_t i = 0; i < values.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "value " << values[i] << " resolution " << resolution);
                EXPECT_EQ(counts[i], ResolutionCount(values[i], resolution));
                EXPECT_EQ(millis[i], MillisecondCount(values[i]));
            }
        }
    }
}

TEST(PointCounts, SaturatesAndGivesNoCountForNaN)
{
    EXPECT_EQ(ResolutionCount(1e300, 0.01), 2147483647);
    EXPECT_EQ(ResolutionCount(-1e300, 0.01), -2147483647 - 1);
    EXPECT_EQ(ResolutionCount(std::nan(""), 0.01), 0);
    EXPECT_EQ(ResolutionCount(-0.005, 0.01), 0);
    EXPECT_EQ(ResolutionCount(-0.015, 0.01), -1);
    EXPECT_EQ(MillisecondCount(0.029), 29);
    EXPECT_EQ(MillisecondCount(-0.0005), -1);
}

} // namespace
