#pragma once

namespace hk240::measure {

// Command ids of the test run window's buttons (its keys send the same ids).
constexpr int StartCommand = 1039;
constexpr int EndElongationCommand = 1040;
constexpr int ForceTareCommand = 1041;
constexpr int FinishCommand = 1042;
constexpr int ElongationTareCommand = 1043;

// The window's 40 ms refresh.
constexpr int RefreshTimer = 1;
constexpr int RefreshPeriodMs = 40;

} // namespace hk240::measure
