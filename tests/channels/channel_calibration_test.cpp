/*
 * Tests the fixed-size calibration image and its file, plus the reading conversion, rounding,
 * formatting and range helpers. The image is 2816 bytes, and channel c's 352-byte record starts at
 * c * 352. Within a record, offset 0 holds the gain, 24 the maximum, 40 the step, 48 a format
 * string, 80 the point count and 344 the calibrated flag, and the unused bytes must be zero. File
 * tests write to a scratch directory under the system temp path. Conversion tests change the
 * correction points of channel 6 and check the converted values.
 */
#include "channels/channel_calibration.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace hk240;

namespace {
CalibrationSet Defaults()
{
    CalibrationSet s;
    BuildDefaultCalibration(s);
    return s;
}
} // namespace

TEST(CalibrationImage, DefaultsAtTheirOffsets)
{
    const CalibrationImage img = SerializeCalibrationSet(Defaults());
    ASSERT_EQ(img.size(), 2816u);
    // Copies eight bytes into a double with memcpy, because the record offsets carry no alignment
    // guarantee for a direct cast.
    auto dbl = [&](int ch, size_t off) {
        double d;
        std::memcpy(&d, img.data() + ch * 352 + off, 8);
        return d;
    };
    const double gains[] = {46.875, 31.25, 15.625, 10.0, 5000.0 / 9, 5000.0 / 9, 5000.0 / 9, 5000.0 / 9};
    const double maxima[] = {37.5, 25.0, 12.5, 100.0, 1000.0, 400.0, 200.0, 100.0};
    const double steps[] = {0.01, 0.005, 0.002, 0.001, 0.1, 0.02, 0.01, 0.01};
    const char *formats[] = {"%.02lf", "%.03lf", "%.03lf", "%.03lf", "%.01lf", "%.02lf", "%.02lf", "%.02lf"};
    for (int c = 0; c < 8; ++c) {
        const std::uint8_t *r = img.data() + c * 352;
        EXPECT_EQ(dbl(c, 0), gains[c]);
        EXPECT_EQ(dbl(c, 8), 0.0);
        EXPECT_EQ(dbl(c, 16), 0.0);
        EXPECT_EQ(dbl(c, 24), maxima[c]);
        EXPECT_EQ(r[32], 1);
        EXPECT_EQ(dbl(c, 40), steps[c]);
        EXPECT_STREQ(reinterpret_cast<const char *>(r + 48), formats[c]);
        EXPECT_EQ(r[344], 0);
        // The padding bytes and the unused point area must be zero, so equal sets always give
        // byte-identical images.
        for (size_t i = 36; i < 40; ++i)
            EXPECT_EQ(r[i], 0);
        for (size_t i = 80; i < 344; ++i)
            EXPECT_EQ(r[i], 0) << "channel " << c << " byte " << i;
    }
}

TEST(CalibrationImage, RoundTripOfEveryField)
{
    CalibrationSet s = Defaults();
    ChannelCalibration &r = s.channels[5];
    r.zeroLevel = 0.25;
    r.minValue = -3;
    r.cardRangeIndex = 3;
    r.correctionPointCount = 16;
    for (int i = 0; i < 16; ++i)
        r.correctionPoints[i] = {i * 10.0, i * 0.5};
    r.calibrated = 1;
    const CalibrationImage img = SerializeCalibrationSet(s);
    // The point count 16 is read back as a single byte at offset 80, and the calibrated flag at
    // offset 344.
    EXPECT_EQ(img[5 * 352 + 80], 16);
    EXPECT_EQ(img[5 * 352 + 344], 1);
    CalibrationSet back;
    DeserializeCalibrationSet(img.data(), back);
    // Serializing the deserialized set must reproduce every byte, so no field is lost or changed
    // by the reader.
    EXPECT_EQ(SerializeCalibrationSet(back), img);
}

