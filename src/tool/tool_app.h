#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hk240 {

// Runs hk240-tool with `args` (without the program name). Returns the exit status: 0, or 2 after one
// line on `err` for any failure.
int RunTool(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace hk240
