#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hk240 {

// Runs hk240-tool with `args` (without the program name). Returns the exit status: 0, or 2 after one
// line on `err` for any failure; `history` returns 1 when the series has no journal. A save whose
// journal record could not be written says so on `err` and keeps status 0: the series was saved.
int RunTool(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace hk240
