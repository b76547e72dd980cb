#pragma once

namespace hk240 {

// Settings that belong to the whole process, made once at the start of each program's main (after
// the toolkit's application object, which adopts the environment's locale):
// - SIGXFSZ ignored, so a file beyond the process's size limit fails its write (and the old file is
//   kept) instead of killing the program;
// - the C number format, since "%lf" under a Polish locale stops at the decimal point and every
//   typed number would be refused.
void ApplyProcessSettings();

} // namespace hk240
