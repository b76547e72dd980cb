#pragma once

#include "tool/curve_csv.h"

#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace hk240 {

// The options that name a curve file's columns, units and separators, for every command that reads one
// (hk240-tool import, hk240-ctrl --replay); TakeSeparators puts the two separator texts in after parsing.
void AddCurveFileOptions(CLI::App *command, CurveFileOptions &options, std::string &delimiter,
                         std::string &decimal);
void TakeSeparators(CurveFileOptions &options, const std::string &delimiter, const std::string &decimal);

// Runs hk240-tool with `args` (without the program name). Returns the exit status: 0, or 2 after one
// line on `err` for any failure; `history` returns 1 when the series has no journal. A save whose
// journal record could not be written says so on `err` and keeps status 0: the series was saved.
int RunTool(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace hk240
