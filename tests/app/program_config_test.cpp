/*
 * Tests the configuration file, a fixed 5967-byte image serialized from ProgramConfig: header
 * fields sit at fixed offsets below 847, and 256-byte profile records follow from 847. Profiles
 * are scrambled before writing and descrambled after reading. Each record carries a two-byte check
 * at record bytes 254 and 255, computed by Crc16 over the first 254 bytes. The ConfigFile fixture
 * gives each test its own temporary directory, so the file tests write, truncate and corrupt a
 * real file.
 */
#include "app/program_config.h"

#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/process_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
using namespace hk240;

namespace {

// Reads the NUL-terminated text that starts at a byte of the image, so the field must end inside
// the image.
std::string Text(const std::uint8_t *at) { return reinterpret_cast<const char *>(at); }

// Where byte i of a record lands in the file: even positions up to 254 trade places.
size_t FilePosition(size_t i) { return (i % 2 == 0 && i <= 254) ? 254 - i : i; }

// Every text is shorter than its slot, so each has a terminator followed by filler bytes that the
// scrambling tests can flip.
UserProfile SampleProfile()
{
    UserProfile p;
    SetText(p.name, "kowalski");
    SetText(p.password, "tajne1");
    SetText(p.fullName, "Jan Kowalski z laboratorium nr 2");
    SetText(p.description, "Badania");
    SetText(p.created, "2024-03-15");
    p.rights = RightsMeasurement;
    return p;
}

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed and the test name keep runs apart; removing the directory first clears anything
        // left by an interrupted run.
        dir = fs::temp_directory_path() /
              ("hk240_cfg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "hk240.kfg").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void WriteBytes(const std::vector<std::uint8_t> &bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the next read.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    }
    std::vector<std::uint8_t> ReadBytes()
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
    std::string path;
};

} // namespace

TEST(ProgramConfigImage, DefaultImageBytes)
{
    ProgramConfig c;
    BuildDefaultProgramConfig(c);
    const ProgramConfigImage img = SerializeProgramConfig(c);
    // 847 header bytes plus 20 records of 256 bytes give 5967.
    ASSERT_EQ(img.size(), 5967u);

    std::vector<std::uint8_t> expected(5967, 0);
    // The default image is zero except for these single spaces, a few header numbers and an
    // unscrambled profile in slot 0.
    for (size_t at : {0, 50, 100, 150, 200, 250, 262, 274, 322})
        expected[at] = ' ';
    expected[822] = 62;
    expected[834] = 2;
    expected[838] = 2;
    expected[842] = 1;
    expected[843] = 1;
    std::memcpy(&expected[847], "admin", 5);
    std::memcpy(&expected[847 + 70], "Profil administratora", 21);
    const std::string today = TodayText();
    ASSERT_EQ(today.size(), 10u);
    // The created field holds the current day, so this part of the expected image is built at run
    // time.
    std::memcpy(&expected[847 + 110], today.data(), 10);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(img[i], expected[i]) << "byte " << i;
}

TEST(ProgramConfigImage, EveryFieldAtItsOffset)
{
    ProgramConfig c;
    SetText(c.ownerNameLine1, "L1");
    SetText(c.ownerNameLine2, "L2");
    SetText(c.ownerAddress, "Adr");
    SetText(c.ownerPhone, "Tel");
    SetText(c.ownerEmail, "Mail");
    SetText(c.machineType, "Typ");
    SetText(c.machineSerialNumber, "Nr");
    SetText(c.machineMaker, "Wyt");
    SetText(c.forceSensorName, "Sila");
    SetText(c.extensometerName, "Ext");
    SetText(c.encoderName, "Enk");
    SetText(c.logoPath, "/logo.bmp");
    // Each integer has four distinct bytes, so the checks below catch both a wrong offset and a
    // wrong byte order. For example, 0x01020304 must appear as 4, 3, 2, 1 at 822.
    c.reportParameterMask = 0x01020304;
    c.defaultXAxisQuantity = 0x05060708;
    c.defaultYAxisQuantity = 0x090A0B0C;
    c.defaultXAxisScaleIndex = 0x0D0E0F10;
    c.defaultYAxisScaleIndex = 0x11121314;
    c.loginRequired = 7;
    c.profileCount = 0x15161718;
    // The last slot starts at 847 + 19 * 256 = 5711, so any error in the record stride shows up
    // here. Its reserved bytes run from 5837 to 5964, and the check takes the final two bytes of
    // the image.
    UserProfile &p = c.profiles[19];
    SetText(p.name, "N");
    SetText(p.password, "P");
    SetText(p.fullName, "F");
    SetText(p.description, "D");
    SetText(p.created, "C");
    p.rights = 0x191A1B1C;
    p.reserved[0] = 0xAA;
    p.reserved[127] = 0xBB;
    p.check[0] = 0xCC;
    p.check[1] = 0xDD;

    const ProgramConfigImage img = SerializeProgramConfig(c);
    const std::pair<size_t, const char *> texts[] = {
        {0, "L1"},    {50, "L2"},    {100, "Adr"},  {150, "Tel"},  {200, "Mail"},         {250, "Typ"},
        {262, "Nr"},  {274, "Wyt"},  {286, "Sila"}, {298, "Ext"},  {310, "Enk"},          {322, "/logo.bmp"},
        {5711, "N"},  {5731, "P"},   {5741, "F"},   {5781, "D"},   {5821, "C"},
    };
    for (const auto &[at, text] : texts)
        EXPECT_EQ(Text(img.data() + at), text) << "offset " << at;
    const std::pair<size_t, std::vector<std::uint8_t>> numbers[] = {
        {822, {4, 3, 2, 1}},       {826, {8, 7, 6, 5}},  {830, {0xC, 0xB, 0xA, 9}}, {834, {0x10, 0xF, 0xE, 0xD}},
        {838, {0x14, 0x13, 0x12, 0x11}}, {842, {7}},     {843, {0x18, 0x17, 0x16, 0x15}},
        {5833, {0x1C, 0x1B, 0x1A, 0x19}}, {5837, {0xAA}}, {5964, {0xBB}},          {5965, {0xCC, 0xDD}},
    };
    for (const auto &[at, bytes] : numbers)
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(img[at + i], bytes[i]) << "offset " << at + i;

    // Deserializing and serializing again must give the same bytes, which covers any field not
    // checked by value above.
    ProgramConfig back;
    DeserializeProgramConfig(img.data(), back);
    EXPECT_EQ(SerializeProgramConfig(back), img);
}

