#pragma once

#include <array>

namespace hk240::cmd {

// The archive and the file search.
constexpr int ArchiveSearch = 1311;
constexpr int ArchiveShow = 1312;
constexpr int FileSearchStart = 1321;
constexpr int FileSearchOpen = 1322;

// The sample data window.
constexpr int SampleDataSettings = 1172; // "Ustawienia <F8>"

// The series window.
constexpr std::array<int, 10> SeriesChart = {1022, 1023, 1024, 1025, 1026,
                                             1100, 1112, 1124, 1136, 1148}; // "Wykres <Alt+1>" ... "<Alt+0>"
constexpr int SeriesSummaryChart = 1150;                                    // "Wykres zbiorczy <Alt+~>"
constexpr int SeriesSaveText = 1169;   // "Zapisz do pliku tekstowego <F9>"
constexpr int SeriesSettings = 1185;   // "Ustawienia <F8>"
constexpr int SeriesPrint = 3;         // "Drukuj protokół <F11>"
constexpr int SeriesStatistics = 1193; // "Statystyka <F7>", beside the original controls
// Its controls.
constexpr int SeriesWithCharts = 1167; // "Wydruk z wykresami"
constexpr int SeriesDescription = 1149;
constexpr int SeriesMaxY = 1158;
constexpr int SeriesMaxX = 1159;
constexpr int SeriesYAxisLength = 1156;
constexpr int SeriesXAxisLength = 1157;
constexpr int SeriesHumidity = 1172;
constexpr int SeriesTemperature = 1173;
// "w protokole" of rows 1 to 10.
constexpr std::array<int, 10> SeriesInReport = {1028, 1030, 1066, 1077, 1088, 1099, 1111, 1123, 1135, 1147};
// The thirteen result cells of rows 1 to 10, in column order.
constexpr int SeriesCells[10][13] = {
    {1027, 1033, 1034, 1036, 1035, 1170, 1037, 1151, 1039, 1038, 1171, 1040, 1041},
    {1029, 1042, 1043, 1045, 1044, 1174, 1046, 1152, 1048, 1047, 1183, 1049, 1050},
    {1056, 1057, 1058, 1060, 1059, 1175, 1061, 1160, 1063, 1062, 1184, 1064, 1065},
    {1067, 1068, 1069, 1071, 1070, 1176, 1072, 1161, 1074, 1073, 1186, 1075, 1076},
    {1078, 1079, 1080, 1082, 1081, 1177, 1083, 1162, 1085, 1084, 1187, 1086, 1087},
    {1089, 1090, 1091, 1093, 1092, 1178, 1094, 1163, 1096, 1095, 1188, 1097, 1098},
    {1101, 1102, 1103, 1105, 1104, 1179, 1106, 1164, 1108, 1107, 1189, 1109, 1110},
    {1113, 1114, 1115, 1117, 1116, 1180, 1118, 1165, 1120, 1119, 1190, 1121, 1122},
    {1125, 1126, 1127, 1129, 1128, 1181, 1130, 1166, 1132, 1131, 1191, 1133, 1134},
    {1137, 1138, 1139, 1141, 1140, 1182, 1142, 1168, 1144, 1143, 1192, 1145, 1146},
};

} // namespace hk240::cmd
