#pragma once

#include "charts/chart_navigator.h"
#include "charts/plot_quantities.h"
#include "charts/summary_colours.h"
#include "evaluation/evaluation_commands.h"
#include "platform/data_paths.h"
#include "series/series_data.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace hk240 {

struct ChartMarker
{
    double x = 0.0;
    RgbColour colour;
};

struct ChartLine
{
    double slope = 0.0;
    double intercept = 0.0;
    RgbColour colour;
};

// The three proof levels the window keeps and draws: Rp0,05, Rp0,2, Rp1.
constexpr int ProofLevelCount = 3;

// The "Wartości" fields of the sample chart window (UTF-8); a single space while the abscissa is not
// the percentage elongation.
struct ValuePanelTexts
{
    std::string fm = " ", rm = " ", feh = " ", reh = " ";
    std::string aeStart = " ", aeEnd = " ", modulusStart = " ", modulusEnd = " ";
    std::array<std::string, ProofLevelCount> rp = {" ", " ", " "};
};

// The rules of the sample chart window over its working copy of one specimen of the series: the
// quantities, the evaluation commands with their preconditions, the value panel, what is drawn,
// and leaving with the copy written back. The view state is the renderer's geometry.
class SampleChart
{
public:
    SampleChart(SeriesData &series, int sampleIndex, ChartGeometry &view, DataPaths paths = {});
    SampleChart(const SampleChart &) = delete;
    SampleChart &operator=(const SampleChart &) = delete;

    // Opening: percentage elongation over stress, the copy taken from the series, modified cleared.
    void Initialise();
    // After an axis setting or the automatic evaluation; `reload` takes the copy from the series
    // again (only when the series was really changed, so manual edits otherwise stay).
    void Reinitialise(bool reload);
    // An accepted axis settings dialog: the quantity chosen there, re-initialised, modified set.
    void AcceptAbscissa(int axis, bool seriesChanged);
    void AcceptOrdinate(int quantity, bool seriesChanged);

    // The evaluation keys and buttons act only on a percentage-elongation abscissa and a curve with
    // points; take-Fm also needs a stored Fm position that is not negative.
    bool CanRun(EvaluationCommand command) const;
    // After the question was answered Yes: applies the command at the cursor. False when refused.
    bool Run(EvaluationCommand command);
    bool EvaluationEnabled() const { return axis_ == PercentElongation; }
    bool TakeMaxForceEnabled() const { return EvaluationEnabled() && takeMaxForceEnabled_; }

    // A click on a proof-level box.
    bool SetProofLevel(int level, bool checked);
    bool ProofLevelChecked(int level) const { return checked_[static_cast<size_t>(level)]; }
    bool ProofLevelsEnabled() const { return EvaluationEnabled() && boxesEnabled_; }

    // What one redraw draws besides the frame, the curve and the cursor. Records the drawn offset
    // lines in the copy's chart switches.
    void CollectDrawing(std::vector<ChartMarker> &markers, std::vector<ChartLine> &lines);

    // Leaving with Yes: unchecked levels dropped, the copy written into the slot and the series
    // saved; on a failed save the slot is restored and false returned.
    bool CommitAndSave();

    SampleRecord &Working() { return *working_; }
    const SampleRecord &Working() const { return *working_; }
    ChartNavigator &Navigator() { return navigator_; }
    const ChartNavigator &Navigator() const { return navigator_; }
    const ValuePanelTexts &Values() const { return values_; }
    const PlotQuantity &XQuantity() const { return x_; }
    const PlotQuantity &YQuantity() const { return y_; }
    int Axis() const { return axis_; }
    int Quantity() const { return quantity_; }
    bool Modified() const { return modified_; }
    void SetModified() { modified_ = true; }
    int SampleIndex() const { return index_; }
    SeriesData &Series() { return series_; }
    // "Wykres badania próbki %s z serii %s" (code page 1250 texts of the records).
    std::string Title() const;
    // The cursor's reading off the curve, "---" outside it.
    std::string OrdinateText() const;
    std::string AbscissaText() const;

private:
    void ApplyQuantities();
    void RefreshValuePanel();

    SeriesData &series_;
    int index_;
    DataPaths paths_;
    std::unique_ptr<SampleRecord> working_;
    ChartNavigator navigator_;
    CurveReader elongationReader_;
    PlotQuantity x_;
    PlotQuantity y_;
    int axis_ = PercentElongation;
    int quantity_ = Stress;
    bool modified_ = false;
    bool takeMaxForceEnabled_ = true;
    bool boxesEnabled_ = true;
    std::array<bool, ProofLevelCount> checked_ = {};
    ValuePanelTexts values_;
};

} // namespace hk240
