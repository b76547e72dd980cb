#pragma once

namespace hk240 {

// Command ids shared by every window: buttons, accelerator entries and message box answers.
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdYes = 6;
constexpr int IdNo = 7;
constexpr int IdHelp = 57670;

} // namespace hk240
