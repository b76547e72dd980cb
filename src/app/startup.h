#pragma once

#include "app/program_config.h"
#include "channels/channel_calibration.h"
#include "platform/data_paths.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace hk240 {

// Who works at the workstation: the profile slot and its rights word AND 3.
struct Login
{
    std::int32_t profileIndex = 0;
    std::int32_t rights = 0;
    bool operator==(const Login &) const = default;
};

// The main menu's start-up, one step at a time so the window can warn between them.

// Reads hk240.kfg into `config` and de-scrambles its profiles; false when it could not be read, and
// `config` is then as it was. The configuration menu reads the file back this way after the
// settings were saved: a failed read keeps the live configuration, whose profiles a second
// de-scrambling would wipe.
bool ReadStartConfig(const DataPaths &paths, ProgramConfig &config);
// After a failed read: writes the default configuration (profiles scrambled) and reads it as above. A
// failed write shows in that reading; without a readable file `config` stays as it was.
bool WriteDefaultStartConfig(const DataPaths &paths, ProgramConfig &config);
// Reads hk240.par into `calibration`; false when it could not be read.
bool ReadStartCalibration(const DataPaths &paths, CalibrationSet &calibration);

// What start-up does about the login: ask for it when the configuration requires it, otherwise log
// in the first "BEZLO..." profile, otherwise nobody (slot 0, rights 0).
struct StartLogin
{
    bool ask = false;
    std::optional<Login> automatic;
};
StartLogin LoginAtStart(const ProgramConfig &config);
// The login of the first profile whose name and password (code page 1250) match exactly.
std::optional<Login> LoginWith(const ProgramConfig &config, std::string_view name, std::string_view password);

} // namespace hk240
