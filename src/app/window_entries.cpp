/*
 * Builds the windows reached from the main menu out of the shared AppState and connects them
 * through callbacks. Each Run function builds its dialog from the state's accelerator tables and
 * paths, runs it modally and returns the dialog's result. Callbacks capture the state by
 * reference, so nested windows all work on the same series, calibration and configuration.
 * DialogFlowWindows adapts the new-test flow to message boxes and dialogs. MainMenuContextOf and
 * RunConfigMenuWindow give the menus their entry points.
 */
#include "app/window_entries.h"

#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/config_menu_dlg.h"
#include "app/main_menu_dlg.h"
#include "app/program_settings_dlg.h"
#include "channels/readings_dlg.h"
#include "charts/sample_chart_dlg.h"
#include "charts/summary_chart_dlg.h"
#include "platform/main_caption.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "reports/report_print_dlg.h"
#include "reports/text_protocol.h"
#include "series/archive_dlg.h"
#include "series/recent_series_dlg.h"
#include "series/sample_data_dlg.h"
#include "series/series_dlg.h"
#include "series/series_file.h"
#include "series/series_statistics_dlg.h"
#include "testrun/measure_dlg.h"
#include "testrun/measure_settings_dlg.h"
#include "testrun/new_test_flow.h"
#include "testrun/range_select_dlg.h"

#include <filesystem>

namespace hk240 {

namespace {

// The chart defaults of the settings windows: the program's default quantities and scales.
ChartSettings ChartDefaults(const ProgramConfig &c)
{
    // Aggregate initialization, so the values must follow the member order of ChartSettings.
    return {c.defaultXAxisQuantity, c.defaultYAxisQuantity, c.defaultXAxisScaleIndex,
            c.defaultYAxisScaleIndex};
}

// The flow's windows on screen: the real dialogs and message boxes, each under the main menu.
class DialogFlowWindows : public NewTestFlowWindows
{
public:
    DialogFlowWindows(AppState &state, QWidget *parent) : state_(state), parent_(parent) {}

