#pragma once

#include "platform/accelerator_table.h"
#include "platform/data_paths.h"
#include "series/series_data.h"

namespace hk240 {

// What the chart windows and their axis dialogs are given: the series they show and edit, their key
// tables and where the series files lie.
struct ChartWindowContext
{
    SeriesData &series;
    const AcceleratorTable *chartKeys = nullptr;
    const AcceleratorTable *autoCorrectionKeys = nullptr;
    DataPaths paths;
};

} // namespace hk240
