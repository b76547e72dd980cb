/*
 * Tests the SeriesData helpers. They cover area by cross-section shape, tensile strength and its
 * rounding for display, and a printf format chosen from a channel resolution. They also check the
 * header defaults that ResetSeries writes, and the defaults of a new SampleRecord. The last test
 * checks that AssignSample and the copy constructor copy every field and own separate copies of
 * the five curve arrays.
 */
#include "series/series_data.h"

#include "platform/clock.h"
#include "platform/numbers.h"
#include "series_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace hk240;
using namespace hk240::test;

TEST(SeriesData, AreaByShape)
{
    struct Case
    {
        std::int32_t shape;
        double d1, d2, area;
    } cases[] = {
        {Round, 10, 99, 78.539816325}, // the rounded constant, not pi/4
        {Rectangular, 20, 5, 100},
        {Arbitrary, 50, 7, 50},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ComputeArea(c.shape, c.d1, c.d2), c.area) << "shape " << c.shape;
    // At a diameter of 1000, the rounded constant gives a result that differs from pi/4 times d
    // squared.
    EXPECT_NE(ComputeArea(Round, 1000, 0), M_PI / 4 * 1000 * 1000);
}

TEST(SeriesData, TensileStrengthRoundedForDisplay)
{
    auto sample = std::make_unique<SampleRecord>();
    sample->maxForce = 31.4;
    sample->area = ComputeArea(Round, 10, 0);
    // The force is multiplied by 1000 and divided by the area: 31.4 × 1000 / 78.539816325 ≈
    // 399.7972, shown as 399.8.
    EXPECT_NEAR(TensileStrength(*sample), 399.7972, 1e-4);
    EXPECT_DOUBLE_EQ(TensileStrengthForDisplay(*sample), 399.8);
    // The decimal form, not the evaluation's floor(v * 10 + 0.5) * 0.1 (0.30000000000000004).
    sample->maxForce = 0.3;
    sample->area = 1000;
    EXPECT_EQ(TensileStrengthForDisplay(*sample), 0.3);
    sample->area = 0; // not determined rather than infinite
    EXPECT_EQ(TensileStrength(*sample), 0.0);
}

// The format carries enough decimals to show the resolution. So 0.005 needs 3 and 0.02 needs 2,
// any resolution of 1 or more needs none, and 1e-300 stops at 20.
TEST(SeriesData, FormatFromResolution)
{
    struct Case
    {
        double resolution;
        const char *format;
    } cases[] = {
        {0.01, "%.02lf"}, {0.005, "%.03lf"}, {0.1, "%.01lf"}, {0.02, "%.02lf"},    {0.001, "%.03lf"},
        {1.0, "%.00lf"},  {10.0, "%.00lf"},  {1e6, "%.00lf"}, {1e-300, "%.020lf"},
    };
    for (const Case &c : cases) {
        // The buffer is filled with text first, so the test proves it is fully overwritten and
        // terminated.
        char format[32] = "junk";
        FormatForResolution(c.resolution, format);
        EXPECT_STREQ(format, c.format) << c.resolution;
    }
}

