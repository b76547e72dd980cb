#include "app/window_entries.h"
#include "platform/command_ids.h"

namespace hk240 {

// Placeholder until the window is built.
int RunSeriesWindow(AppState &, QWidget *) { return IdCancel; }

} // namespace hk240
