#pragma once

namespace hk240::sample_data {

// "Ustawienia <F8>" of the sample data dialog: its button and key table 287 send this command.
constexpr int SettingsCommand = 1172;

} // namespace hk240::sample_data
