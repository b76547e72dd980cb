/*
 * Keeps a working copy of one channel's calibration, taken from a CalibrationSet when it is
 * constructed. Typed text passes through Accept, which parses it, checks the field's range and
 * rounds it to the channel's resolution. Only then does it reach the copy. SlotOf maps a field to
 * its member and is shared by Value and Accept. Save copies the working values back into the set's
 * record and writes the file. The point-count list index and the number of points convert through
 * PointCountOfSelection and SelectionOfPointCount.
 */
#include "channels/calibration_editor.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace hk240 {

namespace {

// Point bounds are sums of stored values and the spacing; without a little slack 0.2 + 0.1 would
// refuse a typed 0.3.
constexpr double BoundSlack = 1e-9;

// Indexed by channel. It bounds Maximum on force channels and sets the base of each point's upper
// bound.
constexpr double FullScales[ChannelCount] = {37.5, 25.0, 12.5, 200.0, 1000.0, 400.0, 200.0, 100.0};

} // namespace

const std::array<const char *, CardRangeCount> &CardRangeItems()
{
    static const std::array<const char *, CardRangeCount> items = {"±10V", "±5V", "±1V", "±0,2V"};
    return items;
}

// Selection 0 means no points, and selection s means s+1 points, so 3 gives 4. Selections above
// the list are capped at its last entry.
int PointCountOfSelection(int selection)
{
    if (selection <= 0)
        return 0;
    return std::min(selection, PointCountItems - 1) + 1;
}

// The inverse of PointCountOfSelection for counts of 2 or more; for example, 4 gives 3. Counts
// beyond MaxCorrectionPoints are capped.
int SelectionOfPointCount(int count)
{
    if (count <= 1)
        return 0;
    return std::min(count, MaxCorrectionPoints) - 1;
}

// An invalid channel falls back to FirstForceChannel. For the encoder, the points and the count
// selection keep their defaults, since nothing is read for them.
CalibrationEditor::CalibrationEditor(CalibrationSet &set, int channel)
    : set_(set), channel_(IsValidChannel(channel) ? channel : FirstForceChannel),
      fullScale_(FullScales[channel_])
{
    const ChannelCalibration &r = set_.channels[channel_];
    gain_ = r.gainPer5V;
    zeroLevel_ = r.zeroLevel;
    minimum_ = r.minValue;
    maximum_ = r.maxValue;
    // A damaged file must not pick an entry beyond the list or read past the sixteen points.
    cardRange_ = std::clamp<int>(r.cardRangeIndex, 0, CardRangeCount - 1);
    if (!IsEncoder()) {
        const int count = std::clamp<int>(r.correctionPointCount, 0, MaxCorrectionPoints);
        for (int i = 0; i < count; ++i)
            points_[i] = r.correctionPoints[i];
        countSelection_ = SelectionOfPointCount(count);
    }
}

std::string CalibrationEditor::Title() const
{
    const std::string caption = ChannelTable(channel_).caption;
    return (IsForce() ? "Kalibracja toru pomiarowego siły (" : "Kalibracja toru pomiarowego wydłużenia (") +
           caption + ")";
}

const char *CalibrationEditor::GainLabel() const
{
    return IsEncoder() ? "Mnożnik:" : "Przyrost wskazania dla przyrostu napięcia o 5V:";
}

void CalibrationEditor::SetCardRangeSelection(int selection)
{
    if (selection >= 0 && selection < CardRangeCount)
        cardRange_ = selection;
}

// Growing from 2 to 4 points with point 1 at 50 fills in empty points 2 and 3 as 51 and 52.
// Shrinking resets the dropped points, so they are not kept if the count grows again.
void CalibrationEditor::SetCountSelection(int selection)
{
    if (!CountListEnabled() || selection < 0 || selection >= PointCountItems)
        return;
    const int oldCount = PointCount();
    const int newCount = PointCountOfSelection(selection);
    for (int i = oldCount; i < newCount; ++i)
        if (i > 0 && points_[i].value == 0.0)
            points_[i].value = points_[i - 1].value + 1.0;
    for (int i = newCount; i < oldCount; ++i)
        points_[i] = CorrectionPoint{};
    countSelection_ = selection;
}

// Only point fields depend on the selected count; the four single fields are always enabled.
bool CalibrationEditor::FieldEnabled(const CalibrationField &field) const
{
    switch (field.kind) {
    case CalibrationFieldKind::PointValue:
    case CalibrationFieldKind::PointCorrection:
        return PointInUse(field.point);
    default:
        return true;
    }
}

std::vector<CalibrationField> CalibrationEditor::AllFields()
{
    std::vector<CalibrationField> fields = {{CalibrationFieldKind::Gain, 0},
                                            {CalibrationFieldKind::ZeroLevel, 0},
                                            {CalibrationFieldKind::Minimum, 0},
                                            {CalibrationFieldKind::Maximum, 0}};
    for (int p = 0; p < MaxCorrectionPoints; ++p) {
        fields.push_back({CalibrationFieldKind::PointValue, p});
        fields.push_back({CalibrationFieldKind::PointCorrection, p});
    }
    return fields;
}

