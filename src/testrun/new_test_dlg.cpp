#include "app/window_entries.h"
#include "platform/command_ids.h"

namespace hk240 {

// Placeholder until the window is built.
void RunNewTestFlow(AppState &, QWidget *) {}

} // namespace hk240
