#pragma once

namespace hk240::cmd {

// Buttons and keys of the sample chart and the summary chart (one key table for both).
constexpr int ChartPanUp = 1013;
constexpr int ChartPanDown = 1014;
constexpr int ChartPanLeft = 1015;
constexpr int ChartZoomOutX = 1016;
constexpr int ChartPanRight = 1017;
constexpr int ChartZoomInX = 1018;
constexpr int ChartZoomOutY = 1019;
constexpr int ChartZoomInY = 1020;
constexpr int ChartAutoScale = 1021;
constexpr int ChartCursorLeftFast = 1023; // ten pixels
constexpr int ChartCursorLeft = 1025;     // one pixel
constexpr int ChartCursorRight = 1026;
constexpr int ChartCursorRightFast = 1029;
constexpr int ChartXAxisSettings = 1186;
constexpr int ChartYAxisSettings = 1187;
// The evaluation commands (sample chart only).
constexpr int ChartTakeMaxForce = 1022;
constexpr int ChartTakeUpperYield = 1024;
constexpr int ChartModulusLeftEdge = 1027;
constexpr int ChartModulusRightEdge = 1028;
constexpr int ChartAeLeftEdge = 1030;
constexpr int ChartAeRightEdge = 1031;
constexpr int ChartAutomaticEvaluation = 1042;

} // namespace hk240::cmd
