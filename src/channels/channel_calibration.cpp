/*
 * Holds the channel table and the calibration records of the eight channels. It lays the records
 * out as a fixed little-endian file image and back, fills defaults, and reads and writes the file.
 * It also turns raw readings into kN or mm. ReadCalibrationFile and WriteCalibrationFile go
 * through the image functions, and ConvertReading, FormatChannelValue and IsOutOfRange read the
 * same set afterwards, so a record's values take effect as soon as it is loaded or edited.
 */
#include "channels/channel_calibration.h"

#include "platform/byte_order.h"
#include "platform/file_io.h"
#include "platform/numbers.h"

#include <cmath>
#include <cstring>

namespace hk240 {

namespace ci = calibration_image;

const ChannelInfo &ChannelTable(int channel)
{
    static const ChannelInfo table[ChannelCount] = {
        {"ekstensometr 37,5 mm", "mm", 37.5, "37,5 mm", "0,01 mm"},
        {"ekstensometr 25,0 mm", "mm", 25.0, "25,0 mm", "0,005 mm"},
        {"ekstensometr 12,5 mm", "mm", 12.5, "12,5 mm", "0,002 mm"},
        {"enkoder", "mm", 100.0, "100 mm", "0,001 mm"},
        {"zakres 1000 kN", "kN", 1000.0, "1000 kN", "0,1 kN"},
        {"zakres 400 kN", "kN", 400.0, "400 kN", "0,02 kN"},
        {"zakres 200 kN", "kN", 200.0, "200 kN", "0,01 kN"},
        {"zakres 100 kN", "kN", 100.0, "100 kN", "0,01 kN"},
    };
    // An invalid channel gets this empty entry, with a nominal of 0, instead of an index past the
    // table.
    static const ChannelInfo none{"", "", 0.0, "", ""};
    return IsValidChannel(channel) ? table[channel] : none;
}

bool WithinElongationTareLimit(double reading, double range)
{
    // The negated test also refuses NaN, which fails every comparison. Example: a range of 37.5
    // allows readings from -3.75 to 3.75, while 3.8 gives a share above 0.1 and is refused.
    if (!(range > 0) || !std::isfinite(range))
        return false;
    const double share = reading / range;
    return -ElongationTareLimit <= share && share <= ElongationTareLimit;
}

std::string RangeChoicesText(int first, int last)
{
    std::string text;
    // For first 4 and last 5 the text is "4 = 1000 kN, 5 = 400 kN"; a channel outside the table
    // adds an empty label.
    for (int c = first; c <= last; ++c) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(c) + " = " + ChannelTable(c).rangeLabel;
    }
    return text;
}

CalibrationImage SerializeCalibrationSet(const CalibrationSet &set)
{
    // Starts zeroed, so bytes that no field writes stay 0 in the file.
    CalibrationImage image{};
    for (int c = 0; c < ChannelCount; ++c) {
        const ChannelCalibration &r = set.channels[c];
        std::uint8_t *p = image.data() + c * ci::RecordSize;
        PutLE(p + ci::GainPer5V, r.gainPer5V);
        PutLE(p + ci::ZeroLevel, r.zeroLevel);
        PutLE(p + ci::MinValue, r.minValue);
        PutLE(p + ci::MaxValue, r.maxValue);
        PutLE(p + ci::CardRangeIndex, r.cardRangeIndex);
        PutLE(p + ci::Resolution, r.resolution);
        std::memcpy(p + ci::DisplayFormat, r.displayFormat, ci::DisplayFormatSize);
        PutLE(p + ci::CorrectionPointCount, r.correctionPointCount);
        // Each point takes 16 bytes, its value then its correction, and the 16 points end at
        // offset 344, where the calibrated flag lies.
        for (int i = 0; i < MaxCorrectionPoints; ++i) {
            PutLE(p + ci::CorrectionPoints + 16 * i, r.correctionPoints[i].value);
            PutLE(p + ci::CorrectionPoints + 16 * i + 8, r.correctionPoints[i].correction);
        }
        p[ci::Calibrated] = r.calibrated;
    }
    return image;
}

// `image` must hold at least SetSize bytes; its length is not checked here.
void DeserializeCalibrationSet(const std::uint8_t *image, CalibrationSet &set)
{
    for (int c = 0; c < ChannelCount; ++c) {
        ChannelCalibration &r = set.channels[c];
        const std::uint8_t *p = image + c * ci::RecordSize;
        r.gainPer5V = GetLE<double>(p + ci::GainPer5V);
        r.zeroLevel = GetLE<double>(p + ci::ZeroLevel);
        r.minValue = GetLE<double>(p + ci::MinValue);
        r.maxValue = GetLE<double>(p + ci::MaxValue);
        r.cardRangeIndex = GetLE<std::int32_t>(p + ci::CardRangeIndex);
        r.resolution = GetLE<double>(p + ci::Resolution);
        std::memcpy(r.displayFormat, p + ci::DisplayFormat, ci::DisplayFormatSize);
        // The last byte stays a terminator whatever the file held.
        r.displayFormat[ci::DisplayFormatSize - 1] = 0;
        // A stored count of 1 or less comes back as 0 and one above 16 as 16, so ConvertReading
        // never indexes past the array.
        r.correctionPointCount =
            UsableCorrectionPointCount(GetLE<std::int32_t>(p + ci::CorrectionPointCount));
        for (int i = 0; i < MaxCorrectionPoints; ++i) {
            r.correctionPoints[i].value = GetLE<double>(p + ci::CorrectionPoints + 16 * i);
            r.correctionPoints[i].correction = GetLE<double>(p + ci::CorrectionPoints + 16 * i + 8);
        }
        r.calibrated = p[ci::Calibrated];
    }
}

