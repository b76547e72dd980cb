#pragma once

#include "series/series_data.h"

#include <string>

namespace hk240 {

// What a chart window shows for one quantity of a specimen: the array it reads, the smallest step,
// the cursor format, the axis label and the reading panel's texts (UTF-8). Labels and units come
// from the one quantities table.
struct PlotQuantity
{
    const double *values = nullptr;
    double resolution = 1.0;
    std::string format;
    const char *axisLabel = "";
    const char *panelName = "";
    const char *unit = "";
};

constexpr double PlotXLimit = 100.0;
constexpr double PlotForceLimit = 1000.0;
constexpr double PlotStressLimit = 10000.0;

// The abscissa and ordinate rows of the chart windows' quantity table for a specimen (quantities
// clamped first). The summary chart shows time with two decimals instead of three.
PlotQuantity PlotAbscissa(const SampleRecord &sample, int axis, bool summary = false);
PlotQuantity PlotOrdinate(const SampleRecord &sample, int quantity);
double PlotOrdinateLimit(int quantity);

} // namespace hk240
