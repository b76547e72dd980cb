#pragma once

#include "channels/channel_calibration.h"
#include "platform/data_paths.h"
#include "series/series_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hk240 {

// Widths of the sample data number boxes, in characters; the text fields take text_limits.
namespace sample_limits {
constexpr int DimensionEdit = 5;
constexpr int AreaEdit = 7;
constexpr int GaugeLengthEdit = 6;
constexpr int EnvironmentEdit = 5;
} // namespace sample_limits

// The live chart's quantities and scale indices as the series and the settings dialog hold them.
struct ChartSettings
{
    std::int32_t xQuantity = PercentElongation;
    std::int32_t yQuantity = Force;
    std::int32_t xScaleIndex = 0;
    std::int32_t yScaleIndex = 0;
};

// Quantities outside their lists become 0, then indices outside the list of their quantity become 0,
// so that values from a file or the caller can never index past a table.
ChartSettings ClampChartSettings(ChartSettings settings);
ChartSettings ChartSettingsOf(const SeriesData &series);
void StoreChartSettings(SeriesData &series, const ChartSettings &settings);

// The five number fields of a specimen that are checked when they are left.
enum class DimensionField { Width, Thickness, Diameter, Area, GaugeLength };
struct DimensionBounds
{
    double lower;
    double upper;
    bool upperIncluded; // L0 may equal its upper bound, the cross-section values may not
};
DimensionBounds BoundsOf(DimensionField field);
// A value is accepted when v >= lower and v rounded to 0.01 is below the upper bound (or, for L0,
// not above it). Returns v rounded to 0.01, or nothing.
std::optional<double> AcceptDimension(DimensionField field, double value);
// The same on a typed text: exactly one number ("," as the decimal sign) and nothing after it.
// Returns v itself (not rounded), or nothing.
std::optional<double> ReadDimension(DimensionField field, std::string_view text);
// v rounded to 0.01 with "%.02lf" and a decimal comma.
std::string DimensionText(double value);

enum class EnvironmentField { Humidity, Temperature };
// Humidity in [0, 100] %, temperature in [-20, 50] degrees C, after rounding to 0.1. Returns the
// rounded value, or nothing.
std::optional<double> AcceptEnvironment(EnvironmentField field, double value);
std::optional<double> ReadEnvironment(EnvironmentField field, std::string_view text);
// "%.01lf" with a decimal comma; "" when the value means "not measured".
std::string EnvironmentText(EnvironmentField field, double value);

// The heat number names the series file: letters of the Polish alphabet and the Latin ones, digits,
// blanks and the signs - + / . , ( ) [ ] < > ! ? (code page 1250 text).
bool IsHeatNumberText(std::string_view cp1250);
// "YYYY-MM-DD" naming a day that exists: the series file's directories are taken from it.
bool IsTestDateText(std::string_view text);
// A sound record has a positive resolution and a display format with exactly one floating
// conversion; a channel can be measured with when its record is calibrated and sound.
bool IsChannelRecordSound(const ChannelCalibration &record);
bool IsChannelUsable(const ChannelCalibration &record);
// The specimen keeps the elementary divisions and display formats of the series' two channels.
void TakeChannelRecords(SampleRecord &target, const SeriesData &series, const CalibrationSet &calibration);
// Slot of a used specimen whose designation equals `designation` byte for byte, or -1.
int FindDesignation(const SeriesData &series, std::string_view designation);
// A series keeps its header (heat number, test number, characteristic, shape, material, ranges,
// environment) once it has been written to its file.
inline bool HeaderEditable(const SeriesData &series)
{
    return series.isNew != 0;
}

