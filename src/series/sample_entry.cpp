/*
 * Checks and commits what the sample data dialog collects for one specimen. Free functions hold
 * the rule for each kind of field: dimension bounds with rounding to hundredths, environment
 * bounds with rounding to tenths, the heat number character set, the date pattern and channel
 * usability. Between the dialog's leave checks, SampleEntry keeps the last accepted dimension
 * values and the chart settings. Submit checks the header, designation, dimensions, channels and
 * date in that order. It writes into the series and its slot sampleCount as it goes, and returns
 * the first refusal or nothing.
 */
#include "series/sample_entry.h"

#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/quantities.h"
#include "series/results_table.h"
#include "series/series_file.h"

#include <cmath>

namespace hk240 {

namespace {

// Indexed by the DimensionField value. The lower bound is always included; the upper bound is
// excluded unless the third member is true. So a width of 100 is refused, while a gauge length of
// 250 is accepted.
constexpr DimensionBounds Bounds[] = {
    {0.1, 100, false}, // width
    {0.1, 100, false}, // thickness
    {0.1, 100, false}, // diameter
    {1, 10000, false}, // area
    {20, 250, true},   // gauge length
};

// Texts and values must describe the same numbers: the dialog starts with the texts, while
// accepted_ starts with the values.
constexpr const char *InitialTexts[] = {"10,0", "10,0", "14,0", "100,0", "70,00"};
constexpr double InitialValues[] = {10, 10, 14, 100, 70};

// Values below 0 % humidity or -273 °C mean not measured, and EnvironmentText shows them as an
// empty field.
bool IsMeasured(EnvironmentField field, double value)
{
    return field == EnvironmentField::Humidity ? value >= 0 : value >= -273;
}

std::string Take(std::string_view text, size_t limit)
{
    return NormalizeFieldText(text, limit);
}

// A year divisible by 100 is a leap year only when it is also divisible by 400.
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

// Each quantity is clamped before its scale index, because the valid scale indexes depend on the
// clamped quantity.
ChartSettings ClampChartSettings(ChartSettings s)
{
    s.xQuantity = ClampAxisQuantity(s.xQuantity);
    s.yQuantity = ClampValueQuantity(s.yQuantity);
    s.xScaleIndex = ClampScaleIndex(XQuantity(s.xQuantity), s.xScaleIndex);
    s.yScaleIndex = ClampScaleIndex(YQuantity(s.yQuantity), s.yScaleIndex);
    return s;
}

ChartSettings ChartSettingsOf(const SeriesData &series)
{
    return {series.xQuantity, series.yQuantity, series.xScaleIndex, series.yScaleIndex};
}

void StoreChartSettings(SeriesData &series, const ChartSettings &settings)
{
    series.xQuantity = settings.xQuantity;
    series.yQuantity = settings.yQuantity;
    series.xScaleIndex = settings.xScaleIndex;
    series.yScaleIndex = settings.yScaleIndex;
}

DimensionBounds BoundsOf(DimensionField field)
{
    return Bounds[static_cast<int>(field)];
}

// The lower bound tests the value as parsed; the upper bound tests the value rounded to
// hundredths. A width of 99.996, once rounded to 100.00, is refused, while a gauge length of
// 250.004 rounds to 250.00 and passes.
std::optional<double> AcceptDimension(DimensionField field, double value)
{
    const DimensionBounds b = BoundsOf(field);
    const double rounded = RoundToHundredthDecimal(value);
    const bool below = b.upperIncluded ? rounded <= b.upper : rounded < b.upper;
    if (!(value >= b.lower && below))
        return std::nullopt;
    return rounded;
}

// Returns the parsed value, not the rounded one; LeaveDimension rounds it when storing.
std::optional<double> ReadDimension(DimensionField field, std::string_view text)
{
    double v = 0;
    if (!ParseNumber(text, v) || !AcceptDimension(field, v))
        return std::nullopt;
    return v;
}

std::string DimensionText(double value)
{
    return FormatNumber("%.02lf", RoundToHundredthDecimal(value));
}

// Both bounds apply to the value rounded to tenths and are included: humidity 0 to 100,
// temperature -20 to 50. So a humidity of 100.04 rounds to 100.0 and passes.
std::optional<double> AcceptEnvironment(EnvironmentField field, double value)
{
    const double rounded = RoundToTenthDecimal(value);
    const bool humidity = field == EnvironmentField::Humidity;
    const double lower = humidity ? 0 : -20;
    const double upper = humidity ? 100 : 50;
    if (!(rounded >= lower && rounded <= upper))
        return std::nullopt;
    return rounded;
}

std::optional<double> ReadEnvironment(EnvironmentField field, std::string_view text)
{
    double v = 0;
    if (!ParseNumber(text, v))
        return std::nullopt;
    return AcceptEnvironment(field, v);
}

// One decimal, or empty when the value marks no measurement.
std::string EnvironmentText(EnvironmentField field, double value)
{
    return IsMeasured(field, value) ? FormatNumber("%.01lf", value) : std::string();
}

// The allowed set is converted once to code page 1250, so the check runs on the same bytes the
// dialog passes in. An empty text passes, and Submit refuses it separately.
bool IsHeatNumberText(std::string_view cp1250)
{
    static const std::string allowed = Utf8ToCp1250(
        "AaĄąBbCcĆćDdEeĘęFfGgHhIiJjKkLlŁłMmNnŃńOoÓóPpQqRrSsŚśTtVvUuWwXxYyZzŹźŻż0123456789-+/.,()[]<>!? ");
    return cp1250.find_first_not_of(allowed) == std::string_view::npos;
}

// Accepts only YYYY-MM-DD with digits in all eight number places, a year of at least 1, a month
// from 1 to 12 and a day within that month. Day 29 of month 02 passes only in a leap year.
bool IsTestDateText(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int fields[3] = {0, 0, 0};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f)
        for (size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            fields[f] = fields[f] * 10 + (text[i] - '0');
        }
    const int year = fields[0], month = fields[1], day = fields[2];
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const int days[12] = {31, IsLeapYear(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= days[month - 1];
}

// Sound means a positive, finite resolution and a display format that passes IsSafeDoubleFormat;
// IsChannelUsable also needs the calibrated flag.
bool IsChannelRecordSound(const ChannelCalibration &record)
{
    return record.resolution > 0 && std::isfinite(record.resolution) &&
           IsSafeDoubleFormat(record.displayFormat);
}

bool IsChannelUsable(const ChannelCalibration &record)
{
    return record.calibrated != 0 && IsChannelRecordSound(record);
}

// The specimen keeps its own copy of both channels' resolution and display format, taken from the
// channels now set in the series.
void TakeChannelRecords(SampleRecord &target, const SeriesData &series, const CalibrationSet &calibration)
{
    const ChannelCalibration &elongation = calibration.channels[series.elongationChannel];
    const ChannelCalibration &force = calibration.channels[series.forceChannel];
    target.elongationResolution = elongation.resolution;
    SetText(target.elongationFormat, GetText(elongation.displayFormat));
    target.forceResolution = force.resolution;
    SetText(target.forceFormat, GetText(force.displayFormat));
}

// Compares exact bytes over the shown specimens only, and returns the first match or -1.
int FindDesignation(const SeriesData &series, std::string_view designation)
{
    const int used = ShownSampleCount(series);
    for (int k = 0; k < used; ++k)
        if (GetText(series.samples[k].designation) == designation)
            return k;
    return -1;
}

std::string SeriesFullText(const SeriesData &series)
{
    return "Seria \"" + Cp1250ToUtf8(GetText(series.heatNumber)) +
           "\" zawiera już maksymalną ilość pomiarów.";
}

// accepted_ starts at the values that match the dialog's starting texts. A new series takes the
// default chart settings and a kept one takes its own; both are clamped.
SampleEntry::SampleEntry(SeriesData &series, const CalibrationSet &calibration, const ChartSettings &defaults,
                         const DataPaths &paths)
    : series_(series), calibration_(calibration), paths_(paths)
{
    for (int i = 0; i < 5; ++i)
        accepted_[i] = InitialValues[i];
    chart_ = ClampChartSettings(HeaderEditable() ? defaults : ChartSettingsOf(series));
}

std::string SampleEntry::InitialDimensionText(DimensionField field)
{
    return InitialTexts[static_cast<int>(field)];
}

std::string SampleEntry::HumidityText() const
{
    return EnvironmentText(EnvironmentField::Humidity, series_.humidity);
}

std::string SampleEntry::TemperatureText() const
{
    return EnvironmentText(EnvironmentField::Temperature, series_.temperature);
}

int SampleEntry::InitialExtensometerIndex() const
{
    // Opening with "Ekstensometr:" checked selects the middle sensor, as choosing that radio does.
    return OpensWithEncoder() ? series_.elongationChannel : 1;
}

// An accepted text stores its value. A refused text with focus checks on holds the focus and
// returns no text. With checks off, the edit falls back to the previous accepted value, rounded to
// hundredths.
SampleEntry::Leave SampleEntry::LeaveDimension(DimensionField field, std::string_view text, bool focusChecks)
{
    double &accepted = accepted_[static_cast<int>(field)];
    Leave leave;
    if (const auto v = ReadDimension(field, text)) {
        leave.valid = true;
        accepted = *v;
    } else if (focusChecks) {
        leave.keepFocus = true;
        return leave;
    }
    accepted = RoundToHundredthDecimal(accepted);
    leave.text = DimensionText(accepted);
    return leave;
}

SampleEntry::Leave SampleEntry::LeaveEnvironment(EnvironmentField field, std::string_view text,
                                                 bool focusChecks)
{
    // Humidity and temperature live in the series itself, so an accepted value reaches the series
    // here, before any Submit.
    double &stored = field == EnvironmentField::Humidity ? series_.humidity : series_.temperature;
    Leave leave;
    if (const auto v = ReadEnvironment(field, text)) {
        leave.valid = true;
        stored = *v;
    } else if (focusChecks) {
        leave.keepFocus = true;
        return leave;
    }
    // A refused text with checks off shows the stored series value again, which is empty if it was
    // never measured.
    leave.text = EnvironmentText(field, stored);
    return leave;
}

// Trims spaces, tabs and line breaks at both ends. Blank text gives an empty string, which passes
// here; only Submit refuses an empty heat number. Nothing is stored.
SampleEntry::Leave SampleEntry::LeaveHeatNumber(std::string_view text, bool focusChecks) const
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    const std::string trimmed(first == std::string_view::npos ? std::string_view()
                                                              : text.substr(first, last - first + 1));
    Leave leave;
    leave.text = trimmed;
    leave.valid = IsHeatNumberText(trimmed);
    leave.keepFocus = !leave.valid && focusChecks;
    return leave;
}

std::optional<SampleEntry::Refusal> SampleEntry::Submit(const SampleEntryInput &in)
{
    using namespace sample_texts;
    // This also guards the index into samples used below.
    if (series_.sampleCount < 0 || series_.sampleCount >= MaxSamplesPerSeries)
        return Refusal{SeriesFullText(series_), Field::None};

    // Taken before the header branch because both the new-series checks and the final date check
    // need it.
    const std::string testDate = Take(in.testDate, text_limits::TestDate);
    if (HeaderEditable()) {
        const std::string heat = Take(in.heatNumber, text_limits::HeatNumber);
        if (heat.empty())
            return Refusal{BadHeatNumber, Field::HeatNumber};
        // F12 typed in the field skips its leave check; the name of a file must not depend on that.
        if (!IsHeatNumberText(heat))
            return Refusal{BadHeatNumberCharacters, Field::HeatNumber};
        // The date names the new series' directories, so the existence check must use it.
        if (!IsTestDateText(testDate))
            return Refusal{BadTestDate, Field::TestDate};
        // The existence check runs before any header field is written, so a refused heat number
        // leaves the series header unchanged.
        if (SeriesFileExists(testDate, heat, paths_))
            return Refusal{SeriesExists, Field::HeatNumber};
        SetText(series_.heatNumber, heat);
        SetText(series_.testNumber, Take(in.testNumber, text_limits::TestNumber));
        SetText(series_.characteristic, Take(in.characteristic, text_limits::Characteristic));
        // Any other shape value, including -1 for none checked, becomes arbitrary.
        series_.crossSectionShape = in.shape == Rectangular || in.shape == Round ? in.shape : Arbitrary;
        SetText(series_.material, Take(in.material, text_limits::Material));
        // An extensometer index outside 0..EncoderChannel-1 falls back to 1; a force index outside
        // the range count falls back to the 200 kN range.
        const int extensometer =
            in.extensometerIndex >= 0 && in.extensometerIndex < EncoderChannel ? in.extensometerIndex : 1;
        series_.elongationChannel = in.encoder ? EncoderChannel : extensometer;
        const int forceRange = in.forceRangeIndex >= 0 && in.forceRangeIndex < ForceRangeCount
                                   ? in.forceRangeIndex
                                   : ForceRangeIndex(Force200kNChannel);
        series_.forceChannel = ForceChannelOfRange(forceRange);
    }

    // The slot is sampleCount itself; Submit does not advance the count.
    SampleRecord &target = series_.samples[series_.sampleCount];
    // Comes after the header branch, so a new series copies its new channels, not the previous
    // ones.
    TakeChannelRecords(target, series_, calibration_);

    const std::string designation = Take(in.designation, text_limits::Designation);
    if (designation.empty())
        return Refusal{BadDesignation, Field::Designation};
    if (FindDesignation(series_, designation) >= 0)
        return Refusal{DuplicateDesignation, Field::Designation};
    SetText(target.designation, designation);

    // Tests the value already rounded and accepted by LeaveDimension against the same bounds.
    const auto within = [this](DimensionField f) {
        const DimensionBounds b = BoundsOf(f);
        const double v = Accepted(f);
        return v >= b.lower && (b.upperIncluded ? v <= b.upper : v < b.upper);
    };
    // Only the dimensions of the series' shape are checked. The default case also covers any shape
    // value outside the three.
    switch (series_.crossSectionShape) {
    case Rectangular:
        if (!within(DimensionField::Width))
            return Refusal{BadWidth, Field::Width};
        if (!within(DimensionField::Thickness))
            return Refusal{BadThickness, Field::Thickness};
        target.dimension1 = Accepted(DimensionField::Width);
        target.dimension2 = Accepted(DimensionField::Thickness);
        break;
    case Round:
        if (!within(DimensionField::Diameter))
            return Refusal{BadDiameter, Field::Diameter};
        target.dimension1 = Accepted(DimensionField::Diameter);
        break;
    default:
        if (!within(DimensionField::Area))
            return Refusal{BadArea, Field::Area};
        target.dimension1 = Accepted(DimensionField::Area);
        break;
    }
    target.area = ComputeArea(series_.crossSectionShape, target.dimension1, target.dimension2);
    // A zero, negative or NaN area is stored as -1.
    if (!(target.area > 0))
        target.area = -1;

    // The gauge length is checked for every shape.
    if (!within(DimensionField::GaugeLength))
        return Refusal{BadGaugeLength, Field::GaugeLength};
    target.gaugeLength = Accepted(DimensionField::GaugeLength);

    // Channel refusals carry no field, since no control of the dialog can change them.
    if (!IsChannelUsable(calibration_.channels[series_.forceChannel]))
        return Refusal{ForceNotCalibrated, Field::None};
    if (!IsChannelUsable(calibration_.channels[series_.elongationChannel]))
        return Refusal{ElongationNotCalibrated, Field::None};

    // The date was already checked for a new series, but not yet for a series whose header is
    // kept.
    if (!IsTestDateText(testDate))
        return Refusal{BadTestDate, Field::TestDate};
    // The remaining series fields and the chart settings are written only when every check has
    // passed.
    SetText(series_.testDate, testDate);
    SetText(series_.remarks1, Take(in.remarks1, text_limits::Remarks));
    SetText(series_.remarks2, Take(in.remarks2, text_limits::Remarks));
    SetText(series_.testedBy, Take(in.testedBy, text_limits::TestedBy));
    StoreChartSettings(series_, chart_);
    return std::nullopt;
}

} // namespace hk240
