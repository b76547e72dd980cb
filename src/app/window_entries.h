#pragma once

class QWidget;

namespace hk240 {

struct AppState;

// How one window opens another across subsystems. Each entry is defined in the file of the window
// it opens, picks from AppState what that window edits, and returns IdOk, IdCancel or the window's
// own result.

// testrun/new_test_dlg.cpp: the new-test flow behind the main menu's "Nowy pomiar <P>".
void RunNewTestFlow(AppState &state, QWidget *parent);
// testrun/measure_dlg.cpp: the test run window on the specimen in slot `sampleCount`; IdOk once the
// test was accepted into the series and the series saved.
int RunMeasureWindow(AppState &state, QWidget *parent);
// testrun/measure_settings_dlg.cpp: mode 0 measurement settings, 1 print settings; the four values
// are in-out and taken back only on IdOk.
int RunMeasureSettingsWindow(AppState &state, int mode, int &xQuantity, int &yQuantity, int &xScaleIndex,
                             int &yScaleIndex, QWidget *parent);
// testrun/range_select_dlg.cpp: range selection and live readings behind "Kalibracja".
int RunRangeSelectionWindow(AppState &state, QWidget *parent);
// series/series_dlg.cpp: the series window on the current series.
int RunSeriesWindow(AppState &state, QWidget *parent);
// series/archive_dlg.cpp: the archive behind the main menu's "Archiwum <A>".
int RunArchiveWindow(AppState &state, QWidget *parent);
// charts/sample_chart_dlg.cpp: the chart of one specimen (index into the current series).
int RunSampleChartWindow(AppState &state, int sampleIndex, QWidget *parent);
// charts/summary_chart_dlg.cpp: the summary chart of the current series.
int RunSummaryChartWindow(AppState &state, QWidget *parent);
// reports/report_print_dlg.cpp: the printed report of the current series (print dialog first).
int PrintSeriesReport(AppState &state, QWidget *parent);
// What the series window's "Drukuj protokół" hands to the printed report: the chart pages and the
// window's own print quantities (the series keeps its xQuantity and yQuantity).
struct SeriesReportOptions {
    bool withCharts = false;
    int xQuantity = 0; // AxisQuantity
    int yQuantity = 0; // ValueQuantity
};
// reports/report_print_dlg.cpp: the same with the series window's options; returns 0 when printed or
// cancelled in the print dialog, a negative code when printing failed.
int PrintSeriesReport(AppState &state, const SeriesReportOptions &options, QWidget *parent);
// app/program_settings_dlg.cpp: "Ustawienia programu"; IdOk when the configuration was saved.
int RunProgramSettingsWindow(AppState &state, QWidget *parent);

} // namespace hk240
