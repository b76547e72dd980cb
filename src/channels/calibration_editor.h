#pragma once

#include "channels/channel_calibration.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// The editable numbers of a calibration dialog.
enum class CalibrationFieldKind { Gain, ZeroLevel, Minimum, Maximum, PointValue, PointCorrection };

struct CalibrationField
{
    CalibrationFieldKind kind = CalibrationFieldKind::Gain;
    int point = 0; // 0 to 15 for the point fields

    bool operator==(const CalibrationField &) const = default;
};

constexpr int CardRangeCount = 4;
// "±10V", "±5V", "±1V", "±0,2V" (UTF-8).
const std::array<const char *, CardRangeCount> &CardRangeItems();
// The count list: "0", "2", "3" ... "16".
constexpr int PointCountItems = MaxCorrectionPoints;
// Entry i of the count list means 0 points for i = 0 (and for no entry, -1), else i + 1.
int PointCountOfSelection(int selection);
// The entry showing `count` points; a count of 1 shows as "0", one beyond the table as "16".
int SelectionOfPointCount(int count);

// Working copy of one channel's record for the force and elongation calibration dialogs: the fields
// are checked one by one as they are left, and Save puts them into the live set and the file.
class CalibrationEditor
{
public:
    // Loads the record of `channel` (0 to 7) from `set`, which must outlive the editor.
    CalibrationEditor(CalibrationSet &set, int channel);

    int Channel() const { return channel_; }
    bool IsForce() const { return IsForceChannel(channel_); }
    bool IsEncoder() const { return channel_ == EncoderChannel; }
    // Largest point value of the first point; FS of the range or sensor (the encoder: 200 mm).
    double FullScale() const { return fullScale_; }
    // Least spacing between neighbouring point values.
    double PointSpacing() const { return IsForce() ? 1.0 : 0.1; }

    // Window title, gain label and unit by channel (UTF-8).
    std::string Title() const;
    const char *GainLabel() const;
    const char *Unit() const { return IsForce() ? "kN" : "mm"; }
    bool CardRangeShown() const { return !IsEncoder(); }
    bool CountListEnabled() const { return !IsEncoder(); }

    int CardRangeSelection() const { return cardRange_; }
    void SetCardRangeSelection(int selection);
    // -1 while no entry is chosen (the encoder); saves as 0 points.
    int CountSelection() const { return countSelection_; }
    int PointCount() const { return PointCountOfSelection(countSelection_); }
    // A new count from the list: points that come into use are spread 1.0 apart where they were 0,
    // points that go out of use are cleared.
    void SetCountSelection(int selection);
    bool PointInUse(int point) const { return point >= 0 && point < PointCount(); }
    bool FieldEnabled(const CalibrationField &field) const;
    // Every enabled field, in the order of the window.
    std::vector<CalibrationField> EnabledFields() const;
    // All 36 fields.
    static std::vector<CalibrationField> AllFields();

    double Value(const CalibrationField &field) const;
    // The stored value as the field shows it.
    std::string FieldText(const CalibrationField &field) const;
    // The field's range rule for a typed number (before rounding).
    bool InRange(const CalibrationField &field, double x) const;
    // A typed text: exactly one number within the field's range is stored, rounded to the channel's
    // resolution; anything else is refused and nothing changes.
    bool Accept(const CalibrationField &field, std::string_view text);

    // Puts the working copy into the live record, marks it calibrated and writes the whole set to
    // `path`. 0 on success, -1 when the file could not be written (the record keeps the new values).
    int Save(const std::string &path);

private:
    template <typename Editor> static auto &SlotOf(Editor &editor, const CalibrationField &field);
    double Rounded(double x) const;

    CalibrationSet &set_;
    int channel_;
    double fullScale_;
    double gain_ = 0;
    double zeroLevel_ = 0;
    double minimum_ = 0;
    double maximum_ = 0;
    int cardRange_ = -1;
    int countSelection_ = -1;
    CorrectionPoint points_[MaxCorrectionPoints] = {};
};

} // namespace hk240
