/*
 * Converts ProgramConfig and UserProfile to and from fixed-size byte images, using the offsets in
 * config_image and little-endian integers, and reads or writes a whole configuration image as one
 * file. A profile record can also be scrambled in a reversible way. A CRC-16 over its first 254
 * bytes goes into bytes 254 and 255, and the bytes after each text terminator plus the reserved
 * bytes are filled with pseudo-random values. Then every byte is inverted and the even positions
 * are mirrored. Descrambling undoes these steps, zeroes the filler and wipes the record when the
 * CRC doesn't match.
 */
#include "app/program_config.h"

#include "platform/byte_order.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/numbers.h"

#include <cstring>
#include <ctime>
#include <random>

namespace hk240 {

namespace ki = config_image;

namespace {

struct TextField {
    size_t offset;
    size_t size;
};
// The five text fields of a profile record, in record order.
constexpr TextField ProfileTexts[] = {
    {ki::ProfileName, 20}, {ki::ProfilePassword, 10}, {ki::ProfileFullName, 40},
    {ki::ProfileDescription, 40}, {ki::ProfileCreated, 12},
};

// Text length within a field, or the field size when it has no terminator.
size_t FieldTextLength(const std::uint8_t *field, size_t size)
{
    // "ab" followed by a zero gives 2. A field with no zero gives its size, so the fill loops that
    // start at length + 1 skip it.
    const void *zero = std::memchr(field, 0, size);
    return zero ? static_cast<size_t>(static_cast<const std::uint8_t *>(zero) - field) : size;
}

void SwapEvenPositions(std::uint8_t *r)
{
    // Swaps the pairs (0,254), (2,252) through (126,128): every even byte from 0 to 254 is
    // reversed and odd bytes stay. Doing it twice restores the record, so descrambling calls it
    // first and scrambling last.
    for (size_t i = 0; i <= 126; i += 2) {
        const std::uint8_t t = r[i];
        r[i] = r[254 - i];
        r[254 - i] = t;
    }
}

struct CrcTables {
    std::uint8_t high[256];
    std::uint8_t low[256];
};

constexpr CrcTables MakeCrcTables()
{
    CrcTables t{};
    // Each entry is byte i shifted right eight times, with 0xA001 XORed in whenever a 1 bit drops
    // out; the 16-bit result is split into low and high tables. constexpr builds the tables at
    // compile time.
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        t.low[i] = static_cast<std::uint8_t>(crc & 0xFF);
        t.high[i] = static_cast<std::uint8_t>(crc >> 8);
    }
    return t;
}
constexpr CrcTables crcTables = MakeCrcTables();

template <size_t N> void PutText(std::uint8_t *at, const char (&text)[N])
{
    // The whole N-byte array is copied, including the bytes after the terminator that the scramble
    // fill uses.
    std::memcpy(at, text, N);
}
template <size_t N> void GetRaw(const std::uint8_t *at, char (&text)[N])
{
    std::memcpy(text, at, N);
}

} // namespace

// The register starts at 0xFF 0xFF, and each byte indexes the tables with the low byte XOR data.
// The low byte comes first in the result, so zero length gives {0xFF, 0xFF}.
std::array<std::uint8_t, 2> Crc16(const void *data, size_t length)
{
    const auto *p = static_cast<const std::uint8_t *>(data);
    std::uint8_t low = 0xFF;
    std::uint8_t high = 0xFF;
    for (size_t i = 0; i < length; ++i) {
        const std::uint8_t index = low ^ p[i];
        low = high ^ crcTables.low[index];
        high = crcTables.high[index];
    }
    return {low, high};
}

