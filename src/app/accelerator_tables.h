#pragma once

#include "platform/accelerator_table.h"

#include <array>

namespace hk240 {

// Accelerator table resource ids.
constexpr int MainMenuTable = 137;
constexpr int ConfigMenuTable = 284;
constexpr int OkCancelTable = 220; // shared by six dialogs: F12 OK, Esc cancel
constexpr int ProfilesTable = 286;
constexpr int ProgramSettingsTable = 285;
constexpr int ArchiveTable = 219;
constexpr int FileSearchTable = 282;
constexpr int AutoCorrectionTable = 283;
constexpr int SampleDataTable = 287;
constexpr int ReadingsTable = 221;
constexpr int TestRunTable = 222;
constexpr int SeriesTable = 227;
constexpr int SampleChartTable = 224;
constexpr int SummaryChartTable = 228;
constexpr int SeriesStatisticsTable = 288;

// In the order start-up loads them into AppState: the fourteen of the original windows, then those of
// the windows added since.
constexpr std::array<int, 15> AcceleratorTableIds = {
    MainMenuTable,   SampleDataTable,      ArchiveTable,      FileSearchTable, AutoCorrectionTable,
    ConfigMenuTable, ProgramSettingsTable, ProfilesTable,     ReadingsTable,   TestRunTable,
    SeriesTable,     SampleChartTable,     SummaryChartTable, OkCancelTable,   SeriesStatisticsTable};
using AcceleratorTableSet = std::array<AcceleratorTable, AcceleratorTableIds.size()>;

// Command ids of the shell's windows and of buttons whose windows carry no resource ids of their own.
// The other windows name theirs beside them (testrun/measure_ids.h, series/series_ids.h, ...).
namespace cmd {
constexpr int NewTest = 1000;
constexpr int Archive = 1001;
constexpr int Configuration = 1002;
constexpr int Relogin = 1022;
constexpr int Calibration = 1222;
constexpr int Settings = 1024;

constexpr int ProfileStore = 1301;
constexpr int ProfileNew = 1302;
constexpr int ProfileEdit = 1303;
constexpr int ProfileDelete = 1304;

constexpr int SettingsUsers = 1331;
constexpr int SettingsCardTest = 1332;
constexpr int SettingsCardReset = 1333;
constexpr int AutoCorrectionF10 = 1341; // the table has it; the window has no control for it
} // namespace cmd

// The table with this resource id; an unknown id gives an empty table.
AcceleratorTable LoadAcceleratorTable(int resourceId);
// All of them, in the order of AcceleratorTableIds.
void LoadAcceleratorTables(AcceleratorTableSet &tables);

} // namespace hk240
