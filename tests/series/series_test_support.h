#pragma once

#include "platform/numbers.h"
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

// A value of its own for field number `k` of ForEachSampleField, unlike any default.
inline void SetDistinct(double &value, int k)
{
    value = 1.5 + k;
}
inline void SetDistinct(std::int32_t &value, int k)
{
    value = 100 + k;
}
inline void SetDistinct(std::uint8_t &value, int)
{
    value = 0;
}
template <size_t N> void SetDistinct(char (&text)[N], int k)
{
    SetText(text, "f" + std::to_string(k));
}
template <size_t N> void SetDistinct(std::uint8_t (&bytes)[N], int k)
{
    bytes[static_cast<size_t>(k) % N] = 1;
    bytes[N - 1] = 7;
}

template <class T> void ExpectSameField(const T &a, const T &b, const char *name)
{
    EXPECT_EQ(a, b) << name;
}
template <size_t N> void ExpectSameField(const char (&a)[N], const char (&b)[N], const char *name)
{
    EXPECT_STREQ(a, b) << name;
}
template <size_t N>
void ExpectSameField(const std::uint8_t (&a)[N], const std::uint8_t (&b)[N], const char *name)
{
    EXPECT_EQ(0, std::memcmp(a, b, N)) << name;
}

// Every field and every curve entry of one specimen slot.
inline void ExpectSameSample(const SampleRecord &x, const SampleRecord &y)
{
    ForEachSampleField([&](const char *name, auto member) { ExpectSameField(x.*member, y.*member, name); });
    ForEachSampleCurve([&](const char *name, auto curve) {
        EXPECT_EQ(0, std::memcmp((x.*curve).get(), (y.*curve).get(), sizeof(double) * MaxCurvePoints))
            << name;
    });
}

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
        SCOPED_TRACE("slot " + std::to_string(k));
        ExpectSameSample(a.samples[k], b.samples[k]);
    }
}

} // namespace hk240::test
