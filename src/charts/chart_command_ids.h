#pragma once

namespace hk240::chartcmd {

// Controls and commands of the sample chart and the summary chart (the same ids in both).
constexpr int Chart = 1008;
constexpr int OrdinatePanel = 1006;
constexpr int AbscissaPanel = 1007;
constexpr int ZoomInY = 1020;
constexpr int ZoomOutY = 1019;
constexpr int ZoomInX = 1018;
constexpr int ZoomOutX = 1016;
constexpr int PanUp = 1013;
constexpr int PanDown = 1014;
constexpr int PanLeft = 1015;
constexpr int PanRight = 1017;
constexpr int AutoScale = 1021;
constexpr int CursorLeft = 1025;
constexpr int CursorRight = 1026;
constexpr int CursorFastLeft = 1023;
constexpr int CursorFastRight = 1029;
constexpr int AxisX = 1186;
constexpr int AxisY = 1187;
constexpr int Analysis = 1042;
constexpr int TakeMaxForce = 1022;
constexpr int TakeUpperYield = 1024;
constexpr int AeLeftEdge = 1030;
constexpr int AeRightEdge = 1031;
constexpr int ModulusLeftEdge = 1027;
constexpr int ModulusRightEdge = 1028;
constexpr int BoxRp005 = 1265;
constexpr int BoxRp02 = 1157;
constexpr int BoxRp1 = 1158;

// The summary chart's specimen panels, list positions 1 to 6.
constexpr int SpecimenPanels[6] = {1171, 1009, 1010, 1011, 1012, 1022};

// Pixels of a cursor step by the buttons and keys.
constexpr int SmallCursorStep = 1;
constexpr int LargeCursorStep = 10;

} // namespace hk240::chartcmd