    Answer AskContinueSeries() override
    {
        // No is the default button; any other result, such as closing the box, counts as Cancel.
        switch (ShowMessage(parent_, QString::fromUtf8(new_test_texts::ContinueQuestion),
                            QString::fromUtf8(MainCaption), MessageIcon::Question,
                            MessageButtons::YesNoCancel, IdNo)) {
        case IdYes:
            return Answer::Yes;
        case IdNo:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    }

    std::optional<std::string> ChooseRecentSeries() override
    {
        // The recent-series list is read from the working paths each time this dialog opens.
        CRecentSeriesDlg dlg(parent_, state_.Accelerators(OkCancelTable),
                             RecentSeriesRows(RecentSeriesList(state_.Paths())));
        if (dlg.DoModal() != IdOk)
            return std::nullopt;
        return dlg.ChosenPath();
    }

    void ShowError(const std::string &text) override
    {
        ShowMessage(parent_, QString::fromStdString(text), QString::fromUtf8(MainCaption),
                    MessageIcon::Error);
    }

    void ShowWarning(const std::string &text) override
    {
        ShowMessage(parent_, QString::fromStdString(text), QString::fromUtf8(MainCaption),
                    MessageIcon::Warning);
    }

    bool RunSampleData() override
    {
        // The lambdas capture this local reference, which binds to the AppState itself; they run
        // only inside dlg.DoModal below.
        AppState &state = state_;
        // Built anew for each test, so every opening starts from the series and the default dimensions.
        CSampleDataDlg dlg(
            parent_, state.series, state.calibration, ChartDefaults(state.config), state.Paths(),
            state.Accelerators(SampleDataTable),
            [&state](QWidget *parent) { return RunMeasureWindow(state, parent); },
            [&state](ChartSettings &s, QWidget *parent) {
                // Measurement mode edits the sample dialog's chart settings in place; they change
                // only when the settings window ends with OK.
                return RunMeasureSettingsWindow(state, MeasureSettings::MeasurementMode, s.xQuantity,
                                                s.yQuantity, s.xScaleIndex, s.yScaleIndex, parent);
            });
        // Only OK from the sample dialog counts as a finished sample.
        return dlg.DoModal() == IdOk;
    }

    // The qualified name calls the free function; an unqualified call would resolve to this
    // override and recurse.
    void RunSeriesWindow() override { hk240::RunSeriesWindow(state_, parent_); }

private:
    AppState &state_;
    QWidget *parent_;
};

} // namespace

void RunNewTestFlow(AppState &state, QWidget *parent)
{
    // An index outside the table, such as -1, falls back to slot 0, so the profile lookup below
    // stays in range.
    const int profile = state.currentProfileIndex >= 0 && state.currentProfileIndex < MaxProfiles
                            ? state.currentProfileIndex
                            : 0;
    DialogFlowWindows windows(state, parent);
    RunNewTestFlow(state.series, GetText(state.config.profiles[profile].fullName), state.Paths(), windows);
}

int RunMeasureWindow(AppState &state, QWidget *parent)
{
    CMeasureDlg dialog(parent, state.Accelerators(TestRunTable), state.acquisition, state.series,
                       state.calibration, TestRun::Sampling::Thread, state.Paths());
    return dialog.DoModal();
}

int RunMeasureSettingsWindow(AppState &state, int mode, int &xQuantity, int &yQuantity, int &xScaleIndex,
                             int &yScaleIndex, QWidget *parent)
{
    // In print mode the dialog starts from the series' own quantities, and the passed-in
    // quantities are only written back on OK.
    const bool print = mode == MeasureSettings::PrintMode;
    CMeasureSettingsDlg dlg(parent, state.Accelerators(OkCancelTable), mode,
                            print ? state.series.xQuantity : xQuantity,
                            print ? state.series.yQuantity : yQuantity, ChartDefaults(state.config));
    const int result = dlg.DoModal();
    if (result == IdOk) {
        const ChartSettings &v = dlg.Values();
        // Quantities are masked to 0 to 3, so 5 becomes 1; the scale indexes are taken as the
        // dialog returns them.
        xQuantity = v.xQuantity & 3;
        yQuantity = v.yQuantity & 3;
        xScaleIndex = v.xScaleIndex;
        yScaleIndex = v.yScaleIndex;
    }
    return result;
}

int RunRangeSelectionWindow(AppState &state, QWidget *parent)
{
    // The path is held in a local so that the lambda's reference to it stays valid while the
    // dialog runs.
    const std::string calibrationPath = state.Paths().Calibration();
    CRangeSelectDlg dialog(parent, state.Accelerators(OkCancelTable),
                           [&state, &calibrationPath, &dialog](int forceChannel, int elongationChannel) {
                               CReadingsDlg readings(&dialog, state.calibration, state.acquisition,
                                                     calibrationPath, state.Accelerators(ReadingsTable),
                                                     state.Accelerators(OkCancelTable), forceChannel,
                                                     elongationChannel);
                               readings.DoModal();
                           });
    return dialog.DoModal();
}

int RunSeriesWindow(AppState &state, QWidget *parent)
{
    SeriesWindowCalls calls;
    calls.sampleChart = [&state](int index, QWidget *p) { return RunSampleChartWindow(state, index, p); };
    calls.summaryChart = [&state](QWidget *p) { return RunSummaryChartWindow(state, p); };
    calls.printSettings = [&state](int &x, int &y, QWidget *p) {
        // The scales go into locals, so the print-settings window never changes the series' own
        // scale indexes; only the quantities reach the caller.
        int xScale = state.series.xScaleIndex;
        int yScale = state.series.yScaleIndex;
        return RunMeasureSettingsWindow(state, MeasureSettings::PrintMode, x, y, xScale, yScale, p);
    };
    calls.printReport = [&state](const SeriesReportOptions &options, QWidget *p) {
        return PrintSeriesReport(state, options, p);
    };
    calls.saveText = [&state](const SeriesData &series) {
        const DataPaths paths = state.Paths();
        const std::string written = WriteTextProtocol(series, paths);
        // The second field is true when no file was written, which shows as an empty path.
        return TextProtocolOutcome{TextProtocolResultMessage(paths.workingDirectory, written),
                                   written.empty()};
    };
    calls.statistics = [&state](const SeriesData &series, QWidget *p) {
        CSeriesStatisticsDlg dialog(p, series, state.Accelerators(SeriesStatisticsTable));
        return dialog.DoModal();
    };
    CSeriesDlg dialog(parent, state.series, state.Accelerators(SeriesTable), state.Paths(), std::move(calls));
    return dialog.DoModal();
}

int RunArchiveWindow(AppState &state, QWidget *parent)
{
    SeriesOpener opener = [&state](const std::string &path, QWidget *from) {
        // A nonzero load result refuses the open, and the series window is not shown.
        if (LoadSeries(state.series, path) != 0)
            return false;
        RunSeriesWindow(state, from);
        return true;
    };
    // In the working directory itself a series opens by the same "./year/MM/name.bin" path it was
    // saved under, so saving it again and the recent-series list name it the same way.
    std::error_code ec;
    // If the check fails, ec is set and the result is false, so the dialog gets the full
    // working-directory path.
    const bool here = std::filesystem::equivalent(state.workingDirectory, ".", ec);
    CArchiveDlg archive(parent, state.Accelerators(ArchiveTable), state.Accelerators(FileSearchTable),
                        here ? std::string("./") : state.workingDirectory, std::move(opener));
    return archive.DoModal();
}

int RunSampleChartWindow(AppState &state, int sampleIndex, QWidget *parent)
{
    // The index must be below both the fixed capacity and the series' sample count; otherwise the
    // window reports IdCancel without opening.
    if (sampleIndex < 0 || sampleIndex >= MaxSamplesPerSeries || sampleIndex >= state.series.sampleCount)
        return IdCancel;
    CSampleChartDlg dialog(parent,
                           {state.series, state.Accelerators(SampleChartTable),
                            state.Accelerators(AutoCorrectionTable), state.Paths()},
                           sampleIndex);
    return dialog.DoModal();
}

int RunSummaryChartWindow(AppState &state, QWidget *parent)
{
    // One more than the cap is enough to tell that the window may not open.
    std::vector<int> marked = MarkedSamples(state.series, SummaryCurveCount + 1);
    // No marked sample, or more than SummaryCurveCount of them, returns IdCancel before the dialog
    // is built.
    if (marked.empty() || marked.size() > static_cast<size_t>(SummaryCurveCount))
        return IdCancel;
    CSummaryChartDlg dialog(parent,
                            {state.series, state.Accelerators(SummaryChartTable),
                             state.Accelerators(AutoCorrectionTable), state.Paths()},
                            std::move(marked));
    return dialog.DoModal();
}

int PrintSeriesReport(AppState &state, const SeriesReportOptions &options, QWidget *parent)
{
    // The letterhead comes from the configuration; only the chart flag and the two quantities of
    // the options reach the report.
    return PrintSeriesReport(LetterheadOf(state.config), state.series, state.Paths(),
                             ReportOptions{options.withCharts, options.xQuantity, options.yQuantity}, parent);
}

int PrintSeriesReport(AppState &state, QWidget *parent)
{
    // Without the series window nobody chose the chart's axis lengths; they are chosen as it would.
    ApplyAutomaticAxisLengths(state.series, state.series.xQuantity, state.series.yQuantity);
    bool anyCurve = false;
    // Charts are printed only if some marked sample has points: two marked samples with 0 and 12
    // points give true.
    for (const int index : MarkedSamples(state.series))
        anyCurve = anyCurve || state.series.samples[index].pointCount > 0;
    return PrintSeriesReport(
        state, SeriesReportOptions{anyCurve, state.series.xQuantity, state.series.yQuantity}, parent);
}

int RunProgramSettingsWindow(AppState &state, QWidget *parent)
{
    // The profiles table is passed on for the profile window that the settings dialog opens.
    CProgramSettingsDlg dialog(parent, state.config, state.Paths(), state.Accelerators(ProgramSettingsTable),
                               state.Accelerators(ProfilesTable));
    return dialog.DoModal();
}

MainMenuContext MainMenuContextOf(AppState &state)
{
    // Designated initializers must follow the member order of MainMenuContext. The lambdas hold
    // the state by reference, so the context is usable only while the state lives.
    return MainMenuContext{
        .config = state.config,
        .calibration = state.calibration,
        .profileIndex = state.currentProfileIndex,
        .rights = state.currentRights,
        .versionText = state.versionText,
        .makerText = state.makerText,
        .paths = state.Paths(),
        .keys = state.Accelerators(MainMenuTable),
        .loginKeys = state.Accelerators(OkCancelTable),
        .newTest = [&state](QWidget *parent) { RunNewTestFlow(state, parent); },
        .archive = [&state](QWidget *parent) { RunArchiveWindow(state, parent); },
        .configuration = [&state](QWidget *parent) { return RunConfigMenuWindow(state, parent); },
    };
}

bool RunConfigMenuWindow(AppState &state, QWidget *parent)
{
    ConfigMenuCalls calls;
    calls.rangeSelection = [&state](QWidget *p) { return RunRangeSelectionWindow(state, p); };
    calls.programSettings = [&state](QWidget *p) { return RunProgramSettingsWindow(state, p); };
    CConfigMenuDlg menu(parent, state.Accelerators(ConfigMenuTable), state.currentRights, state.config,
                        state.calibration, state.Paths(), std::move(calls));
    // The menu's own result is dropped; the caller learns only whether any force range was
    // calibrated during the session.
    menu.DoModal();
    return menu.AnyForceRangeCalibrated();
}

} // namespace hk240