TEST(Crc16, KnownValues)
{
    // The two result bytes are kept in the order shown, and the scrambling tests copy them as they
    // are into record bytes 254 and 255.
    EXPECT_EQ(Crc16("123456789", 9), (std::array<std::uint8_t, 2>{0x37, 0x4B}));
    EXPECT_EQ(Crc16("", 0), (std::array<std::uint8_t, 2>{0xFF, 0xFF}));
    EXPECT_EQ(Crc16("\x01\x03\x00\x00\x00\x0A", 6), (std::array<std::uint8_t, 2>{0xC5, 0xCD}));
}

TEST(ProfileScrambling, RoundTripWhateverTheFiller)
{
    UserProfile full = SampleProfile();
    SetText(full.name, "abcdefghijklmnopqrs"); // 19 characters: no filler in the name
    SetText(full.password, "123456789");
    UserProfile empty;
    for (const UserProfile &original : {SampleProfile(), full, empty}) {
        ProfileImage expected = SerializeProfile(original);
        // Descrambling must give back the plain serialization with its check filled in, not just
        // the texts.
        const auto check = Crc16(expected.data(), 254);
        expected[254] = check[0];
        expected[255] = check[1];
        std::vector<ProfileImage> scrambled;
        // The filler after each terminator depends on the seed. The extreme seeds show that the
        // round trip holds whatever the filler is.
        for (std::uint32_t seed : {1u, 2u, 12345u, 0xFFFFFFFFu}) {
            ProfileImage r = SerializeProfile(original);
            ScrambleProfileRecord(r.data(), seed);
            scrambled.push_back(r);
            DescrambleProfileRecord(r.data());
            EXPECT_EQ(r, expected) << "seed " << seed;
        }
        // The filler is really random, so the file bytes differ between seeds.
        EXPECT_NE(scrambled[0], scrambled[1]);
    }
}

TEST(ProfileScrambling, FlippedByteEmptiesTheSlotUnlessItIsFiller)
{
    const UserProfile original = SampleProfile(); // name 8, password 6, full name 32, description 7
    struct Case {
        size_t recordByte;
        bool significant;
    };
    // Significant bytes are text up to and including its terminator, the rights and the check. A
    // flip in one of them empties the whole slot, while a flip in filler or reserved bytes leaves
    // the profile intact. With an 8-character name, byte 8 is the terminator and byte 9 is already
    // filler.
    const Case cases[] = {
        {0, true},    {3, true},    {8, true},  // name text and its terminator
        {9, false},   {19, false},              // name filler
        {22, true},   {27, false},              // password text, filler
        {54, true},   {62, true},   {66, false}, // full name text, terminator, filler
        {72, true},   {100, false},              // description
        {115, true},  {121, false},              // created
        {122, true},  {125, true},               // rights
        {126, false}, {200, false}, {253, false}, // reserved
        {254, true},  {255, true},               // check
    };
    for (const Case &k : cases) {
        ProgramConfig c;
        c.profileCount = 1;
        c.profiles[0] = original;
        ScrambleProfiles(c, 99);
        ProgramConfigImage img = SerializeProgramConfig(c);
        // Even record bytes up to 254 are swapped in the file: record byte 0 is at file offset 847
        // + 254, byte 8 at 847 + 246, and odd byte 9 stays at 847 + 9. XOR with 0x5A always
        // changes the byte.
        img[847 + FilePosition(k.recordByte)] ^= 0x5A;
        ProgramConfig read;
        DeserializeProgramConfig(img.data(), read);
        DescrambleProfiles(read);
        if (k.significant) {
            EXPECT_EQ(SerializeProfile(read.profiles[0]), ProfileImage{}) << "byte " << k.recordByte;
        } else {
            EXPECT_EQ(std::string(read.profiles[0].fullName), original.fullName) << "byte " << k.recordByte;
            EXPECT_EQ(std::string(read.profiles[0].password), original.password) << "byte " << k.recordByte;
        }
        // A damaged slot is emptied, but the profile count is not lowered.
        EXPECT_EQ(read.profileCount, 1);
    }
}

