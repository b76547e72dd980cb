#pragma once

namespace hk240::cmd {

// The test run window's buttons and keys.
constexpr int MeasureStart = 1039;          // "Rozpocznij pomiar <R>"
constexpr int MeasureEndElongation = 1040;  // "Koniec pomiaru \n wydłużenia <W>"
constexpr int MeasureForceTare = 1041;      // "Tarowanie siły <T>"
constexpr int MeasureFinish = 1042;         // "Zakończ pomiar <Z>"
constexpr int MeasureElongationTare = 1043; // "Tarowanie\n wydłużenia <A>"

} // namespace hk240::cmd

namespace hk240::measure {

// The window's 40 ms refresh.
constexpr int RefreshTimer = 1;
constexpr int RefreshPeriodMs = 40;

} // namespace hk240::measure
