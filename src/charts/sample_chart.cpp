/*
 * Edits one specimen of a series on a chart. All changes go to a private copy in working_; the
 * series sample changes only in CommitAndSave. Reinitialise optionally reloads the copy, then
 * picks arrays and scales for the navigator, sets proof-level checks from nonzero proof forces,
 * evaluates, and resets the cursor and scale. Run and SetProofLevel change the copy and refresh
 * the panel texts, and CollectDrawing derives the markers and the modulus and offset lines.
 * CommitAndSave copies the result back, clears unchecked proof values and saves; if the save fails
 * it restores the previous sample.
 */
#include "charts/sample_chart.h"

#include "evaluation/derived_values.h"
#include "evaluation/property_evaluation.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/quantities.h"
#include "series/series_changes.h"
#include "series/series_file.h"

#include <cmath>
#include <string>

namespace hk240 {

namespace {

constexpr RgbColour FmColour{200, 0, 0};
constexpr RgbColour YieldColour{255, 100, 0};
constexpr RgbColour AeColour{255, 0, 255};
constexpr RgbColour ModulusColour{153, 0, 204};
// Each index matches ProofLevels and ProofForce/ProofStress: 0 is the 0.05 level, 1 is 0.2 and 2
// is 1.0.
constexpr RgbColour ProofColours[ProofLevelCount] = {{255, 0, 0}, {0, 114, 188}, {140, 98, 57}};
constexpr double ProofLevels[ProofLevelCount] = {0.05, 0.2, 1.0};
// The last three chart switches record which offset lines were drawn.
constexpr int FirstOffsetSwitch = 7;

double &ProofForce(SampleRecord &s, int level)
{
    // Any level other than 0 or 1 selects the P1 fields.
    return level == 0 ? s.forceP005 : level == 1 ? s.forceP02 : s.forceP1;
}

double &ProofStress(SampleRecord &s, int level)
{
    return level == 0 ? s.stressP005 : level == 1 ? s.stressP02 : s.stressP1;
}

bool ModulusEdgesUsable(const SampleRecord &s)
{
    // Both modulus edges must be nonzero and at least 0.0001 apart; for example, edges of 0.1 and
    // 0.10005 fail.
    return s.modulusFitStart != 0.0 && s.modulusFitEnd != 0.0 &&
           std::fabs(s.modulusFitEnd - s.modulusFitStart) >= 0.0001;
}

} // namespace

SampleChart::SampleChart(SeriesData &series, int sampleIndex, ChartGeometry &view, DataPaths paths)
    : series_(series), index_(sampleIndex), paths_(std::move(paths)),
      working_(std::make_unique<SampleRecord>()), navigator_(view, ChartNavigator::Mode::Sample)
{
}

void SampleChart::Initialise()
{
    axis_ = PercentElongation;
    quantity_ = Stress;
    Reinitialise(true);
    // Cleared after Reinitialise, so opening the chart does not count as a change.
    modified_ = false;
}

void SampleChart::Reinitialise(bool reload)
{
    if (reload)
        AssignSample(*working_, series_.samples[index_]);
    ApplyQuantities();
    for (int level = 0; level < ProofLevelCount; ++level)
        checked_[static_cast<size_t>(level)] = ProofForce(*working_, level) != 0.0;
    takeMaxForceEnabled_ = working_->elongationAtFm >= 0.0;
    EvaluateProperties(*working_);
    navigator_.ResetCursor();
    navigator_.AutoScale();
    // Overwrites the evaluation texts of the values_ that ApplyQuantities just built, but only
    // when evaluation is enabled.
    RefreshValuePanel();
}

void SampleChart::ApplyQuantities()
{
    x_ = PlotAbscissa(*working_, axis_);
    y_ = PlotOrdinate(*working_, quantity_);
    navigator_.SetScales(x_.resolution, y_.resolution, PlotXLimit, PlotOrdinateLimit(quantity_));
    navigator_.SetCurves({working_.get()}, axis_, quantity_);
    // This reader always works on percent elongation, whatever axis is shown; CollectDrawing reads
    // the modulus edge values through it.
    elongationReader_.Attach(*working_, PercentElongation);
    boxesEnabled_ = EvaluationEnabled();
    values_ = ValuePanelTexts();
}

void SampleChart::AcceptAbscissa(int axis, bool seriesChanged)
{
    axis_ = ClampAxisQuantity(axis);
    // When the series changed, the sample is reloaded from it, which discards unsaved edits in the
    // working copy.
    Reinitialise(seriesChanged);
    modified_ = true;
}

void SampleChart::AcceptOrdinate(int quantity, bool seriesChanged)
{
    quantity_ = ClampValueQuantity(quantity);
    Reinitialise(seriesChanged);
    modified_ = true;
}

void SampleChart::RefreshValuePanel()
{
    if (!EvaluationEnabled())
        return;
    const ResultTexts r = DescribeResults(*working_);
    values_.fm = r.fm;
    values_.rm = r.rm;
    values_.feh = r.feh;
    values_.reh = r.reh;
    values_.aeStart = r.aeStart;
    values_.aeEnd = r.aeEnd;
    values_.modulusStart = r.modulusStart;
    values_.modulusEnd = r.modulusEnd;
    boxesEnabled_ = ModulusEdgesUsable(*working_);
    // Unusable modulus edges clear every proof check, so all rp texts below become "-".
    if (!boxesEnabled_)
        checked_ = {};
    for (int level = 0; level < ProofLevelCount; ++level) {
        const size_t i = static_cast<size_t>(level);
        // A proof stress is shown only for a checked level that has a nonzero proof force.
        values_.rp[i] = checked_[i] && ProofForce(*working_, level) != 0.0
                            ? FormatResultStress(ProofStress(*working_, level))
                            : "-";
    }
}

bool SampleChart::CanRun(EvaluationCommand command) const
{
    if (!EvaluationEnabled() || working_->pointCount <= 0)
        return false;
    return command != EvaluationCommand::TakeMaxForce || (takeMaxForceEnabled_ && CanTakeMaxForce(*working_));
}

bool SampleChart::Run(EvaluationCommand command)
{
    if (!CanRun(command))
        return false;
    const ChartNavigator::Curve *cursor = navigator_.First();
    // The curve's own value at the cursor: the panel's rounding would move Fm by up to a force step.
    const double y = cursor ? cursor->value : 0.0;
    if (!ApplyEvaluationCommand(command, *working_, navigator_.CursorX(), y, quantity_))
        return false;
    // Automatic evaluation rebuilds the checks from the new proof forces, resets the cursor and
    // rescales without reloading. Other commands only refresh the texts.
    if (command == EvaluationCommand::AutomaticEvaluation)
        Reinitialise(false);
    else
        RefreshValuePanel();
    modified_ = true;
    return true;
}

bool SampleChart::SetProofLevel(int level, bool checked)
{
    // An out-of-range level, or proof levels being disabled, is rejected without touching any
    // state.
    if (level < 0 || level >= ProofLevelCount || !ProofLevelsEnabled())
        return false;
    checked_[static_cast<size_t>(level)] = checked;
    RefreshValuePanel();
    modified_ = true;
    return true;
}

void SampleChart::CollectDrawing(std::vector<ChartMarker> &markers, std::vector<ChartLine> &lines)
{
    markers.clear();
    lines.clear();
    if (!EvaluationEnabled())
        return;
    SampleRecord &s = *working_;
    const std::pair<double, RgbColour> positions[] = {
        {s.elongationAtFm, FmColour}, {s.yieldPointAt, YieldColour},      {s.aeStart, AeColour},
        {s.aeEnd, AeColour},          {s.modulusFitStart, ModulusColour}, {s.modulusFitEnd, ModulusColour}};
    for (const auto &[x, colour] : positions)
        if (x > 0.0)
            markers.push_back({x, colour});
    if (!HasModulusInterval(s))
        return;
    const double e1 = s.modulusFitStart;
    const double e2 = s.modulusFitEnd;
    const bool force = quantity_ == Force;
    const double p = force ? elongationReader_.ForceAt(e1, false) : elongationReader_.StressAt(e1, false);
    const double q = force ? elongationReader_.ForceAt(e2, false) : elongationReader_.StressAt(e2, false);
    // k and b are the slope and intercept of the line through both edge points. For example,
    // e1=0.1 with p=20 and e2=0.3 with q=60 gives k=200 and b=0.
    const double k = (q - p) / (e2 - e1);
    const double b = p - e1 * k;
    lines.push_back({k, b, ModulusColour});
    for (int level = 0; level < ProofLevelCount; ++level) {
        const bool on = checked_[static_cast<size_t>(level)];
        // b - level*k shifts the modulus line right by the level along x; with k=200, the 0.2 line
        // has b=-40.
        if (on)
            lines.push_back({k, b - ProofLevels[level] * k, ProofColours[level]});
        // The switch is written for unchecked levels too, in the working copy, so a later commit
        // records exactly which offset lines were drawn.
        s.chartSwitches[FirstOffsetSwitch + level] = on ? 1 : 0;
    }
}

bool SampleChart::CommitAndSave()
{
    SampleRecord &slot = series_.samples[index_];
    // The old contents are kept so the change can be diffed and the slot restored if saving fails.
    auto previous = std::make_unique<SampleRecord>();
    AssignSample(*previous, slot);
    AssignSample(slot, *working_);
    // Unchecked levels are zeroed only in the series slot; the working copy keeps them, so
    // checking a level again shows its value.
    for (int level = 0; level < ProofLevelCount; ++level) {
        if (!checked_[static_cast<size_t>(level)]) {
            ProofForce(slot, level) = 0.0;
            ProofStress(slot, level) = 0.0;
        }
    }
    FileChange change{"chart evaluation changed",
                      "specimen " + std::to_string(index_ + 1) + " (" +
                          Cp1250ToUtf8(GetText(slot.designation)) + ")",
                      {}};
    DiffSampleFields(change.fields, index_, *previous, slot);
    // Only a zero result counts as saved; any other result puts the previous sample back into the
    // series.
    if (SaveSeries(series_, false, paths_, change) == 0)
        return true;
    AssignSample(slot, *previous);
    return false;
}

std::string SampleChart::Title() const
{
    return "Wykres badania próbki " + Cp1250ToUtf8(GetText(working_->designation)) + " z serii " +
           Cp1250ToUtf8(GetText(series_.heatNumber));
}

std::string SampleChart::OrdinateText() const
{
    const ChartNavigator::Curve *c = navigator_.First();
    // "---" is shown when there is no curve or the cursor lies outside the first curve's range.
    if (!c || !c->reader.IsWithin(navigator_.CursorX()))
        return "---";
    return FormatNumber(y_.format.c_str(), c->displayed);
}

std::string SampleChart::AbscissaText() const
{
    // The abscissa is formatted with no range check, so it shows even where the ordinate shows
    // "---".
    return FormatNumber(x_.format.c_str(), navigator_.DisplayedX());
}

} // namespace hk240
