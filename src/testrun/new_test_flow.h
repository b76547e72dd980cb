#pragma once

#include "platform/data_paths.h"
#include "series/recent_series.h"
#include "series/sample_entry.h"
#include "series/series_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hk240 {

namespace new_test_texts {
constexpr const char *ContinueQuestion = "Czy kontynuować istniejącą serię ?";
constexpr const char *LoadFailed = "Błąd odczytu pliku z serią!";
} // namespace new_test_texts

// The windows and questions the new-test flow opens; the program shows the real ones, tests answer
// in their place.
class NewTestFlowWindows
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~NewTestFlowWindows() = default;
    // "Czy kontynuować istniejącą serię ?" with Yes, No and Cancel, No as the default.
    virtual Answer AskContinueSeries() = 0;
    // The recent-series dialog: the chosen series file, or nothing when it was cancelled.
    virtual std::optional<std::string> ChooseRecentSeries() = 0;
    // Texts are UTF-8.
    virtual void ShowError(const std::string &text) = 0;
    virtual void ShowWarning(const std::string &text) = 0;
    // The sample data dialog on the current series; true when its test was accepted and saved.
    virtual bool RunSampleData() = 0;
    // The series window on the current series.
    virtual void RunSeriesWindow() = 0;
};

enum class NewTestFlowEnd {
    Cancelled,           // Cancel to the question
    ChoiceCancelled,     // the recent-series dialog was cancelled
    LoadFailed,          // the chosen series file could not be read
    SeriesFull,          // the continued series holds ten specimens already
    SampleDataCancelled, // the sample data dialog ended without an accepted test
    SeriesComplete,      // the tenth specimen was accepted and the series window closed
};

// "Nowy pomiar": a new series (or a continued recent one), then sample data, test and series window
// for specimen after specimen while the series holds fewer than ten. `testedBy` is the logged-in
// user's full name (code page 1250).
// The recent list and the series files are found through `paths`.
NewTestFlowEnd RunNewTestFlow(SeriesData &series, std::string_view testedBy, const DataPaths &paths,
                              NewTestFlowWindows &windows);

// The rules of the measurement settings dialog (mode 0) and the print settings dialog (mode 1).
class MeasureSettings
{
public:
    enum Mode { MeasurementMode = 0, PrintMode = 1 };

    // The quantities come from the caller in mode 0 and from the series in mode 1; the scale indices
    // always start from the configuration's defaults. Everything is clamped to its list.
    MeasureSettings(int mode, std::int32_t xQuantity, std::int32_t yQuantity, const ChartSettings &defaults);

    // "Ustawienia pomiaru" or "Ustawienia wydruku" (UTF-8).
    const char *Title() const;
    int Mode() const { return mode_; }
    // The checked radios, the one enabled combo of each axis and the position it shows.
    const ChartSettings &Values() const { return values_; }

    // A click on a radio or a new combo selection: the checked X radio (0 to 2) and Y radio (0 to 1),
    // -1 when none is checked, and the positions of the five combos (-1 for no selection), in the
    // order A, L, t and F, R. The index of the checked quantity's combo is taken, 0 when it is not in
    // its list.
    void Reread(int xRadio, int yRadio, const int (&xCombos)[3], const int (&yCombos)[2]);

private:
    int mode_;
    ChartSettings values_;
};

} // namespace hk240
