#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hk240 {

// Channels 0 to 2 are the extensometers 37,5, 25,0 and 12,5 mm, 3 the encoder, 4 to 7 the force
// ranges 1000, 400, 200 and 100 kN. Series files store the force channel as its range index.
constexpr int ChannelCount = 8;
constexpr int EncoderChannel = 3;
constexpr int FirstForceChannel = 4;
constexpr int LastForceChannel = 7;
constexpr int ForceRangeCount = LastForceChannel - FirstForceChannel + 1;
constexpr int Force200kNChannel = 6;
constexpr int MaxCorrectionPoints = 16;

inline bool IsForceChannel(int channel)
{
    return channel >= FirstForceChannel && channel <= LastForceChannel;
}
inline bool IsElongationChannel(int channel)
{
    return channel >= 0 && channel <= EncoderChannel;
}
inline bool IsValidChannel(int channel)
{
    return channel >= 0 && channel < ChannelCount;
}
// Force range index 0 to 3 of a force channel, and back.
constexpr int ForceRangeIndex(int forceChannel)
{
    return forceChannel - FirstForceChannel;
}
constexpr int ForceChannelOfRange(int rangeIndex)
{
    return rangeIndex + FirstForceChannel;
}

struct ChannelInfo
{
    const char *caption;    // UTF-8: "ekstensometr 37,5 mm", "zakres 1000 kN", ...
    const char *unit;       // "mm" or "kN"
    double nominal;         // full scale the channel is built for, in its unit
    const char *rangeLabel; // the range as lists and reports show it: "37,5 mm", "1000 kN", ...
    const char *stepLabel;  // the elementary step reports name: "0,01 mm", "0,1 kN", ...
};
const ChannelInfo &ChannelTable(int channel);

// An elongation tare may move the zero by at most this share of the sensor's range.
constexpr double ElongationTareLimit = 0.1;
constexpr const char *ElongationTareRefusedText = "Wydłużenie poza dopuszczalnym zakresem (±10% zakresu)!";
// True when the untared `reading` lies within ±ElongationTareLimit of `range`; never for a range that
// is not a finite positive number (only a damaged calibration file gives one).
bool WithinElongationTareLimit(double reading, double range);

// "4 = 1000 kN, 5 = 400 kN, ..." for channels first to last, as command-line help lists them.
std::string RangeChoicesText(int first, int last);

// Correction points in use for a stored count: none, or 2 to 16 (a damaged file may hold any number).
constexpr int UsableCorrectionPointCount(std::int32_t count)
{
    if (count < 2)
        return 0;
    return count > MaxCorrectionPoints ? MaxCorrectionPoints : static_cast<int>(count);
}

struct CorrectionPoint
{
    double value = 0;
    double correction = 0;
};

struct ChannelCalibration
{
    double gainPer5V = 0;
    double zeroLevel = 0;
    double minValue = 0;
    double maxValue = 0;
    std::int32_t cardRangeIndex = 0;
    double resolution = 0;
    char displayFormat[32] = {};
    std::int32_t correctionPointCount = 0;
    CorrectionPoint correctionPoints[MaxCorrectionPoints] = {};
    std::uint8_t calibrated = 0;
};

struct CalibrationSet
{
    ChannelCalibration channels[ChannelCount];
};

// File image layout of one channel record.
namespace calibration_image {
constexpr size_t RecordSize = 352;
constexpr size_t SetSize = RecordSize * ChannelCount; // 2816
constexpr size_t GainPer5V = 0;
constexpr size_t ZeroLevel = 8;
constexpr size_t MinValue = 16;
constexpr size_t MaxValue = 24;
constexpr size_t CardRangeIndex = 32;
constexpr size_t Resolution = 40;
constexpr size_t DisplayFormat = 48;
constexpr size_t DisplayFormatSize = 32;
constexpr size_t CorrectionPointCount = 80;
constexpr size_t CorrectionPoints = 88;
constexpr size_t Calibrated = 344;
} // namespace calibration_image

using CalibrationImage = std::array<std::uint8_t, calibration_image::SetSize>;
CalibrationImage SerializeCalibrationSet(const CalibrationSet &set);
void DeserializeCalibrationSet(const std::uint8_t *image, CalibrationSet &set);

void BuildDefaultCalibration(CalibrationSet &set);
// 0 on success, -1 on failure; a missing or short file leaves `set` unchanged.
[[nodiscard]] int ReadCalibrationFile(const std::string &path, CalibrationSet &set);
// 0 on success, -1 on failure; a failed write keeps the previous file.
[[nodiscard]] int WriteCalibrationFile(const std::string &path, const CalibrationSet &set);

// Raw reading (volts, or encoder counts scaled alike) to kN or mm with the channel's record.
double ConvertReading(const CalibrationSet &set, double reading, int channel);
// floor(value / step + 0.5) * step.
double RoundToStep(double value, double step);
// The channel's display format with a decimal comma.
std::string FormatChannelValue(const CalibrationSet &set, double value, int channel);
bool IsOutOfRange(const CalibrationSet &set, double value, int channel);
bool AnyForceChannelCalibrated(const CalibrationSet &set);

} // namespace hk240