TEST_F(ConfigFile, DefaultsSurviveTheFile)
{
    ProgramConfig defaults;
    BuildDefaultProgramConfig(defaults);
    ProgramConfig write = defaults;
    ScrambleProfiles(write);
    ASSERT_EQ(WriteProgramConfig(path, write), 0);
    const std::vector<std::uint8_t> bytes = ReadBytes();
    ASSERT_EQ(bytes.size(), 5967u);
    // The name is not in the clear in the file.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("admin"), std::end("admin") - 1), bytes.end());

    ProgramConfig live;
    ASSERT_EQ(ReadProgramConfig(path, live), 0);
    DescrambleProfiles(live);
    EXPECT_STREQ(live.profiles[0].name, "admin");
    EXPECT_STREQ(live.profiles[0].description, "Profil administratora");
    const ProgramConfigImage a = SerializeProgramConfig(live);
    const ProgramConfigImage b = SerializeProgramConfig(defaults);
    // Identical apart from the check values the reading leaves in place.
    for (size_t i = 0; i < a.size(); ++i) {
        // For i at or above 847, a value of (i - 847) % 256 that is 254 or more marks a record's
        // check bytes, such as 1101 and 1102 for slot 0. These bytes stay zero in the defaults but
        // are filled after reading.
        if (i < 847 || (i - 847) % 256 < 254) {
            EXPECT_EQ(a[i], b[i]) << "byte " << i;
        }
    }
}

TEST_F(ConfigFile, ShortFileRejectedLongerFileRead)
{
    ProgramConfig marker;
    SetText(marker.ownerNameLine1, "unchanged");
    // One byte short of the image: reading must fail with -1 and leave the configuration
    // untouched, as it does for a missing file.
    std::vector<std::uint8_t> bytes(5966, 0);
    bytes[0] = 'X';
    WriteBytes(bytes);
    ProgramConfig c = marker;
    EXPECT_EQ(ReadProgramConfig(path, c), -1);
    EXPECT_STREQ(c.ownerNameLine1, "unchanged");

    fs::remove(path);
    EXPECT_EQ(ReadProgramConfig(path, c), -1);
    EXPECT_STREQ(c.ownerNameLine1, "unchanged");

    // The first 5966 bytes are kept and two 0xEE bytes are appended, so the file is one byte
    // longer than the image. Reading it takes the first 5967 bytes, and the zero after 'X' gives
    // the text "X".
    bytes.resize(5968, 0xEE);
    WriteBytes(bytes);
    EXPECT_EQ(ReadProgramConfig(path, c), 0);
    EXPECT_STREQ(c.ownerNameLine1, "X");
}

TEST_F(ConfigFile, WriteCreatesDirectoriesAndFailureKeepsOldFile)
{
    ProgramConfig c;
    BuildDefaultProgramConfig(c);
    const std::string nested = (dir / "a" / "b" / "hk240.kfg").string();
    // The a/b directories do not exist yet, so the write has to create them.
    ASSERT_EQ(WriteProgramConfig(nested, c), 0);
    EXPECT_EQ(fs::file_size(nested), 5967u);

    ASSERT_EQ(WriteProgramConfig(path, c), 0);
    const std::vector<std::uint8_t> before = ReadBytes();
    // A file-size limit below the image makes the write fail half-way.
    struct rlimit saved {};
    // A write beyond RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process, so the
    // process settings are applied before the limit is lowered.
    ApplyProcessSettings(); // as each program does in its main
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // 4096 is below 5967, so the image cannot be written in full.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ProgramConfig other = c;
    SetText(other.ownerNameLine1, "nowy");
    // The limit is put back right after the write, before any expectation can be checked.
    const int result = WriteProgramConfig(path, other);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes(), before);
    // Only hk240.kfg and the "a" directory from the nested write may remain, which makes two
    // entries.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "temporary left behind";
}
