#pragma once

#include "acquisition/acquisition.h"
#include "app/program_config.h"
#include "channels/channel_calibration.h"
#include "series/series_data.h"

#include <string>

namespace hk240 {

// The workstation's whole state: created once in main() and handed to the windows by reference.
// Tests make their own.
struct AppState {
    AppState();
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;

    // Ends with "/"; file names of the system are relative to it.
    std::string workingDirectory = "./";
    // The live configuration, profiles de-scrambled; never scrambled in place.
    ProgramConfig config;
    CalibrationSet calibration;
    SeriesData series;
    CAcquisition acquisition{calibration, series};
};

} // namespace hk240
