#pragma once

#include "series/series_data.h"
#include "series_image_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace hk240::test {

// Runs a test inside a fresh directory, since series paths are relative to the current one.
class InTempDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("hk240_series_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// Every field and every curve entry of every slot, isNew and filePath included.
inline void ExpectSameSeries(const SeriesData &a, const SeriesData &b)
{
    EXPECT_EQ(a.isNew, b.isNew);
    EXPECT_STREQ(a.filePath, b.filePath);
    EXPECT_STREQ(a.heatNumber, b.heatNumber);
    EXPECT_STREQ(a.testNumber, b.testNumber);
    EXPECT_STREQ(a.testDate, b.testDate);
    EXPECT_STREQ(a.characteristic, b.characteristic);
    EXPECT_EQ(a.crossSectionShape, b.crossSectionShape);
    EXPECT_STREQ(a.material, b.material);
    EXPECT_STREQ(a.remarks1, b.remarks1);
    EXPECT_STREQ(a.remarks2, b.remarks2);
    EXPECT_STREQ(a.testedBy, b.testedBy);
    EXPECT_STREQ(a.description, b.description);
    EXPECT_EQ(a.humidity, b.humidity);
    EXPECT_EQ(a.temperature, b.temperature);
    EXPECT_EQ(a.elongationChannel, b.elongationChannel);
    EXPECT_EQ(a.forceChannel, b.forceChannel);
    EXPECT_EQ(a.xScaleIndex, b.xScaleIndex);
    EXPECT_EQ(a.yScaleIndex, b.yScaleIndex);
    EXPECT_EQ(a.xQuantity, b.xQuantity);
    EXPECT_EQ(a.yQuantity, b.yQuantity);
    EXPECT_EQ(a.printXAxisLength, b.printXAxisLength);
    EXPECT_EQ(a.printYAxisLength, b.printYAxisLength);
    EXPECT_EQ(a.sampleCount, b.sampleCount);
    for (int k = 0; k < MaxSamplesPerSeries; ++k) {
        const SampleRecord &x = a.samples[k], &y = b.samples[k];
        SCOPED_TRACE("slot " + std::to_string(k));
        EXPECT_STREQ(x.designation, y.designation);
        const double xs[] = {x.area,
                             x.dimension1,
                             x.dimension2,
                             x.gaugeLength,
                             x.elongationAtFm,
                             x.maxForce,
                             x.yieldPointAt,
                             x.aeStart,
                             x.aeEnd,
                             x.modulusFitStart,
                             x.modulusFitEnd,
                             x.modulusE,
                             x.elasticLineOrigin,
                             x.elongationAx,
                             x.forceP005,
                             x.forceP02,
                             x.forceP1,
                             x.stressP005,
                             x.stressP02,
                             x.stressP1,
                             x.elongationResolution,
                             x.forceResolution};
        const double ys[] = {y.area,
                             y.dimension1,
                             y.dimension2,
                             y.gaugeLength,
                             y.elongationAtFm,
                             y.maxForce,
                             y.yieldPointAt,
                             y.aeStart,
                             y.aeEnd,
                             y.modulusFitStart,
                             y.modulusFitEnd,
                             y.modulusE,
                             y.elasticLineOrigin,
                             y.elongationAx,
                             y.forceP005,
                             y.forceP02,
                             y.forceP1,
                             y.stressP005,
                             y.stressP02,
                             y.stressP1,
                             y.elongationResolution,
                             y.forceResolution};
        for (size_t i = 0; i < std::size(xs); ++i)
            EXPECT_EQ(xs[i], ys[i]) << "number " << i;
        EXPECT_STREQ(x.elongationFormat, y.elongationFormat);
        EXPECT_STREQ(x.forceFormat, y.forceFormat);
        EXPECT_EQ(x.inReport, y.inReport);
        EXPECT_EQ(x.pointCount, y.pointCount);
        EXPECT_EQ(0, std::memcmp(x.chartSwitches, y.chartSwitches, sizeof x.chartSwitches));
        const size_t bytes = sizeof(double) * MaxCurvePoints;
        EXPECT_EQ(0, std::memcmp(x.curveA.get(), y.curveA.get(), bytes));
        EXPECT_EQ(0, std::memcmp(x.curveL.get(), y.curveL.get(), bytes));
        EXPECT_EQ(0, std::memcmp(x.curveT.get(), y.curveT.get(), bytes));
        EXPECT_EQ(0, std::memcmp(x.curveF.get(), y.curveF.get(), bytes));
        EXPECT_EQ(0, std::memcmp(x.curveR.get(), y.curveR.get(), bytes));
    }
}

} // namespace hk240::test
