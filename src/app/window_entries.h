#pragma once

#include "series/series_view.h"

class QWidget;

namespace hk240 {

struct AppState;
struct MainMenuContext;

// The entries of the workstation's windows (app/window_entries.cpp). Each picks from AppState what
// its window edits and hands the dialog its records, its key table, the data paths and the windows it
// may open; each returns IdOk, IdCancel or the window's own result.

// The main menu on the workstation's state, with the windows it opens (app/main_menu_dlg.h).
MainMenuContext MainMenuContextOf(AppState &state);
// The configuration menu behind "Konfiguracja <K>"; true when a force range is calibrated as it
// closes.
bool RunConfigMenuWindow(AppState &state, QWidget *parent);
// The new-test flow behind the main menu's "Nowy pomiar <P>".
void RunNewTestFlow(AppState &state, QWidget *parent);
// The test run window on the specimen in slot `sampleCount`; IdOk once the test was accepted into the
// series and the series saved.
int RunMeasureWindow(AppState &state, QWidget *parent);
// Mode 0 measurement settings, 1 print settings; the four values are in-out and taken back only on
// IdOk.
int RunMeasureSettingsWindow(AppState &state, int mode, int &xQuantity, int &yQuantity, int &xScaleIndex,
                             int &yScaleIndex, QWidget *parent);
// Range selection and live readings behind "Kalibracja".
int RunRangeSelectionWindow(AppState &state, QWidget *parent);
// The series window on the current series.
int RunSeriesWindow(AppState &state, QWidget *parent);
// The archive behind the main menu's "Archiwum <A>".
int RunArchiveWindow(AppState &state, QWidget *parent);
// The chart of one specimen (index into the current series).
int RunSampleChartWindow(AppState &state, int sampleIndex, QWidget *parent);
// The summary chart of the current series.
int RunSummaryChartWindow(AppState &state, QWidget *parent);
// The printed report of the current series (print dialog first).
int PrintSeriesReport(AppState &state, QWidget *parent);
// The same with the series window's options; returns 0 when printed or cancelled in the print dialog,
// a negative code when printing failed.
int PrintSeriesReport(AppState &state, const SeriesReportOptions &options, QWidget *parent);
// "Ustawienia programu"; IdOk when the configuration was saved.
int RunProgramSettingsWindow(AppState &state, QWidget *parent);

} // namespace hk240