// Messages of the sample data entry (UTF-8).
namespace sample_texts {
constexpr const char *Caption = "Dane pomiaru";
constexpr const char *BadHeatNumber = "Niepoprawny numer wytopu!";
constexpr const char *BadHeatNumberCharacters =
    "Niepoprawny numer protokołu!\nDozwolne są litery, cyfry\nspacje oraz znaki: -+/.,()[]<>!?";
constexpr const char *BadTestDate = "Niepoprawna data badania!\nWymagana data w postaci RRRR-MM-DD.";
constexpr const char *SeriesExists = "Protokół od tym numerze już istnieje!";
constexpr const char *BadDesignation = "Niepoprawne oznaczenie próbki!";
constexpr const char *DuplicateDesignation = "Próbka o tym oznaczeniu już istnieje!";
constexpr const char *BadWidth = "Niepoprawny przekrój próbki!\nOgraniczenie: 0,1 <= wymiar1 < 100";
constexpr const char *BadThickness = "Niepoprawny przekrój próbki!\nOgraniczenie: 0,1 <= wymiar2 < 100";
constexpr const char *BadDiameter = "Niepoprawny przekrój próbki!\nOgraniczenie: 0,1 <= średnica < 100";
constexpr const char *BadArea = "Niepoprawny przekrój próbki!\nOgraniczenie: 1 <= przekrój < 10000";
constexpr const char *BadGaugeLength = "Niepoprawna długość próbki!\nOgraniczenie: 20 <= długość <= 250";
constexpr const char *ForceNotCalibrated = "Wybrany zakres pomiarowy siły nie został wykalibrowany!\n"
                                           "Przed rozpoczęciem pomiarów konieczna jest kalibracja.";
constexpr const char *ElongationNotCalibrated = "Wybrany ekstensometr nie został wykalibrowany!\n"
                                                "Przed rozpoczęciem pomiarów konieczna jest kalibracja.";
} // namespace sample_texts

// "Seria "<heat number>" zawiera już maksymalną ilość pomiarów." (UTF-8).
std::string SeriesFullText(const SeriesData &series);

// What the operator typed and chose in the sample data dialog ("Dalej"). Texts are code page 1250
// as typed; they are taken by the field rule (trimmed, inner blanks reduced, cut to the field).
struct SampleEntryInput
{
    std::string heatNumber;
    std::string testNumber;
    std::string testDate;
    std::string characteristic;
    std::string material;
    std::string remarks1;
    std::string remarks2;
    std::string testedBy;
    std::string designation;
    std::int32_t shape = Round; // -1 when no shape radio is checked
    bool encoder = true;
    int extensometerIndex = 1;
    int forceRangeIndex = ForceRangeIndex(Force200kNChannel);
};

// The rules of the sample data dialog over the current series: what it shows at opening, the checks
// of the fields when they are left, and "Dalej", which writes the series header (while the series is
// new) and the specimen into the next free slot.
class SampleEntry
{
public:
    enum class Field {
        None,
        HeatNumber,
        TestDate,
        Designation,
        Width,
        Thickness,
        Diameter,
        Area,
        GaugeLength,
        Humidity,
        Temperature
    };
    struct Refusal
    {
        std::string text; // UTF-8
        Field focus = Field::None;
    };
    // What a field shows after it was left; `keepFocus` when a failed check takes the focus back.
    struct Leave
    {
        bool valid = false;
        bool keepFocus = false;
        std::optional<std::string> text; // code page 1250; nothing = leave the text as typed
    };

    // `defaults` are the configuration's chart quantities and scales, used for a new series; `paths`
    // says where series files lie.
    SampleEntry(SeriesData &series, const CalibrationSet &calibration, const ChartSettings &defaults,
                const DataPaths &paths = {});

    // Opening values.
    bool HeaderEditable() const { return hk240::HeaderEditable(series_); }
    int TargetSlot() const { return series_.sampleCount; }
    double Accepted(DimensionField field) const { return accepted_[static_cast<int>(field)]; }
    // The text of a dimension edit at opening: "10,0", "10,0", "14,0", "100,0", "70,00".
    static std::string InitialDimensionText(DimensionField field);
    std::string HumidityText() const;
    std::string TemperatureText() const;
    // The combo positions and the sensor radio at opening.
    bool OpensWithEncoder() const { return series_.elongationChannel == EncoderChannel; }
    int InitialForceRangeIndex() const { return ForceRangeIndex(series_.forceChannel); }
    int InitialExtensometerIndex() const;

    // Chart settings for this specimen ("Ustawienia <F8>" reads and replaces them).
    const ChartSettings &Chart() const { return chart_; }
    void SetChart(const ChartSettings &settings) { chart_ = ClampChartSettings(settings); }

    // Leaving a field; `focusChecks` is off only while the dialog is being cancelled.
    Leave LeaveDimension(DimensionField field, std::string_view text, bool focusChecks);
    Leave LeaveEnvironment(EnvironmentField field, std::string_view text, bool focusChecks);
    // The heat number is trimmed and written back; its characters are checked.
    Leave LeaveHeatNumber(std::string_view text, bool focusChecks) const;

    // "Dalej": validates in order and writes into the series as it goes; nothing on success.
    std::optional<Refusal> Submit(const SampleEntryInput &input);

private:
    SeriesData &series_;
    const CalibrationSet &calibration_;
    DataPaths paths_;
    double accepted_[5];
    ChartSettings chart_;
};

} // namespace hk240
