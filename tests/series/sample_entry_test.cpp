/*
 * Tests SampleEntry, which checks specimen and series header fields when each field is left and
 * again on Submit, and writes accepted values into a SeriesData. SetUp gives every test a reset
 * series dated 2005-03-14 and a default calibration with every channel marked calibrated. Each
 * test then builds a SampleEntry over the series, the calibration and fixed chart defaults. Leave
 * calls return a Leave holding validity, whether focus stays and an optional text to show. Submit
 * returns an empty optional when it accepts, or a refusal with a message and the field to focus.
 * Later tests check what Submit copies, what it keeps and what it clamps.
 */
#include "series/sample_entry.h"

#include "platform/numbers.h"
#include "series/series_file.h"
#include "series_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;
using namespace hk240;

namespace {

using Field = SampleEntry::Field;

class SampleEntryTest : public test::InTempDir
{
protected:
    void SetUp() override
    {
        // The base SetUp runs before the series is built, so the fixture's own state is created
        // after the base is ready.
        InTempDir::SetUp();
        // The series is held by pointer so tests can reset it in place with ResetSeries between
        // cases.
        series = std::make_unique<SeriesData>();
        ResetSeries(*series, "Jan Kowalski");
        // ResetSeries stamps today's date, so a fixed date is written to keep expectations that
        // depend on the date stable. It matches the date in Input().
        SetText(series->testDate, "2005-03-14");
        BuildDefaultCalibration(calibration);
        // Every channel is marked calibrated so Submit's calibration checks pass unless a case
        // clears one channel.
        for (ChannelCalibration &c : calibration.channels)
            c.calibrated = 1;
    }

    // A new series with an extensometer, round specimens, heat number 12/2005 on 2005-03-14.
    SampleEntryInput Input() const
    {
        SampleEntryInput in;
        in.heatNumber = "12/2005";
        in.testNumber = "B-7";
        in.testDate = "2005-03-14";
        in.material = "S235";
        in.designation = "A1";
        in.testedBy = "Jan Kowalski";
        in.shape = Round;
        in.encoder = false;
        // Extensometer index 1 selects channel 1, the channel whose calibration the refusal cases
        // clear.
        in.extensometerIndex = 1;
        // Force range index 2 selects channel 6. In the new-series test, index 3 gives channel 7.
        in.forceRangeIndex = 2;
        return in;
    }