TEST(SeriesData, ResetEmptiesTheHeaderButKeepsTheSlots)
{
    auto series = std::make_unique<SeriesData>();
    SetText(series->filePath, "./2005/03/x.bin");
    SetText(series->heatNumber, "x");
    SetText(series->description, "d");
    series->isNew = 0;
    series->crossSectionShape = Rectangular;
    series->humidity = 0;
    series->forceChannel = 4;
    series->printXAxisLength = 3;
    series->sampleCount = 3;
    // The sample slot is filled before the reset to show that ResetSeries leaves the samples
    // alone.
    SetText(series->samples[2].designation, "keep");
    series->samples[2].pointCount = 7;
    series->samples[2].curveF[119999] = 5.5;

    // The name is longer than 40 characters, so testedBy keeps only the first 40.
    ResetSeries(*series, "Jan Kowalski, a name longer than forty characters");

    EXPECT_EQ(series->isNew, 1);
    for (const char *text : {series->filePath, series->heatNumber, series->testNumber, series->characteristic,
                             series->material, series->remarks1, series->remarks2, series->description})
        EXPECT_STREQ(text, "");
    EXPECT_STREQ(series->testedBy, "Jan Kowalski, a name longer than forty c");
    EXPECT_EQ(std::string(series->testDate), TodayText());
    ASSERT_EQ(std::strlen(series->testDate), 10u);
    EXPECT_EQ(series->testDate[4], '-');
    EXPECT_EQ(series->testDate[7], '-');
    EXPECT_EQ(series->crossSectionShape, Round);
    EXPECT_EQ(series->humidity, -1.0);
    EXPECT_EQ(series->temperature, -1000.0);
    EXPECT_EQ(series->elongationChannel, 3);
    EXPECT_EQ(series->forceChannel, 6);
    EXPECT_EQ(series->xScaleIndex, 2);
    EXPECT_EQ(series->yScaleIndex, 2);
    EXPECT_EQ(series->xQuantity, PercentElongation);
    EXPECT_EQ(series->yQuantity, Force);
    EXPECT_EQ(series->printXAxisLength, 0.0);
    EXPECT_EQ(series->printYAxisLength, 0.0);
    EXPECT_EQ(series->sampleCount, 0);
    EXPECT_STREQ(series->samples[2].designation, "keep");
    EXPECT_EQ(series->samples[2].pointCount, 7);
    EXPECT_EQ(series->samples[2].curveF[119999], 5.5);
}

TEST(SeriesData, NewSampleDefaults)
{
    auto s = std::make_unique<SampleRecord>();
    EXPECT_STREQ(s->designation, "");
    EXPECT_EQ(s->elongationResolution, 1.0);
    EXPECT_EQ(s->forceResolution, 1.0);
    EXPECT_EQ(s->inReport, 1);
    EXPECT_EQ(s->pointCount, 0);
    EXPECT_EQ(s->maxForce, 0.0);
    for (const double *curve :
         {s->curveA.get(), s->curveL.get(), s->curveT.get(), s->curveF.get(), s->curveR.get()})
        EXPECT_EQ(curve[MaxCurvePoints - 1], 0.0);
}

TEST(SeriesData, AssignSampleCopiesEverythingAndWholeArrays)
{
    auto source = std::make_unique<SampleRecord>();
    auto target = std::make_unique<SampleRecord>();
    int k = 0;
    // Each field, reached through its member pointer, gets a different value from k. A field
    // copied from the wrong member would then fail the comparison.
    ForEachSampleField([&](const char *, auto member) { SetDistinct((*source).*member, k++); });
    // Twelve characters are given, and the copy keeps ten plus a terminator.
    SetText(source->designation, "P-0123456789");
    double *curves[] = {source->curveA.get(), source->curveL.get(), source->curveT.get(),
                        source->curveF.get(), source->curveR.get()};
    // Every 997th point and each last point are set, so the memcmp below checks that whole arrays
    // are copied.
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < MaxCurvePoints; i += 997)
            curves[c][i] = c * 1000.0 + i;
    for (int c = 0; c < 5; ++c)
        curves[c][MaxCurvePoints - 1] = -1.0 - c;

    AssignSample(*target, *source);

    EXPECT_STREQ(target->designation, "P-01234567"); // ten characters, terminated
    ForEachSampleField(
        [&](const char *name, auto member) { ExpectSameField((*target).*member, (*source).*member, name); });
    const double *targetCurves[] = {target->curveA.get(), target->curveL.get(), target->curveT.get(),
                                    target->curveF.get(), target->curveR.get()};
    for (int c = 0; c < 5; ++c) {
        // Different pointers show that each target curve is its own array, not the source's.
        EXPECT_NE(targetCurves[c], curves[c]);
        EXPECT_EQ(0, std::memcmp(targetCurves[c], curves[c], sizeof(double) * MaxCurvePoints))
            << "curve " << c;
    }

    // A working copy owns its arrays: changing it leaves the original alone.
    SampleRecord copy(*source);
    copy.curveF[3] = 42;
    EXPECT_NE(source->curveF[3], 42);
}
