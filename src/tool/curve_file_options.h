#pragma once

#include "series/curve_csv.h"

#include <CLI/CLI.hpp>

#include <string>

namespace hk240 {

// The options that name a curve file's columns, units and separators, for every command that reads one
// (hk240-tool import, hk240-ctrl --replay); TakeSeparators puts the two separator texts in after
// parsing. Inline, so the simulator takes them without linking the tool.
inline void AddCurveFileOptions(CLI::App *command, CurveFileOptions &o, std::string &delimiter, std::string &decimal)
{
    command->add_option("--time-column", o.csv.timeColumn, "Column of the time (from 1)")->default_val(1);
    command->add_option("--elongation-column", o.csv.elongationColumn, "Column of the elongation")->default_val(2);
    command->add_option("--force-column", o.csv.forceColumn, "Column of the force")->default_val(3);
    command->add_option("--time-unit", o.timeUnit, "Unit of the time column")
        ->check(CLI::IsMember({"s", "ms", "min"}))
        ->default_val("s");
    command->add_option("--elongation-unit", o.elongationUnit, "Unit of the elongation column (% of L0)")
        ->check(CLI::IsMember({"mm", "um", "cm", "m", "%"}))
        ->default_val("mm");
    command->add_option("--force-unit", o.forceUnit, "Unit of the force column")
        ->check(CLI::IsMember({"N", "kN", "MN"}))
        ->default_val("kN");
    command->add_option("--delimiter", delimiter, "Column delimiter (detected when not given)")
        ->check(CLI::IsMember({"tab", "space", ";", ","}));
    command->add_option("--decimal", decimal, "Decimal separator (detected when not given)")
        ->check(CLI::IsMember({".", ","}));
    command->add_option("--header-lines", o.csv.headerLines,
                        "Lines before the data (default: every line before the first row of numbers)")
        ->check(CLI::NonNegativeNumber);
}

} // namespace hk240
