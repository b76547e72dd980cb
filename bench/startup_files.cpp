// Writes the files a configured workstation starts with (default configuration and calibration) into
// a directory, for startup_window --files: a start without them opens a warning first.
// Usage: startup_files DIR

#include "app/program_config.h"
#include "channels/channel_calibration.h"
#include "platform/data_paths.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_files DIR\n");
        return 2;
    }
    const hk240::DataPaths paths{std::string(argv[1]) + "/"};
    hk240::ProgramConfig config;
    hk240::BuildDefaultProgramConfig(config);
    hk240::ScrambleProfiles(config);
    hk240::CalibrationSet calibration;
    hk240::BuildDefaultCalibration(calibration);
    if (hk240::WriteProgramConfig(paths.Config(), config) != 0 ||
        hk240::WriteCalibrationFile(paths.Calibration(), calibration) != 0) {
        std::fprintf(stderr, "startup_files: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
