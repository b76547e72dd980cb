#include "app/app_state.h"

namespace hk240 {

AppState::AppState()
{
    BuildDefaultCalibration(calibration);
    ResetSeries(series, "");
    acquisition.SetReadingSource(&clipboardSource);
}

} // namespace hk240
