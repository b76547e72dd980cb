#include "app/app_state.h"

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

} // namespace hk240
