/*
 * Runs the new-test sequence through the abstract NewTestFlowWindows, so tests can answer in place
 * of real dialogs. MeasureSettings keeps the radio and combo choices of the settings dialog,
 * clamped on each change.
 */
#include "testrun/new_test_flow.h"

#include "series/series_file.h"

namespace hk240 {

NewTestFlowEnd RunNewTestFlow(SeriesData &series, std::string_view testedBy, const DataPaths &paths,
                              NewTestFlowWindows &windows)
{
    // The series is reset first, so No, or an empty recent list, goes on with a fresh series
    // carrying `testedBy`.
    ResetSeries(series, testedBy);
    if (HasRecentSeries(RecentSeriesList(paths))) {
        switch (windows.AskContinueSeries()) {
        case NewTestFlowWindows::Answer::Cancel:
            return NewTestFlowEnd::Cancelled;
        case NewTestFlowWindows::Answer::No:
            break;
        case NewTestFlowWindows::Answer::Yes: {
            const std::optional<std::string> path = windows.ChooseRecentSeries();
            if (!path)
                return NewTestFlowEnd::ChoiceCancelled;
            if (LoadSeries(series, *path, paths) != 0) {
                windows.ShowError(new_test_texts::LoadFailed);
                return NewTestFlowEnd::LoadFailed;
            }
            break;
        }
        }
    }
    // A continued series that is already full stops before any sample dialog opens.
    if (series.sampleCount >= MaxSamplesPerSeries) {
        windows.ShowWarning(SeriesFullText(series));
        return NewTestFlowEnd::SeriesFull;
    }
    // Runs at least once, because of the check above. Each accepted sample is followed by the
    // series window, and the loop ends when the series fills or a sample dialog is not accepted.
    do {
        if (!windows.RunSampleData())
            return NewTestFlowEnd::SampleDataCancelled;
        windows.RunSeriesWindow();
    } while (series.sampleCount < MaxSamplesPerSeries);
    return NewTestFlowEnd::SeriesComplete;
}

MeasureSettings::MeasureSettings(int mode, std::int32_t xQuantity, std::int32_t yQuantity,
                                 const ChartSettings &defaults)
    : mode_(mode == PrintMode ? PrintMode : MeasurementMode),
      values_(ClampChartSettings({xQuantity, yQuantity, defaults.xScaleIndex, defaults.yScaleIndex}))
{
}

const char *MeasureSettings::Title() const
{
    return mode_ == PrintMode ? "Ustawienia wydruku" : "Ustawienia pomiaru";
}

void MeasureSettings::Reread(int xRadio, int yRadio, const int (&xCombos)[3], const int (&yCombos)[2])
{
    ChartSettings s = values_;
    // A radio outside its range, such as −1, leaves that axis unchanged. Otherwise the combo at
    // the radio's position supplies the scale index.
    if (xRadio >= 0 && xRadio < 3) {
        s.xQuantity = xRadio;
        s.xScaleIndex = xCombos[xRadio];
    }
    if (yRadio >= 0 && yRadio < 2) {
        s.yQuantity = yRadio;
        s.yScaleIndex = yCombos[yRadio];
    }
    values_ = ClampChartSettings(s);
}

} // namespace hk240