std::vector<CalibrationField> CalibrationEditor::EnabledFields() const
{
    std::vector<CalibrationField> fields;
    for (const CalibrationField &f : AllFields())
        if (FieldEnabled(f))
            fields.push_back(f);
    return fields;
}

// A single template serves both const and non-const editors, returning a reference of the matching
// constness. The point index is clamped so a bad index cannot reach past points_, and an unknown
// kind falls back to gain_.
template <typename Editor> auto &CalibrationEditor::SlotOf(Editor &editor, const CalibrationField &field)
{
    const int p = std::clamp(field.point, 0, MaxCorrectionPoints - 1);
    switch (field.kind) {
    case CalibrationFieldKind::Gain:
        return editor.gain_;
    case CalibrationFieldKind::ZeroLevel:
        return editor.zeroLevel_;
    case CalibrationFieldKind::Minimum:
        return editor.minimum_;
    case CalibrationFieldKind::Maximum:
        return editor.maximum_;
    case CalibrationFieldKind::PointValue:
        return editor.points_[p].value;
    case CalibrationFieldKind::PointCorrection:
        return editor.points_[p].correction;
    }
    return editor.gain_;
}

double CalibrationEditor::Value(const CalibrationField &field) const
{
    return SlotOf(*this, field);
}

std::string CalibrationEditor::FieldText(const CalibrationField &field) const
{
    // The encoder's multiplier always shows four decimals; everything else is formatted by the
    // channel's rules.
    if (IsEncoder() && field.kind == CalibrationFieldKind::Gain)
        return FormatNumber("%.04lf", gain_);
    return FormatChannelValue(set_, Value(field), channel_);
}

bool CalibrationEditor::InRange(const CalibrationField &field, double x) const
{
    // Every test is written as "inside", so NaN is refused by all of them.
    const bool force = IsForce();
    switch (field.kind) {
    case CalibrationFieldKind::Gain:
        return force ? (-2000 <= x && x <= 2000) : (-200 <= x && x <= 200);
    case CalibrationFieldKind::ZeroLevel:
        return force ? (-100 < x && x < 100) : (-200 <= x && x <= 200);
    case CalibrationFieldKind::Minimum:
        return force ? (-100 < x && x <= 0) : (-200 <= x && x < 10);
    case CalibrationFieldKind::Maximum:
        if (!force)
            return 10 <= x && x <= 200;
        // On a force channel, Maximum must be below fullScale_ plus a margin: 1000 allows up to
        // 1200 (exclusive), and 400 allows up to 500 (exclusive).
        return 10 <= x && x < fullScale_ + (fullScale_ == 1000.0 ? 200 : 100);
    case CalibrationFieldKind::PointCorrection:
        return force ? (-100 < x && x < 100) : (-200 <= x && x <= 200);
    case CalibrationFieldKind::PointValue:
        break;
    }
    // A point value must lie between the previous point plus the spacing and fullScale_ plus p
    // spacings. If the next point is in use, it must also stay at most the next point minus the
    // spacing. For p=0 the lower bound is 0.
    const int p = field.point;
    if (p < 0 || p >= MaxCorrectionPoints)
        return false;
    const double g = PointSpacing();
    const double lower = p == 0 ? 0.0 : points_[p - 1].value + g;
    double upper = fullScale_ + p * g;
    if (PointInUse(p + 1))
        upper = std::min(upper, points_[p + 1].value - g);
    return lower - BoundSlack <= x && x <= upper + BoundSlack;
}

double CalibrationEditor::Rounded(double x) const
{
    // A damaged step from the file would turn every number into NaN.
    const double step = set_.channels[channel_].resolution;
    return step > 0 && std::isfinite(step) ? RoundToStep(x, step) : x;
}

// A refused text leaves the stored value unchanged.
bool CalibrationEditor::Accept(const CalibrationField &field, std::string_view text)
{
    double x = 0;
    if (!ParseNumber(text, x) || !InRange(field, x))
        return false;
    SlotOf(*this, field) = Rounded(x);
    return true;
}

// Only the first count points are copied, and the record is marked calibrated. The set is changed
// even when writing the file fails; the write's result is returned.
int CalibrationEditor::Save(const std::string &path)
{
    ChannelCalibration &r = set_.channels[channel_];
    const int count = PointCount();
    for (int i = 0; i < count; ++i)
        r.correctionPoints[i] = points_[i];
    r.correctionPointCount = count;
    r.cardRangeIndex = cardRange_;
    r.gainPer5V = gain_;
    r.zeroLevel = zeroLevel_;
    r.minValue = minimum_;
    r.maxValue = maximum_;
    r.calibrated = 1;
    return WriteCalibrationFile(path, set_);
}

} // namespace hk240
