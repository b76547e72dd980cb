#pragma once

#include <array>

namespace hk240::cmd {

// The sample data window.
constexpr int SampleDataSettings = 1172; // "Ustawienia <F8>"

// The series window.
constexpr std::array<int, 10> SeriesChart = {1022, 1023, 1024, 1025, 1026,
                                             1100, 1112, 1124, 1136, 1148}; // "Wykres <Alt+1>" ... "<Alt+0>"
constexpr int SeriesSummaryChart = 1150;                                    // "Wykres zbiorczy <Alt+~>"
constexpr int SeriesSaveText = 1169; // "Zapisz do pliku tekstowego <F9>"
constexpr int SeriesSettings = 1185; // "Ustawienia <F8>"
constexpr int SeriesPrint = 3;       // "Drukuj protokół <F11>"

} // namespace hk240::cmd
