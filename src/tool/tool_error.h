#pragma once

#include "series/file_error.h"

namespace hk240 {

// A failure the tool reports as one line on stderr with exit status 2; every one names its file, as
// those of the curve reader do.
using ToolError = FileError;

} // namespace hk240