ProfileImage SerializeProfile(const UserProfile &profile)
{
    // Value-initialised, so bytes that no field covers stay zero.
    ProfileImage r{};
    PutText(r.data() + ki::ProfileName, profile.name);
    PutText(r.data() + ki::ProfilePassword, profile.password);
    PutText(r.data() + ki::ProfileFullName, profile.fullName);
    PutText(r.data() + ki::ProfileDescription, profile.description);
    PutText(r.data() + ki::ProfileCreated, profile.created);
    // The rights go in as little-endian, whatever the host's byte order.
    PutLE(r.data() + ki::ProfileRights, profile.rights);
    std::memcpy(r.data() + ki::ProfileReserved, profile.reserved, sizeof profile.reserved);
    std::memcpy(r.data() + ki::ProfileCheck, profile.check, sizeof profile.check);
    return r;
}

void DeserializeProfile(const std::uint8_t *r, UserProfile &profile)
{
    GetRaw(r + ki::ProfileName, profile.name);
    GetRaw(r + ki::ProfilePassword, profile.password);
    GetRaw(r + ki::ProfileFullName, profile.fullName);
    GetRaw(r + ki::ProfileDescription, profile.description);
    GetRaw(r + ki::ProfileCreated, profile.created);
    profile.rights = GetLE<std::int32_t>(r + ki::ProfileRights);
    std::memcpy(profile.reserved, r + ki::ProfileReserved, sizeof profile.reserved);
    std::memcpy(profile.check, r + ki::ProfileCheck, sizeof profile.check);
}

ProgramConfigImage SerializeProgramConfig(const ProgramConfig &c)
{
    ProgramConfigImage image{};
    std::uint8_t *p = image.data();
    PutText(p + ki::OwnerNameLine1, c.ownerNameLine1);
    PutText(p + ki::OwnerNameLine2, c.ownerNameLine2);
    PutText(p + ki::OwnerAddress, c.ownerAddress);
    PutText(p + ki::OwnerPhone, c.ownerPhone);
    PutText(p + ki::OwnerEmail, c.ownerEmail);
    PutText(p + ki::MachineType, c.machineType);
    PutText(p + ki::MachineSerialNumber, c.machineSerialNumber);
    PutText(p + ki::MachineMaker, c.machineMaker);
    PutText(p + ki::ForceSensorName, c.forceSensorName);
    PutText(p + ki::ExtensometerName, c.extensometerName);
    PutText(p + ki::EncoderName, c.encoderName);
    PutText(p + ki::LogoPath, c.logoPath);
    PutLE(p + ki::ReportParameterMask, c.reportParameterMask);
    PutLE(p + ki::DefaultXAxisQuantity, c.defaultXAxisQuantity);
    PutLE(p + ki::DefaultYAxisQuantity, c.defaultYAxisQuantity);
    PutLE(p + ki::DefaultXAxisScaleIndex, c.defaultXAxisScaleIndex);
    PutLE(p + ki::DefaultYAxisScaleIndex, c.defaultYAxisScaleIndex);
    p[ki::LoginRequired] = c.loginRequired;
    PutLE(p + ki::ProfileCount, c.profileCount);
    // Every slot up to MaxProfiles is written, not just profileCount of them, so the image size is
    // fixed.
    for (int i = 0; i < MaxProfiles; ++i) {
        const ProfileImage r = SerializeProfile(c.profiles[i]);
        std::memcpy(p + ki::Profiles + i * ki::ProfileSize, r.data(), r.size());
    }
    return image;
}

