#include "app/window_entries.h"
#include "platform/command_ids.h"

namespace hk240 {

// Placeholder until the window is built.
int RunRangeSelectionWindow(AppState &, QWidget *) { return IdCancel; }

} // namespace hk240
