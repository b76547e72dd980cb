#pragma once

#include "reports/report_letterhead.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hk240 {

constexpr int MaxProfiles = 20;

// Rights words of a profile (low two bits).
enum ProfileRights : std::int32_t { RightsAdmin = 0, RightsCalibration = 1, RightsMeasurement = 2 };

// One user profile as held in memory: every byte after a text's terminator and the reserved bytes
// are zero, because the check value covers the whole 254 bytes.
struct UserProfile
{
    char name[20] = {};
    char password[10] = {};
    char fullName[40] = {};
    char description[40] = {};
    char created[12] = {};
    std::int32_t rights = 0;
    std::uint8_t reserved[128] = {};
    std::uint8_t check[2] = {};
};

// The profile's rights (ProfileRights); the bits above the low two are not the program's.
inline std::int32_t RightsOf(const UserProfile &profile)
{
    return profile.rights & 3;
}

struct ProgramConfig
{
    char ownerNameLine1[50] = {};
    char ownerNameLine2[50] = {};
    char ownerAddress[50] = {};
    char ownerPhone[50] = {};
    char ownerEmail[50] = {};
    char machineType[12] = {};
    char machineSerialNumber[12] = {};
    char machineMaker[12] = {};
    char forceSensorName[12] = {};
    char extensometerName[12] = {};
    char encoderName[12] = {};
    char logoPath[500] = {};
    std::int32_t reportParameterMask = 0;
    std::int32_t defaultXAxisQuantity = 0;
    std::int32_t defaultYAxisQuantity = 0;
    std::int32_t defaultXAxisScaleIndex = 0;
    std::int32_t defaultYAxisScaleIndex = 0;
    std::uint8_t loginRequired = 0;
    std::int32_t profileCount = 0;
    UserProfile profiles[MaxProfiles];
};

// File image layout of hk240.kfg (no header, no padding, little-endian, unaligned numbers).
namespace config_image {
constexpr size_t Size = 5967;
constexpr size_t OwnerNameLine1 = 0;
constexpr size_t OwnerNameLine2 = 50;
constexpr size_t OwnerAddress = 100;
constexpr size_t OwnerPhone = 150;
constexpr size_t OwnerEmail = 200;
constexpr size_t MachineType = 250;
constexpr size_t MachineSerialNumber = 262;
constexpr size_t MachineMaker = 274;
constexpr size_t ForceSensorName = 286;
constexpr size_t ExtensometerName = 298;
constexpr size_t EncoderName = 310;
constexpr size_t LogoPath = 322;
constexpr size_t ReportParameterMask = 822;
constexpr size_t DefaultXAxisQuantity = 826;
constexpr size_t DefaultYAxisQuantity = 830;
constexpr size_t DefaultXAxisScaleIndex = 834;
constexpr size_t DefaultYAxisScaleIndex = 838;
constexpr size_t LoginRequired = 842;
constexpr size_t ProfileCount = 843;
constexpr size_t Profiles = 847;

constexpr size_t ProfileSize = 256;
constexpr size_t ProfileName = 0;
constexpr size_t ProfilePassword = 20;
constexpr size_t ProfileFullName = 30;
constexpr size_t ProfileDescription = 70;
constexpr size_t ProfileCreated = 110;
constexpr size_t ProfileRights = 122;
constexpr size_t ProfileReserved = 126;
constexpr size_t ProfileCheck = 254;
static_assert(Profiles + MaxProfiles * ProfileSize == Size);
} // namespace config_image

using ProgramConfigImage = std::array<std::uint8_t, config_image::Size>;
using ProfileImage = std::array<std::uint8_t, config_image::ProfileSize>;

ProgramConfigImage SerializeProgramConfig(const ProgramConfig &config);
void DeserializeProgramConfig(const std::uint8_t *image, ProgramConfig &config);
ProfileImage SerializeProfile(const UserProfile &profile);
void DeserializeProfile(const std::uint8_t *image, UserProfile &profile);

// 0 on success, -1 on failure; a missing or short file leaves `target` unchanged, a longer one is read.
[[nodiscard]] int ReadProgramConfig(const std::string &path, ProgramConfig &target);
// 0 on success, -1 on failure; a failed write keeps the previous file.
[[nodiscard]] int WriteProgramConfig(const std::string &path, const ProgramConfig &source);
void BuildDefaultProgramConfig(ProgramConfig &target);

// Profile records are scrambled in the file. Scrambling stores the check value and random filler;
// de-scrambling drops the filler and turns a record whose check fails into an empty slot.
void ScrambleProfiles(ProgramConfig &image);
void ScrambleProfiles(ProgramConfig &image, std::uint32_t seed);
void DescrambleProfiles(ProgramConfig &image);
void ScrambleProfileRecord(std::uint8_t *record, std::uint32_t seed);
void DescrambleProfileRecord(std::uint8_t *record);

// Zeroes what follows each text's terminator and the reserved bytes: the form a record has after
// reading, which edits must keep.
void NormalizeProfile(UserProfile &profile);

// The configuration's part of the printed report.
ReportLetterhead LetterheadOf(const ProgramConfig &config);

// CRC-16/MODBUS; result is {low byte, high byte}.
std::array<std::uint8_t, 2> Crc16(const void *data, size_t length);

} // namespace hk240