void DeserializeProgramConfig(const std::uint8_t *p, ProgramConfig &c)
{
    GetRaw(p + ki::OwnerNameLine1, c.ownerNameLine1);
    GetRaw(p + ki::OwnerNameLine2, c.ownerNameLine2);
    GetRaw(p + ki::OwnerAddress, c.ownerAddress);
    GetRaw(p + ki::OwnerPhone, c.ownerPhone);
    GetRaw(p + ki::OwnerEmail, c.ownerEmail);
    GetRaw(p + ki::MachineType, c.machineType);
    GetRaw(p + ki::MachineSerialNumber, c.machineSerialNumber);
    GetRaw(p + ki::MachineMaker, c.machineMaker);
    GetRaw(p + ki::ForceSensorName, c.forceSensorName);
    GetRaw(p + ki::ExtensometerName, c.extensometerName);
    GetRaw(p + ki::EncoderName, c.encoderName);
    GetRaw(p + ki::LogoPath, c.logoPath);
    c.reportParameterMask = GetLE<std::int32_t>(p + ki::ReportParameterMask);
    c.defaultXAxisQuantity = GetLE<std::int32_t>(p + ki::DefaultXAxisQuantity);
    c.defaultYAxisQuantity = GetLE<std::int32_t>(p + ki::DefaultYAxisQuantity);
    c.defaultXAxisScaleIndex = GetLE<std::int32_t>(p + ki::DefaultXAxisScaleIndex);
    c.defaultYAxisScaleIndex = GetLE<std::int32_t>(p + ki::DefaultYAxisScaleIndex);
    c.loginRequired = p[ki::LoginRequired];
    c.profileCount = GetLE<std::int32_t>(p + ki::ProfileCount);
    for (int i = 0; i < MaxProfiles; ++i)
        DeserializeProfile(p + ki::Profiles + i * ki::ProfileSize, c.profiles[i]);
}

int ReadProgramConfig(const std::string &path, ProgramConfig &target)
{
    ProgramConfigImage image;
    // The target is touched only after a complete read, so on failure the caller's record keeps
    // its earlier contents.
    if (ReadExactBlock(path, image.data(), image.size()) != 0)
        return -1;
    DeserializeProgramConfig(image.data(), target);
    return 0;
}

int WriteProgramConfig(const std::string &path, const ProgramConfig &source)
{
    const ProgramConfigImage image = SerializeProgramConfig(source);
    return WriteFileAtomic(path, image.data(), image.size());
}

void BuildDefaultProgramConfig(ProgramConfig &c)
{
    // The reset comes first, so the sensor, extensometer and encoder names keep the values
    // ProgramConfig{} gives them; the other texts become a single space.
    c = ProgramConfig{};
    SetText(c.ownerNameLine1, " ");
    SetText(c.ownerNameLine2, " ");
    SetText(c.ownerAddress, " ");
    SetText(c.ownerPhone, " ");
    SetText(c.ownerEmail, " ");
    SetText(c.machineType, " ");
    SetText(c.machineSerialNumber, " ");
    SetText(c.machineMaker, " ");
    SetText(c.logoPath, " ");
    c.reportParameterMask = 62;
    c.defaultXAxisQuantity = 0;
    c.defaultYAxisQuantity = 0;
    c.defaultXAxisScaleIndex = 2;
    c.defaultYAxisScaleIndex = 2;
    c.loginRequired = 1;
    // One profile, the admin in slot 0 with admin rights and today's date.
    c.profileCount = 1;
    UserProfile &admin = c.profiles[0];
    SetText(admin.name, "admin");
    SetText(admin.description, "Profil administratora");
    SetText(admin.created, TodayText());
    admin.rights = RightsAdmin;
}

void ScrambleProfileRecord(std::uint8_t *r, std::uint32_t seed)
{
    // The check covers the record as it is now, before any fill. Descrambling zeroes the filler
    // and reserved bytes before checking, so only a record whose bytes there were already zero, as
    // NormalizeProfile leaves them, passes later.
    const auto check = Crc16(r, 254);
    r[254] = check[0];
    r[255] = check[1];
    std::minstd_rand random(seed);
    // Bits 8 to 15 of each draw become one filler byte.
    auto next = [&random] { return static_cast<std::uint8_t>(random() >> 8); };
    for (const TextField &f : ProfileTexts) {
        const size_t length = FieldTextLength(r + f.offset, f.size);
        // The fill starts after the terminator, so the terminator itself stays and marks the
        // text's end once descrambled.
        for (size_t i = length + 1; i < f.size; ++i)
            r[f.offset + i] = next();
    }
    for (size_t i = ki::ProfileReserved; i < ki::ProfileCheck; ++i)
        r[i] = next();
    // Inverting after the CRC and fill also flips the check bytes, which DescrambleProfileRecord
    // inverts back before comparing.
    for (size_t i = 0; i < ki::ProfileSize; ++i)
        r[i] = static_cast<std::uint8_t>(~r[i]);
    SwapEvenPositions(r);
}