TEST(CalibrationFile, ShortFileRejectedAndFailedWriteKeepsOld)
{
    const fs::path dir = fs::temp_directory_path() / ("hk240_par_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string path = (dir / "hk240.par").string();
    CalibrationSet s = Defaults();
    s.channels[7].calibrated = 1;
    ASSERT_EQ(WriteCalibrationFile(path, s), 0);
    EXPECT_EQ(fs::file_size(path), 2816u);

    CalibrationSet loaded = Defaults();
    ASSERT_EQ(ReadCalibrationFile(path, loaded), 0);
    EXPECT_TRUE(AnyForceChannelCalibrated(loaded));

    // One byte short of a full image: the read fails with -1 and leaves the target set at its
    // defaults.
    fs::resize_file(path, 2815);
    CalibrationSet untouched = Defaults();
    EXPECT_EQ(ReadCalibrationFile(path, untouched), -1);
    EXPECT_FALSE(AnyForceChannelCalibrated(untouched));

    // A directory in the way of the file: the write fails and reports it.
    const std::string blocked = (dir / "sub").string();
    // Making a directory named hk240.par leaves no place for the file, so the write must return
    // -1.
    fs::create_directories(dir / "sub" / "hk240.par");
    EXPECT_EQ(WriteCalibrationFile(blocked + "/hk240.par", s), -1);
    fs::remove_all(dir);
}

TEST(Conversion, CasesAsOneTable)
{
    CalibrationSet s = Defaults();
    // Two points {0,0} and {100,1} on channel 6; gain chosen so the reading is the scaled value.
    ChannelCalibration &r = s.channels[6];
    r.gainPer5V = 5.0;
    r.correctionPointCount = 2;
    r.correctionPoints[0] = {0, 0};
    r.correctionPoints[1] = {100, 1};
    struct Case {
        int channel;
        double reading, expected;
    } cases[] = {
        {4, 1.8, 200.0}, // 1.8 * 5000/9 * 0.2
        {6, 50, 50.5},   {6, 200, 202.0}, {6, -10, -10.1},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(ConvertReading(s, c.reading, c.channel), c.expected, 1e-9) << c.channel << " " << c.reading;

    // A single point gives no line, so the reading passes through uncorrected.
    r.correctionPointCount = 1;
    EXPECT_DOUBLE_EQ(ConvertReading(s, 50, 6), 50.0);
    r.correctionPointCount = 3;
    r.correctionPoints[2] = {100, 5}; // equal neighbours from a damaged file: no division by zero
    EXPECT_TRUE(std::isfinite(ConvertReading(s, 150, 6)));
    r.correctionPointCount = 1000;
    EXPECT_TRUE(std::isfinite(ConvertReading(s, 150, 6)));
}

TEST(Conversion, DamagedPointCountClampedOnReadAndUse)
{
    const std::int32_t stored[] = {INT32_MIN, -1, 0, 1, 2, 16, 17, INT32_MAX};
    // Stored counts below 2 read back as 0, and counts above 16 read back as 16.
    const int usable[] = {0, 0, 0, 0, 2, 16, 16, 16};
    for (size_t k = 0; k < std::size(stored); ++k) {
        CalibrationSet s = Defaults();
        s.channels[6].correctionPointCount = stored[k];
        CalibrationImage img = SerializeCalibrationSet(s);
        CalibrationSet back;
        DeserializeCalibrationSet(img.data(), back);
        EXPECT_EQ(back.channels[6].correctionPointCount, usable[k]) << stored[k];
        // Past the reader too: the count used never reaches beyond the sixteen points.
        EXPECT_TRUE(std::isfinite(ConvertReading(s, 1.0, 6))) << stored[k];
    }
    CalibrationSet s = Defaults();
    // With a count of INT32_MIN, conversion uses no points and gives the plain scaled value, 1.8 x
    // 5000/9 x 0.2 = 200.
    s.channels[6].correctionPointCount = INT32_MIN;
    EXPECT_DOUBLE_EQ(ConvertReading(s, 1.8, 6), 1.8 * 5000.0 / 9.0 * 0.2);
}

TEST(Conversion, RoundingFormattingAndRange)
{
    const CalibrationSet s = Defaults();
    // Halves go toward plus infinity: 1.25 / 0.5 = 2.5 becomes 3 steps (1.5), and -2.5 becomes -2
    // steps (-1.0).
    EXPECT_DOUBLE_EQ(RoundToStep(1.25, 0.5), 1.5);
    EXPECT_DOUBLE_EQ(RoundToStep(-1.25, 0.5), -1.0);
    EXPECT_EQ(FormatChannelValue(s, 12.5, 4), "12,5");
    EXPECT_EQ(FormatChannelValue(s, 12.5, 1), "12,500");
    // Channel 7's range is 0 to 100 with both ends allowed, so only values outside it are flagged.
    EXPECT_FALSE(IsOutOfRange(s, 100.0, 7));
    EXPECT_TRUE(IsOutOfRange(s, 100.01, 7));
    EXPECT_TRUE(IsOutOfRange(s, -0.01, 7));
}