    std::unique_ptr<SeriesData> series;
    CalibrationSet calibration;
    // These are the X quantity, the Y quantity, the X scale index and the Y scale index. The
    // new-series test reads back 3 and 4.
    ChartSettings defaults{Time, Stress, 3, 4};
};

// A typed value is rounded to two decimals and shown with a decimal comma, and the range check
// applies to the rounded value. For example, 99,996 becomes 100,00 and is refused, while 99,994
// shows 99,99. A decimal point is accepted too ("3.5" shows 3,50). Gauge length accepts 20 to 250:
// 250,004 rounds to 250,00 and passes, 250,01 fails.
TEST_F(SampleEntryTest, DimensionLeaveChecks)
{
    struct Case
    {
        DimensionField field;
        const char *typed;
        bool valid;
        const char *shown; // after leaving
    } cases[] = {
        {DimensionField::Width, "10,005", true, "10,01"},
        {DimensionField::Width, "99,996", false, nullptr}, // rounds to 100,00
        {DimensionField::Width, "99,994", true, "99,99"},
        {DimensionField::Width, "0,1", true, "0,10"},
        {DimensionField::Width, "0,09", false, nullptr},
        {DimensionField::Width, "5 mm", false, nullptr},
        {DimensionField::Width, "", false, nullptr},
        {DimensionField::Width, "nan", false, nullptr},
        {DimensionField::Thickness, "3.5", true, "3,50"},
        {DimensionField::Diameter, "100", false, nullptr},
        {DimensionField::Area, "1", true, "1,00"},
        {DimensionField::Area, "0,99", false, nullptr},
        {DimensionField::Area, "9999,99", true, "9999,99"},
        {DimensionField::Area, "9999,995", false, nullptr},
        {DimensionField::GaugeLength, "250", true, "250,00"},
        {DimensionField::GaugeLength, "250,004", true, "250,00"},
        {DimensionField::GaugeLength, "250,01", false, nullptr},
        {DimensionField::GaugeLength, "20", true, "20,00"},
        {DimensionField::GaugeLength, "19,999", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh entry for each case, so the value accepted before each leave is the entry's
        // starting value.
        SampleEntry entry(*series, calibration, defaults);
        // Recorded so a refused text can be shown not to change the accepted value.
        const double before = entry.Accepted(c.field);
        const SampleEntry::Leave leave = entry.LeaveDimension(c.field, c.typed, true);
        EXPECT_EQ(leave.valid, c.valid);
        EXPECT_EQ(leave.keepFocus, !c.valid);
        if (c.valid) {
            ASSERT_TRUE(leave.text);
            EXPECT_EQ(*leave.text, c.shown);
        } else {
            EXPECT_FALSE(leave.text); // the text stays as typed
            EXPECT_EQ(entry.Accepted(c.field), before);
        }
    }
    // Cancelling: an invalid text shows the value accepted before.
    SampleEntry entry(*series, calibration, defaults);
    // 12,345 is stored rounded to two decimals, as 12.35.
    ASSERT_TRUE(entry.LeaveDimension(DimensionField::Width, "12,345", true).valid);
    EXPECT_DOUBLE_EQ(entry.Accepted(DimensionField::Width), 12.35);
    // With the last argument false, an invalid text releases focus and returns the last accepted
    // text in place of the typed one.
    const SampleEntry::Leave restored = entry.LeaveDimension(DimensionField::Width, "abc", false);
    EXPECT_FALSE(restored.valid);
    EXPECT_FALSE(restored.keepFocus);
    EXPECT_EQ(restored.text, "12,35");
}

// Humidity accepts 0 to 100 and temperature accepts -20 to 50, each after rounding to one decimal.
// So 100,04 is stored as 100.0, 100,05 is refused and 21,25 becomes 21.3. A refused leave keeps
// the reset values, -1 for humidity and -1000 for temperature.
TEST_F(SampleEntryTest, EnvironmentAndHeatNumberLeaveChecks)
{
    struct Case
    {
        EnvironmentField field;
        const char *typed;
        bool valid;
        double stored;
    } cases[] = {
        {EnvironmentField::Humidity, "", false, -1.0}, // entered and left empty: refused
        {EnvironmentField::Humidity, "0", true, 0.0},
        {EnvironmentField::Humidity, "100,04", true, 100.0},
        {EnvironmentField::Humidity, "100,05", false, -1.0},
        {EnvironmentField::Humidity, "-0,05", true, 0.0},
        {EnvironmentField::Temperature, "-20,04", true, -20.0},
        {EnvironmentField::Temperature, "50,04", true, 50.0},
        {EnvironmentField::Temperature, "50,1", false, -1000.0},
        {EnvironmentField::Temperature, "21,25", true, 21.3},
        {EnvironmentField::Temperature, "21 C", false, -1000.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The series is reset for each case so a refused leave can be checked against the reset
        // value.
        ResetSeries(*series, "");
        SampleEntry entry(*series, calibration, defaults);
        const SampleEntry::Leave leave = entry.LeaveEnvironment(c.field, c.typed, true);
        EXPECT_EQ(leave.valid, c.valid);
        EXPECT_EQ(leave.keepFocus, !c.valid);
        EXPECT_DOUBLE_EQ(c.field == EnvironmentField::Humidity ? series->humidity : series->temperature,
                         c.stored);
        if (c.valid) {
            // The shown text is the stored value printed with one decimal.
            EXPECT_EQ(*leave.text, FormatNumber("%.01lf", c.stored));
        }
    }
    // Never entered: "not measured" shows empty.
    ResetSeries(*series, "");
    SampleEntry entry(*series, calibration, defaults);
    // The reset values -1 and -1000 show as empty text.
    EXPECT_EQ(entry.HumidityText(), "");
    EXPECT_EQ(entry.TemperatureText(), "");
    // -273 is outside the accepted entry range but is not the reset value, so it still shows with
    // one decimal.
    series->temperature = -273;
    EXPECT_EQ(entry.TemperatureText(), "-273,0");

    // Leaving trims the heat number at both ends but keeps the inner double space. Submit later
    // collapses it to one space.
    const SampleEntry::Leave heat = entry.LeaveHeatNumber("  AB  12/2005 ", true);
    EXPECT_TRUE(heat.valid);
    EXPECT_EQ(heat.text, "AB  12/2005");
    const SampleEntry::Leave hash = entry.LeaveHeatNumber("AB#1", true);
    EXPECT_FALSE(hash.valid);
    EXPECT_TRUE(hash.keepFocus);
    EXPECT_TRUE(IsHeatNumberText("\xA5\xB9\xA3\xB3\x8F\x9F\xAF\xBF -+/.,()[]<>!?")); // Ąą Łł Źź Żż
    EXPECT_FALSE(IsHeatNumberText("\xE4"));                                          // ä
    // An underscore is refused, like '#' above.
    EXPECT_FALSE(IsHeatNumberText("a_b"));
}

// Each case starts from a valid Input and a fully calibrated copy of the calibration, changes
// exactly one thing, and expects Submit to refuse with that message and focus.
TEST_F(SampleEntryTest, DalejRefusesInThePartsOrder)
{
    // An existing file under the year and month of the test date makes heat number OLD count as an
    // existing series.
    fs::create_directories("./2005/03");
    {
        std::ofstream("./2005/03/OLD.bin") << "x";
    }
    // Specimen 4 already holds designation A3, which makes the duplicate-designation case.
    series->sampleCount = 4;
    SetText(series->samples[3].designation, "A3");

    struct Case
    {
        const char *name;
        std::function<void(SampleEntryInput &, SampleEntry &, SeriesData &, CalibrationSet &)> change;
        std::string text;
        Field focus;
    } cases[] = {
        {"empty heat number", [](auto &in, auto &, auto &, auto &) { in.heatNumber = "   "; },
         sample_texts::BadHeatNumber, Field::HeatNumber},
        {"F12 in the heat number", [](auto &in, auto &, auto &, auto &) { in.heatNumber = "AB#1"; },
         sample_texts::BadHeatNumberCharacters, Field::HeatNumber},
        {"no date", [](auto &in, auto &, auto &, auto &) { in.testDate = "14.03.2005"; },
         sample_texts::BadTestDate, Field::TestDate},
        {"30 February", [](auto &in, auto &, auto &, auto &) { in.testDate = "2005-02-30"; },
         sample_texts::BadTestDate, Field::TestDate},
        {"existing file", [](auto &in, auto &, auto &, auto &) { in.heatNumber = "OLD"; },
         sample_texts::SeriesExists, Field::HeatNumber},
        {"empty designation", [](auto &in, auto &, auto &, auto &) { in.designation = " "; },
         sample_texts::BadDesignation, Field::Designation},
        {"designation of specimen 4", [](auto &in, auto &, auto &, auto &) { in.designation = "A3"; },
         sample_texts::DuplicateDesignation, Field::Designation},
        {"force range", [](auto &, auto &, auto &, auto &cal) { cal.channels[6].calibrated = 0; },
         sample_texts::ForceNotCalibrated, Field::None},
        {"force range without resolution",
         [](auto &, auto &, auto &, auto &cal) { cal.channels[6].resolution = 0; },
         sample_texts::ForceNotCalibrated, Field::None},
        {"force format",
         [](auto &, auto &, auto &, auto &cal) { SetText(cal.channels[6].displayFormat, "%s"); },
         sample_texts::ForceNotCalibrated, Field::None},
        {"extensometer", [](auto &, auto &, auto &, auto &cal) { cal.channels[1].calibrated = 0; },
         sample_texts::ElongationNotCalibrated, Field::None},
        {"encoder",
         [](auto &in, auto &, auto &, auto &cal) {
             // With the encoder the elongation channel is 3, so clearing channel 3 refuses even
             // though extensometer channel 1 stays calibrated.
             in.encoder = true;
             cal.channels[3].calibrated = 0;
         },
         sample_texts::ElongationNotCalibrated, Field::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The header checks for heat number and existing file apply to a new series, so isNew is
        // set again before each case.
        series->isNew = 1;
        // A copy, so one case's calibration change does not carry into the next case.
        CalibrationSet cal = calibration;
        SampleEntryInput in = Input();
        SampleEntry entry(*series, cal, defaults);
        // The change is applied after the entry is built, so Submit must read the input and the
        // calibration at the time it is called.
        c.change(in, entry, *series, cal);
        const auto refusal = entry.Submit(in);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->focus, c.focus);
    }

    // The same letters in another case are another designation.
    SampleEntryInput in = Input();
    in.designation = "a3";
    SampleEntry entry(*series, calibration, defaults);
    // An empty optional means Submit accepted the specimen.
    EXPECT_FALSE(entry.Submit(in));
}

// A rectangular width of 20 with the default thickness of 10 gives an area of 200. A round
// diameter of 10 gives 78.539816325. An arbitrary area of 50 is also stored as dimension1.
TEST_F(SampleEntryTest, DimensionsByShapeAndGaugeLength)
{
    struct Case
    {
        std::int32_t shape;
        DimensionField field;
        const char *typed;
        double dimension1, dimension2, area;
    } cases[] = {
        {Rectangular, DimensionField::Width, "20", 20, 10, 200},
        {Round, DimensionField::Diameter, "10", 10, 0, 78.539816325},
        {Arbitrary, DimensionField::Area, "50", 50, 0, 50},
        {-1, DimensionField::Area, "50", 50, 0, 50}, // no radio checked: the arbitrary fields show
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        ResetSeries(*series, "");
        SampleEntryInput in = Input();
        in.shape = c.shape;
        SampleEntry entry(*series, calibration, defaults);
        ASSERT_TRUE(entry.LeaveDimension(c.field, c.typed, true).valid);
        ASSERT_TRUE(entry.LeaveDimension(DimensionField::GaugeLength, "250", true).valid);
        ASSERT_FALSE(entry.Submit(in));
        const SampleRecord &s = series->samples[0];
        EXPECT_EQ(s.dimension1, c.dimension1);
        // Only the rectangular shape gives a second dimension to check.
        if (c.shape == Rectangular) {
            EXPECT_EQ(s.dimension2, c.dimension2);
        }
        EXPECT_DOUBLE_EQ(s.area, c.area);
        EXPECT_EQ(s.gaugeLength, 250);
    }
    // F12 with a new text never left takes the value accepted before: the defaults, 14 and 70.
    ResetSeries(*series, "");
    SampleEntry entry(*series, calibration, defaults);
    ASSERT_FALSE(entry.Submit(Input()));
    EXPECT_EQ(series->samples[0].dimension1, 14);
    EXPECT_EQ(series->samples[0].gaugeLength, 70);
}

TEST_F(SampleEntryTest, ANewSeriesTakesTheHeaderAndTheSpecimen)
{
    series->humidity = 45.5;
    SampleEntryInput in = Input();
    // Submit trims the heat number and collapses the inner run of spaces to one, giving "AB
    // 12/2005".
    in.heatNumber = "  AB  12/2005 ";
    in.testNumber = "  B-7 ";
    in.characteristic = "pr\xEAt";
    in.remarks1 = "u1";
    // Fifty characters are typed, and only the first 40 are stored in remarks2.
    in.remarks2 = std::string(50, 'r');
    in.encoder = false;
    // Extensometer index 0 maps to channel 0, and force range 3 maps to channel 7.
    in.extensometerIndex = 0;
    in.forceRangeIndex = 3;
    in.designation = "  P  1 ";
    SampleEntry entry(*series, calibration, defaults);
    // The chart comes from the defaults (Time, Stress, 3, 4) because the series is new.
    EXPECT_EQ(entry.Chart().xQuantity, Time); // a new series starts from the configuration's chart
    EXPECT_EQ(entry.Chart().yScaleIndex, 4);
    ASSERT_FALSE(entry.Submit(in));

    EXPECT_STREQ(series->heatNumber, "AB 12/2005");
    EXPECT_STREQ(series->testNumber, "B-7");
    EXPECT_STREQ(series->characteristic, "pr\xEAt");
    EXPECT_EQ(series->crossSectionShape, Round);
    EXPECT_EQ(series->elongationChannel, 0);
    EXPECT_EQ(series->forceChannel, 7);
    EXPECT_STREQ(series->testDate, "2005-03-14");
    EXPECT_EQ(std::string(series->remarks2), std::string(40, 'r'));
    EXPECT_STREQ(series->testedBy, "Jan Kowalski");
    EXPECT_EQ(series->xQuantity, Time);
    EXPECT_EQ(series->xScaleIndex, 3);
    EXPECT_EQ(series->yQuantity, Stress);
    EXPECT_EQ(series->yScaleIndex, 4);
    EXPECT_EQ(series->humidity, 45.5);
    EXPECT_EQ(series->sampleCount, 0); // the test run window counts the specimen once accepted
    EXPECT_EQ(series->isNew, 1);
    const SampleRecord &s = series->samples[0];
    EXPECT_STREQ(s.designation, "P 1");
    // The resolutions come from the default calibration of the chosen channels. The format matches
    // what FormatForResolution gives for 0.01.
    EXPECT_EQ(s.elongationResolution, 0.01);
    EXPECT_STREQ(s.elongationFormat, "%.02lf");
    EXPECT_EQ(s.forceResolution, 0.01);
    EXPECT_STREQ(s.forceFormat, "%.02lf");

    // With the encoder the sensor is channel 3 whatever the combo shows.
    ResetSeries(*series, "");
    in.encoder = true;
    SampleEntry encoder(*series, calibration, defaults);
    ASSERT_FALSE(encoder.Submit(in));
    EXPECT_EQ(series->elongationChannel, EncoderChannel);
}

// For a continued series (isNew 0), Submit keeps the heat number, shape and channels of the
// header. It ignores those fields of the input but still takes the test date and the new specimen.
TEST_F(SampleEntryTest, AContinuedSeriesKeepsItsHeader)
{
    SetText(series->heatNumber, "12/2005");
    series->isNew = 0;
    series->sampleCount = 2;
    series->forceChannel = 5;
    series->elongationChannel = 2;
    series->crossSectionShape = Rectangular;
    series->xQuantity = Elongation;
    series->xScaleIndex = 9; // beyond the seven scales of L
    series->yQuantity = 5;   // no such quantity
    SetText(series->samples[0].designation, "X");
    SetText(series->samples[1].designation, "Y");
    // A file of the same heat number in the month of the new test date does not matter any more.
    fs::create_directories("./2005/04");
    {
        std::ofstream("./2005/04/12_2005.bin") << "x";
    }

    SampleEntry entry(*series, calibration, defaults);
    // A continued series opens from its stored channels rather than from the input.
    EXPECT_FALSE(entry.HeaderEditable());
    EXPECT_FALSE(entry.OpensWithEncoder());
    EXPECT_EQ(entry.InitialExtensometerIndex(), 1);
    EXPECT_EQ(entry.InitialForceRangeIndex(), 1);
    EXPECT_EQ(entry.Chart().xQuantity, Elongation);
    // The stored chart is clamped: X scale 9 becomes 0 and the unknown Y quantity 5 becomes Force,
    // as in ClampChartSettings below.
    EXPECT_EQ(entry.Chart().xScaleIndex, 0);
    EXPECT_EQ(entry.Chart().yQuantity, Force);

    SampleEntryInput in = Input();
    in.heatNumber = "other";
    in.shape = Round;
    in.encoder = true;
    in.forceRangeIndex = 0;
    in.testDate = "2005-04-02";
    in.designation = "Z";
    ASSERT_FALSE(entry.Submit(in));
    EXPECT_STREQ(series->heatNumber, "12/2005");
    EXPECT_EQ(series->crossSectionShape, Rectangular);
    EXPECT_EQ(series->forceChannel, 5);
    EXPECT_EQ(series->elongationChannel, 2);
    EXPECT_STREQ(series->testDate, "2005-04-02");
    EXPECT_STREQ(series->samples[2].designation, "Z");
    EXPECT_DOUBLE_EQ(series->samples[2].area, 100); // 10 x 10 by the default texts
    // The resolutions are those of the series' stored channels 2 and 5, not of the channels chosen
    // in the input.
    EXPECT_EQ(series->samples[2].elongationResolution, 0.002);
    EXPECT_EQ(series->samples[2].forceResolution, 0.02);
}

// Submit refuses at the force calibration only after the header and the specimen have been written
// into the series.
TEST_F(SampleEntryTest, LaterStepsKeepWhatEarlierStepsWrote)
{
    calibration.channels[6].calibrated = 0;
    SampleEntry entry(*series, calibration, defaults);
    const auto refusal = entry.Submit(Input());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, sample_texts::ForceNotCalibrated);
    EXPECT_STREQ(series->heatNumber, "12/2005");
    EXPECT_STREQ(series->samples[0].designation, "A1");
    EXPECT_EQ(series->samples[0].gaugeLength, 70);
    EXPECT_STREQ(series->remarks1, ""); // step 8 was not reached

    // A series holding MaxSamplesPerSeries specimens is refused, with a message naming its heat
    // number.
    series->sampleCount = MaxSamplesPerSeries;
    const auto full = entry.Submit(Input());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->text, "Seria \"12/2005\" zawiera już maksymalną ilość pomiarów.");
}

// Each quantity has its own scale list: an index past that list, or below zero, becomes 0. An
// unknown X quantity becomes PercentElongation and an unknown Y quantity becomes Force. For
// example, Elongation's seven scales reject 7, and Stress keeps 9 but not 10.
TEST(ChartSettings, ClampedToTheirLists)
{
    struct Case
    {
        ChartSettings in, out;
    } cases[] = {
        {{PercentElongation, Force, 9, 6}, {PercentElongation, Force, 9, 6}},
        {{PercentElongation, Stress, 10, 10}, {PercentElongation, Stress, 0, 0}},
        {{Elongation, Stress, 7, 9}, {Elongation, Stress, 0, 9}},
        {{Time, Force, 6, 7}, {Time, Force, 6, 0}},
        {{3, 2, 5, 5}, {PercentElongation, Force, 5, 5}}, // X 3 must not reach a table of three
        {{-1, -1, -1, -1}, {PercentElongation, Force, 0, 0}},
    };
    for (const Case &c : cases) {
        const ChartSettings r = ClampChartSettings(c.in);
        EXPECT_EQ(r.xQuantity, c.out.xQuantity);
        EXPECT_EQ(r.yQuantity, c.out.yQuantity);
        EXPECT_EQ(r.xScaleIndex, c.out.xScaleIndex);
        EXPECT_EQ(r.yScaleIndex, c.out.yScaleIndex);
    }
}

// Channel 6 is usable with the default format. A format with a huge precision or width, or a
// precision of 123, makes it unusable.
TEST(SampleEntryRules, ChannelWithUnboundedFormatIsUncalibrated)
{
    CalibrationSet set;
    BuildDefaultCalibration(set);
    ChannelCalibration &r = set.channels[6];
    r.calibrated = 1;
    EXPECT_TRUE(IsChannelUsable(r));
    for (const char *format : {"%.999999999lf", "%1000000lf", "%.123f"}) {
        SetText(r.displayFormat, format);
        EXPECT_FALSE(IsChannelUsable(r)) << format;
    }
}

// Only the form YYYY-MM-DD with a real calendar day passes. 2000 and 2024 are leap years; 1900 and
// 2023 are not. Single-digit months, other separators, trailing characters and path-like text are
// refused. The year and month of the date name the folder of a series file, as in ./2005/03.
TEST(SampleEntryRules, TestDates)
{
    for (const char *good : {"2005-03-14", "2024-02-29", "2000-02-29", "1999-12-31"})
        EXPECT_TRUE(IsTestDateText(good)) << good;
    for (const char *bad : {"2023-02-29", "1900-02-29", "2005-13-01", "2005-00-10", "2005-04-31", "2005-3-14",
                            "2005/03/14", "14.03.2005", "", "2005-03-14x", "../../x12"})
        EXPECT_FALSE(IsTestDateText(bad)) << bad;
}

} // namespace
