#pragma once

#include "series/series_data.h"

#include <string>

namespace hk240 {

// What a chart shows for one quantity: the array it reads, the smallest step, the cursor format,
// the axis label and the reading panel's texts (UTF-8).
struct ChartQuantity
{
    const double *values = nullptr;
    double resolution = 1.0;
    std::string format;
    const char *axisLabel = "";
    const char *panelName = "";
    const char *unit = "";
};

constexpr double ChartXLimit = 100.0;
constexpr double ChartForceLimit = 1000.0;
constexpr double ChartStressLimit = 10000.0;

// Quantities read from a series file are clamped before they select arrays, units or formats.
int ClampAxisQuantity(int axis);
int ClampValueQuantity(int quantity);

// The abscissa and ordinate rows of the chart windows' quantity table for a specimen. The summary
// chart shows time with two decimals instead of three.
ChartQuantity AbscissaQuantity(const SampleRecord &sample, int axis, bool summary = false);
ChartQuantity OrdinateQuantity(const SampleRecord &sample, int quantity);
double OrdinateLimit(int quantity);

} // namespace hk240
