#include "app/app_state.h"

#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/series_journal.h"

namespace hk240 {

AppState::AppState()
{
    BuildDefaultCalibration(calibration);
    ResetSeries(series, "");
    acquisition.SetReadingSource(&clipboardSource);
}

const AcceleratorTable *AppState::Accelerators(int resourceId) const
{
    for (const AcceleratorTable &t : acceleratorTables)
        if (t.resourceId == resourceId)
            return &t;
    return nullptr;
}

std::string LoggedInUserName(const AppState &state)
{
    const int profile = state.currentProfileIndex >= 0 && state.currentProfileIndex < MaxProfiles
                            ? state.currentProfileIndex
                            : 0;
    const std::string name = Cp1250ToUtf8(GetText(state.config.profiles[profile].fullName));
    return name.empty() ? SystemUserName() : name;
}

} // namespace hk240
