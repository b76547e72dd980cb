#pragma once

#include "charts/chart_ids.h"

namespace hk240::cmd {

// Controls of the chart windows beyond their commands.
constexpr int ChartArea = 1008;
constexpr int ChartOrdinatePanel = 1006;
constexpr int ChartAbscissaPanel = 1007;
constexpr int ChartBoxRp005 = 1265;
constexpr int ChartBoxRp02 = 1157;
constexpr int ChartBoxRp1 = 1158;
// The summary chart's specimen panels, list positions 1 to 6.
constexpr int SummarySpecimenPanels[6] = {1171, 1009, 1010, 1011, 1012, 1022};
// The axis settings dialogs' "Przelicz wyniki <F10>".
constexpr int AxisRecalculate = 1274;

// Pixels of a cursor step by the buttons and keys.
constexpr int ChartSmallCursorStep = 1;
constexpr int ChartLargeCursorStep = 10;

} // namespace hk240::cmd
