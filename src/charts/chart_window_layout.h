#pragma once

#include "charts/summary_colours.h"

#include <QColor>

namespace hk240 {

// The sample chart and the summary chart are one window shape: the same chart and reading panels, so
// an operator switching between them finds everything in the same place.
namespace chart_window {
constexpr int ChartWidth = 880;
constexpr int ChartHeight = 690;
constexpr int PanelWidth = 200;
constexpr int PanelHeight = 56;
} // namespace chart_window

inline QColor ToQColor(const RgbColour &c)
{
    return QColor(c.red, c.green, c.blue);
}

} // namespace hk240
