/*
 * Checks the start-up steps against a scratch working directory: reading the configuration,
 * writing a default one, reading the calibration and choosing who logs in. Each test gets its own
 * directory, named from the process id and the test name, and DataPaths points there. A failed
 * ReadStartConfig leaves the live configuration untouched. WriteDefaultStartConfig then writes the
 * file and fills the live configuration, so profiles are readable in memory but scrambled on disk.
 * LoginAtStart either asks, picks an automatic login, or does neither.
 */
#include "app/startup.h"

#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;

namespace {

class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("hk240_startup_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The working directory is given with a trailing slash.
        paths.workingDirectory = dir.string() + "/";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    DataPaths paths;
};

// Builds a profile with a fixed creation date. WithProfiles below places profiles in slots in list
// order and sets the count to match.
UserProfile Profile(const char *name, const char *password, std::int32_t rights)
{
    UserProfile p;
    SetText(p.name, name);
    SetText(p.password, password);
    SetText(p.created, "2024-01-01");
    p.rights = rights;
    return p;
}

ProgramConfig WithProfiles(std::initializer_list<UserProfile> profiles, std::uint8_t loginRequired)
{
    ProgramConfig c;
    for (const UserProfile &p : profiles)
        c.profiles[c.profileCount++] = p;
    c.loginRequired = loginRequired;
    return c;
}

TEST_F(Startup, AMissingConfigurationIsWrittenWithTheDefaultsAndReadDescrambled)
{
    ProgramConfig live;
    SetText(live.machineType, "kept");
    EXPECT_FALSE(ReadStartConfig(paths, live));
    EXPECT_EQ(GetText(live.machineType), "kept");

    ASSERT_TRUE(WriteDefaultStartConfig(paths, live));
    EXPECT_TRUE(fs::exists(paths.Config()));
    ASSERT_EQ(live.profileCount, 1);
    EXPECT_EQ(GetText(live.profiles[0].name), "admin"); // readable: the file holds it scrambled
    std::ifstream file(paths.Config(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // The text of the default profile must not occur verbatim anywhere in the file's bytes.
    EXPECT_EQ(bytes.find("Profil administratora"), std::string::npos);

    // A fresh configuration read from that file gets the readable name, so reading descrambles.
    ProgramConfig again;
    ASSERT_TRUE(ReadStartConfig(paths, again));
    EXPECT_EQ(GetText(again.profiles[0].name), "admin");
}

TEST_F(Startup, WithoutAWritableConfigurationTheLiveOneStays)
{
    // A directory standing where the configuration file goes makes both reading and writing fail.
    // The live configuration therefore keeps its values and gains no profile.
    fs::create_directories(fs::path(paths.Config()) / "inside");
    ProgramConfig live;
    SetText(live.machineType, "kept");
    EXPECT_FALSE(ReadStartConfig(paths, live));
    EXPECT_FALSE(WriteDefaultStartConfig(paths, live));
    EXPECT_EQ(GetText(live.machineType), "kept");
    EXPECT_EQ(live.profileCount, 0);
}

TEST_F(Startup, AMissingCalibrationIsReported)
{
    CalibrationSet calibration;
    EXPECT_FALSE(ReadStartCalibration(paths, calibration));
}

TEST(StartupLogin, TheConfigurationDecidesWhoIsLoggedIn)
{
    // A required login wins even over a name carrying the automatic prefix. Otherwise the first
    // profile whose name starts with BEZLO logs in automatically. In a Login the slot comes first;
    // here rights 6 yields 2 as the second member.
    struct Case
    {
        const char *what;
        ProgramConfig config;
        bool ask;
        std::optional<Login> automatic;
    } cases[] = {
        {"login required", WithProfiles({Profile("BEZLOGIN", "", 1)}, 1), true, std::nullopt},
        {"first BEZLO profile", WithProfiles({Profile("admin", "", 0), Profile("BEZLOG", "", 6)}, 0), false,
         Login{1, 2}},
        {"no BEZLO profile", WithProfiles({Profile("admin", "", 0), Profile("jan", "", 2)}, 0), false,
         std::nullopt},
        {"no profiles", WithProfiles({}, 0), false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const StartLogin start = LoginAtStart(c.config);
        EXPECT_EQ(start.ask, c.ask);
        EXPECT_EQ(start.automatic, c.automatic);
    }
}

TEST(StartupLogin, NameAndPasswordMustMatchExactly)
{
    const ProgramConfig c = WithProfiles({Profile("admin", "", 0), Profile("jan", "Sekret", 7)}, 1);
    // Rights 7 yields 3 as the second member and rights 0 yields 0. A case difference in the name
    // or password gives no login.
    EXPECT_EQ(LoginWith(c, "jan", "Sekret"), (Login{1, 3}));
    EXPECT_EQ(LoginWith(c, "admin", ""), (Login{0, 0}));
    EXPECT_EQ(LoginWith(c, "jan", "sekret"), std::nullopt);
    EXPECT_EQ(LoginWith(c, "Admin", ""), std::nullopt);
}

} // namespace
