#pragma once

#include "acquisition/acquisition.h"
#include "acquisition/clipboard_source.h"
#include "app/accelerator_tables.h"
#include "app/program_config.h"
#include "platform/accelerator_table.h"
#include "platform/data_paths.h"
#include "platform/saved_file.h"
#include "channels/channel_calibration.h"
#include "series/series_data.h"

#include <array>
#include <cstdint>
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
    // The data files under workingDirectory; the one place their names are built. Saves through
    // these paths are told to savedFileListeners.
    DataPaths Paths() const
    {
        DataPaths paths{workingDirectory};
        paths.savedFiles = &savedFileListeners;
        return paths;
    }
    // Those who keep records of saved series (journal, catalogue); telling them changes no state.
    mutable SavedFileListeners savedFileListeners;
    // The live configuration, profiles de-scrambled; never scrambled in place.
    ProgramConfig config;
    // Login state: the profile slot and its rights word AND 3.
    std::int32_t currentProfileIndex = 0;
    std::int32_t currentRights = 0;
    // Restored from their complemented form at start (code page 1250).
    char versionText[20] = {};
    char makerText[180] = {};
    // Loaded once at start, in the order of AcceleratorTableIds.
    AcceleratorTableSet acceleratorTables;
    // The loaded table with this resource id, or nullptr.
    const AcceleratorTable *Accelerators(int resourceId) const;
    CalibrationSet calibration;
    SeriesData series;
    // The sampling thread reads the simulator through this source.
    ClipboardSource clipboardSource;
    CAcquisition acquisition{calibration, series};
};

// The logged-in profile's full name in UTF-8, as the journal of changes records it; the system user
// when the profile has no name.
std::string LoggedInUserName(const AppState &state);

} // namespace hk240
