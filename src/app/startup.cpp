/*
 * Wraps the configuration and calibration reads and the login decision used at start-up. Profiles
 * are de-scrambled only after a successful read. The default configuration is scrambled before it
 * is written, so it goes back through the same read path as any saved file.
 */
#include "app/startup.h"

#include "app/user_profiles.h"

namespace hk240 {

bool ReadStartConfig(const DataPaths &paths, ProgramConfig &config)
{
    if (ReadProgramConfig(paths.Config(), config) != 0)
        return false;
    DescrambleProfiles(config);
    return true;
}

bool WriteDefaultStartConfig(const DataPaths &paths, ProgramConfig &config)
{
    ProgramConfig defaults;
    BuildDefaultProgramConfig(defaults);
    // Without scrambling here, the de-scrambling in ReadStartConfig would turn the default
    // profiles into garbage.
    ScrambleProfiles(defaults);
    static_cast<void>(WriteProgramConfig(paths.Config(), defaults));
    return ReadStartConfig(paths, config);
}

bool ReadStartCalibration(const DataPaths &paths, CalibrationSet &calibration)
{
    return ReadCalibrationFile(paths.Calibration(), calibration) == 0;
}

namespace {

Login LoginOf(const ProgramConfig &config, int slot)
{
    return {slot, RightsOf(config.profiles[slot])};
}

} // namespace

StartLogin LoginAtStart(const ProgramConfig &config)
{
    // Only the value 1 asks; any other value falls through to the automatic search.
    if (config.loginRequired == 1)
        return {true, std::nullopt};
    if (config.profileCount > 0) {
        const int slot = FindAutoLoginProfile(config);
        if (slot >= 0)
            return {false, LoginOf(config, slot)};
    }
    // The default StartLogin neither asks nor carries a login.
    return {};
}

std::optional<Login> LoginWith(const ProgramConfig &config, std::string_view name, std::string_view password)
{
    const int slot = FindLoginProfile(config, name, password);
    if (slot < 0)
        return std::nullopt;
    return LoginOf(config, slot);
}

} // namespace hk240
