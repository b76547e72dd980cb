#include "series/quantities.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace hk240 {
namespace {

TEST(ChartQuantities, StoredQuantitiesOutsideTheirRangeAreTheFirst)
{
    struct Case
    {
        std::int32_t stored;
        AxisQuantity x;
        ValueQuantity y;
        const char *xLabel;
        const char *yLabel;
    } cases[] = {
        {0, PercentElongation, Force, "A[%]", "F[kN]"},
        {1, Elongation, Stress, "L[mm]", "R[MPa]"},
        {2, Time, Force, "t[s]", "F[kN]"},
        {3, PercentElongation, Force, "A[%]", "F[kN]"},
        {-1, PercentElongation, Force, "A[%]", "F[kN]"},
        {INT_MIN, PercentElongation, Force, "A[%]", "F[kN]"},
        {INT_MAX, PercentElongation, Force, "A[%]", "F[kN]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ClampAxisQuantity(c.stored), c.x);
        EXPECT_EQ(ClampValueQuantity(c.stored), c.y);
        EXPECT_STREQ(XQuantity(c.stored).axisLabel, c.xLabel);
        EXPECT_STREQ(YQuantity(c.stored).axisLabel, c.yLabel);
    }
}

TEST(ChartQuantities, StoredScaleIndicesOutsideTheListGiveIndexZero)
{
    struct Case
    {
        const ChartQuantity &q;
        std::int32_t index;
        int clamped;
        double value;
        const char *item;
    } cases[] = {
        {XQuantity(PercentElongation), 9, 9, 0.01, "0,1 %"},
        {XQuantity(PercentElongation), 10, 0, 10, "100,0 %"},
        {XQuantity(Elongation), 6, 6, 0.1, "1 mm"},
        {XQuantity(Elongation), 7, 0, 10, "100 mm"},
        {XQuantity(Time), 3, 3, 5, "50 s"},
        {XQuantity(Time), -1, 0, 50, "500 s"},
        {YQuantity(Force), 6, 6, 1, "10 kN"},
        {YQuantity(Force), 7, 0, 100, "1000 kN"},
        {YQuantity(Stress), 9, 9, 0.2, "2 MPa"},
        {YQuantity(Stress), INT_MIN, 0, 200, "2000 MPa"},
        {YQuantity(Stress), INT_MAX, 0, 200, "2000 MPa"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.q.axisLabel) + " " + std::to_string(c.index));
        EXPECT_EQ(ClampScaleIndex(c.q, c.index), c.clamped);
        EXPECT_EQ(DivisionValue(c.q, c.index), c.value);
        EXPECT_STREQ(ScaleItem(c.q, c.index), c.item);
    }
}

// The combo items are the full scales of the live chart: ten divisions of the value at the same index.
TEST(ChartQuantities, ItemsAreTenDivisionsOfTheirIndex)
{
    for (const ChartQuantity *q :
         {&XQuantity(0), &XQuantity(1), &XQuantity(2), &YQuantity(0), &YQuantity(1)}) {
        ASSERT_EQ(q->divisionValues.size(), q->scaleItems.size()) << q->axisLabel;
        for (size_t k = 0; k < q->scaleItems.size(); ++k) {
            std::string item = q->scaleItems[k];
            for (char &c : item)
                if (c == ',')
                    c = '.';
            double full = 0;
            char unit[8] = {};
            ASSERT_EQ(std::sscanf(item.c_str(), "%lf %7s", &full, unit), 2) << item;
            EXPECT_DOUBLE_EQ(full, ChartDivisions * q->divisionValues[k]) << item;
            EXPECT_STREQ(unit, q->unit) << item;
        }
    }
}

TEST(ChartQuantities, LowestIndexWhoseDivisionsFitTheStep)
{
    struct Case
    {
        const ChartQuantity &q;
        double step;
        int index;
    } cases[] = {
        {XQuantity(Time), 10, 2}, // a test past 50 s on 5 s per division rescaled to 10 s
        {XQuantity(Time), 50, 0},      {XQuantity(Time), 49.99995, 0}, // within the tolerance
        {XQuantity(Time), 49.9998, 1}, {XQuantity(Time), 0.4, -1},
        {YQuantity(Stress), 1000, 0},  {YQuantity(Force), 20, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LowestScaleIndexFor(c.q, c.step), c.index) << c.q.axisLabel << " " << c.step;
}

} // namespace
} // namespace hk240
