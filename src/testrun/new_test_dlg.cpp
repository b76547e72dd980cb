/*
 * Connects the new-test flow to the real user interface. DialogFlowWindows answers each
 * NewTestFlowWindows call with a message box or a modal dialog parented to the given widget and
 * working on the application state. RunNewTestFlow picks the current profile's full name as the
 * tester and runs the flow on `state.series`.
 */
#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/shell_texts.h"
#include "app/window_entries.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "series/recent_series_dlg.h"
#include "series/sample_data_dlg.h"
#include "testrun/new_test_flow.h"

namespace hk240 {

namespace {

// The flow's windows on screen: the real dialogs and message boxes, each under the main menu.
class DialogFlowWindows : public NewTestFlowWindows
{
public:
    DialogFlowWindows(AppState &state, QWidget *parent) : state_(state), parent_(parent) {}

    Answer AskContinueSeries() override
    {
        // No is the default button; any answer other than Yes or No, such as closing the box,
        // counts as Cancel.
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
        CRecentSeriesDlg dlg(parent_, state_.Accelerators(OkCancelTable),
                             RecentSeriesRows(RecentSeriesList(state_.Paths())));
        // Any result other than OK means no series was chosen.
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
        const ProgramConfig &c = state_.config;
        // The dialog's chart settings start from the configuration's default axis quantities and
        // scale indices.
        const ChartSettings defaults{c.defaultXAxisQuantity, c.defaultYAxisQuantity, c.defaultXAxisScaleIndex,
                                     c.defaultYAxisScaleIndex};
        // The callbacks capture this reference, so they open the measure window and its settings
        // on the same application state.
        AppState &state = state_;
        // Built anew for each test, so every opening starts from the series and the default dimensions.
        CSampleDataDlg dlg(
            parent_, state.series, state.calibration, defaults, state.Paths(),
            state.Accelerators(SampleDataTable),
            [&state](QWidget *parent) { return RunMeasureWindow(state, parent); },
            [&state](ChartSettings &s, QWidget *parent) {
                // Opens the settings in measurement mode on the fields of the chart settings
                // passed in.
                return RunMeasureSettingsWindow(state, MeasureSettings::MeasurementMode, s.xQuantity,
                                                s.yQuantity, s.xScaleIndex, s.yScaleIndex, parent);
            });
        // True only when the sample data dialog ends with OK.
        return dlg.DoModal() == IdOk;
    }

    void RunSeriesWindow() override { hk240::RunSeriesWindow(state_, parent_); }

private:
    AppState &state_;
    QWidget *parent_;
};

} // namespace

void RunNewTestFlow(AppState &state, QWidget *parent)
{
    // An index outside 0 to MaxProfiles − 1, such as −1, falls back to profile 0.
    const int profile = state.currentProfileIndex >= 0 && state.currentProfileIndex < MaxProfiles
                            ? state.currentProfileIndex
                            : 0;
    DialogFlowWindows windows(state, parent);
    RunNewTestFlow(state.series, GetText(state.config.profiles[profile].fullName), state.Paths(), windows);
}

} // namespace hk240