void BuildDefaultCalibration(CalibrationSet &set)
{
    struct Default
    {
        double gain, resolution;
        const char *format;
    };
    static const Default defaults[ChannelCount] = {
        {46.875, 0.01, "%.02lf"},       {31.25, 0.005, "%.03lf"},       {15.625, 0.002, "%.03lf"},
        {10.0, 0.001, "%.03lf"},        {5000.0 / 9.0, 0.1, "%.01lf"},  {5000.0 / 9.0, 0.02, "%.02lf"},
        {5000.0 / 9.0, 0.01, "%.02lf"}, {5000.0 / 9.0, 0.01, "%.02lf"},
    };
    for (int c = 0; c < ChannelCount; ++c) {
        ChannelCalibration &r = set.channels[c];
        // The reset also clears the zero level, minimum, points and calibrated flag, so every
        // channel starts uncalibrated with a range of 0 to its nominal.
        r = ChannelCalibration{};
        r.gainPer5V = defaults[c].gain;
        r.maxValue = ChannelTable(c).nominal;
        r.resolution = defaults[c].resolution;
        r.cardRangeIndex = 1;
        SetText(r.displayFormat, defaults[c].format);
    }
}

int ReadCalibrationFile(const std::string &path, CalibrationSet &set)
{
    CalibrationImage image;
    // The file is read into a local image first, so a failed read never touches `set`.
    if (ReadExactBlock(path, image.data(), image.size()) != 0)
        return -1;
    DeserializeCalibrationSet(image.data(), set);
    return 0;
}

int WriteCalibrationFile(const std::string &path, const CalibrationSet &set)
{
    const CalibrationImage image = SerializeCalibrationSet(set);
    return WriteFileAtomic(path, image.data(), image.size());
}

double ConvertReading(const CalibrationSet &set, double reading, int channel)
{
    if (!IsValidChannel(channel))
        return 0.0;
    const ChannelCalibration &r = set.channels[channel];
    // The gain is scaled by 0.2 before the zero level is subtracted. Example: a reading of 2 with
    // gain 46.875 and zero level 0 gives 2 * 46.875 * 0.2 = 18.75.
    const double v = reading * r.gainPer5V * 0.2 - r.zeroLevel;
    // Clamped again here: the record may have been filled by other code than the file reader.
    const int n = UsableCorrectionPointCount(r.correctionPointCount);
    if (n == 0)
        return v;
    const CorrectionPoint *p = r.correctionPoints;
    // The first segment also takes values below the first point and the last segment values above
    // the last, so both ends extrapolate. Example with points (0, 0.1), (10, 0.3), (20, 0.5): v =
    // 5 gives 5 + 0.1 + 0.2 * 5 / 10 = 5.2, and v = 25 falls to the last segment, giving 25 + 0.3
    // + 0.2 * 15 / 10 = 25.6. If no segment matches, v is returned uncorrected.
    for (int i = 0; i < n - 1; ++i) {
        if ((i == 0 || v >= p[i].value) && (v <= p[i + 1].value || i == n - 2)) {
            const double width = p[i + 1].value - p[i].value;
            // Equal neighbours cannot come from the dialog; a damaged file gets the left correction.
            if (width == 0.0)
                return v + p[i].correction;
            return v + p[i].correction + (p[i + 1].correction - p[i].correction) * (v - p[i].value) / width;
        }
    }
    return v;
}

double RoundToStep(double value, double step)
{
    return RoundHalfUp(value, step);
}

std::string FormatChannelValue(const CalibrationSet &set, double value, int channel)
{
    if (!IsValidChannel(channel))
        return {};
    return FormatNumber(set.channels[channel].displayFormat, value);
}

bool IsOutOfRange(const CalibrationSet &set, double value, int channel)
{
    // An invalid channel counts as out of range; the limits themselves count as in range.
    if (!IsValidChannel(channel))
        return true;
    const ChannelCalibration &r = set.channels[channel];
    return value < r.minValue || value > r.maxValue;
}

bool AnyForceChannelCalibrated(const CalibrationSet &set)
{
    // Only channels 4 to 7, the force ranges, are checked.
    for (int c = 4; c <= 7; ++c)
        if (set.channels[c].calibrated)
            return true;
    return false;
}

} // namespace hk240