void DescrambleProfileRecord(std::uint8_t *r)
{
    SwapEvenPositions(r);
    for (size_t i = 0; i < ki::ProfileSize; ++i)
        r[i] = static_cast<std::uint8_t>(~r[i]);
    for (const TextField &f : ProfileTexts) {
        // After the inversion is undone, the first zero found is the original terminator, since
        // the text before it has none.
        const size_t length = FieldTextLength(r + f.offset, f.size);
        for (size_t i = length + 1; i < f.size; ++i)
            r[f.offset + i] = 0;
    }
    std::memset(r + ki::ProfileReserved, 0, ki::ProfileCheck - ki::ProfileReserved);
    const auto check = Crc16(r, 254);
    if (check[0] != r[254] || check[1] != r[255])
        std::memset(r, 0, ki::ProfileSize);
}

void ScrambleProfiles(ProgramConfig &image, std::uint32_t seed)
{
    for (int i = 0; i < MaxProfiles; ++i) {
        // Each profile goes through its byte image and back, so the UserProfile arrays end up
        // holding scrambled bytes.
        ProfileImage work = SerializeProfile(image.profiles[i]);
        // Adding the slot number gives each slot its own filler stream.
        ScrambleProfileRecord(work.data(), seed + static_cast<std::uint32_t>(i));
        DeserializeProfile(work.data(), image.profiles[i]);
    }
}

void ScrambleProfiles(ProgramConfig &image)
{
    // Seeding from the time gives different filler on each call, while descrambling needs no seed.
    ScrambleProfiles(image, static_cast<std::uint32_t>(std::time(nullptr)));
}

void DescrambleProfiles(ProgramConfig &image)
{
    for (int i = 0; i < MaxProfiles; ++i) {
        ProfileImage work = SerializeProfile(image.profiles[i]);
        DescrambleProfileRecord(work.data());
        DeserializeProfile(work.data(), image.profiles[i]);
    }
}

void NormalizeProfile(UserProfile &profile)
{
    // Zeroes the same bytes that DescrambleProfileRecord zeroes, but without the check, so a
    // normalised profile that is then scrambled passes the check later.
    ProfileImage work = SerializeProfile(profile);
    for (const TextField &f : ProfileTexts) {
        const size_t length = FieldTextLength(work.data() + f.offset, f.size);
        for (size_t i = length + 1; i < f.size; ++i)
            work[f.offset + i] = 0;
    }
    std::memset(work.data() + ki::ProfileReserved, 0, ki::ProfileCheck - ki::ProfileReserved);
    DeserializeProfile(work.data(), profile);
}

ReportLetterhead LetterheadOf(const ProgramConfig &config)
{
    ReportLetterhead letterhead;
    // Both arrays must have the same N, so a size mismatch between the letterhead and the
    // configuration fails to compile.
    const auto copy = []<size_t N>(char(&target)[N], const char(&source)[N]) {
        std::memcpy(target, source, N);
    };
    copy(letterhead.ownerNameLine1, config.ownerNameLine1);
    copy(letterhead.ownerNameLine2, config.ownerNameLine2);
    copy(letterhead.ownerAddress, config.ownerAddress);
    copy(letterhead.ownerPhone, config.ownerPhone);
    copy(letterhead.ownerEmail, config.ownerEmail);
    copy(letterhead.machineType, config.machineType);
    copy(letterhead.machineSerialNumber, config.machineSerialNumber);
    copy(letterhead.machineMaker, config.machineMaker);
    copy(letterhead.extensometerName, config.extensometerName);
    copy(letterhead.encoderName, config.encoderName);
    copy(letterhead.logoPath, config.logoPath);
    letterhead.reportParameterMask = config.reportParameterMask;
    return letterhead;
}

} // namespace hk240
