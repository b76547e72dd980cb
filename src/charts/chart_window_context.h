#pragma once

#include "platform/accelerator_table.h"
#include "series/series_data.h"

namespace hk240 {

// What the chart windows and their axis dialogs are given: the series they show and edit and their
// key tables.
struct ChartWindowContext
{
    SeriesData &series;
    const AcceleratorTable *chartKeys = nullptr;
    const AcceleratorTable *autoCorrectionKeys = nullptr;
};

} // namespace hk240
