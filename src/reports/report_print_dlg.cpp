#include "app/window_entries.h"
#include "platform/command_ids.h"

namespace hk240 {

// Placeholder until the window is built.
int PrintSeriesReport(AppState &, QWidget *) { return IdCancel; }
int PrintSeriesReport(AppState &, const SeriesReportOptions &, QWidget *) { return 0; }

} // namespace hk240
