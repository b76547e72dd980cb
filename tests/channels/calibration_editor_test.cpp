/*
 * Tests the calibration editor and the live-readings display, each test starting from a set built
 * by BuildDefaultCalibration. Editor tests adjust one channel's record, wrap the set in a
 * CalibrationEditor for that channel index, and drive it through Accept, SetCountSelection,
 * SetCardRangeSelection and Save. They then check the editor's values, the caller's set or the
 * bytes written, which are compared with a serialized image. After Save, even a failed one, the
 * caller's set holds the typed values. LiveReadings tests feed averages through TakeAverage and
 * check formatted texts, range flags, tares and the freeze between StopDisplay and StartDisplay.
 */
#include "channels/calibration_editor.h"
#include "channels/live_readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;

namespace {

using K = CalibrationFieldKind;

// Returns a freshly built default set by value, so no case sees another case's edits.
CalibrationSet Defaults()
{
    CalibrationSet s;
    BuildDefaultCalibration(s);
    return s;
}

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file into a string, with binary mode keeping every byte so it can be
    // compared with Image output; the empty braces make the end-of-stream iterator.
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string FieldLabel(const CalibrationField &field)
{
    static const char *const names[] = {"gain", "zero", "minimum", "maximum", "value", "correction"};
    // Used only in failure messages: the kind's integer value picks the name and points are
    // numbered from 1, so point index 2 gets the suffix 3.
    return names[static_cast<int>(field.kind)] + std::to_string(field.point + 1);
}

std::string Image(const CalibrationSet &set)
{
    // Copies the serialized bytes into a string so EXPECT_EQ can compare them directly with
    // ReadAll.
    const CalibrationImage image = SerializeCalibrationSet(set);
    return std::string(image.begin(), image.end());
}

struct TempDir
{
    // The process id and the current test's name keep concurrent runs and different tests out of
    // each other's directory; current_test_info is only available inside a running test, so a
    // TempDir must be built in a test body.
    fs::path path =
        fs::temp_directory_path() / ("hk240_cal_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir()
    {
        // Removes anything a crashed earlier run left under the same name before creating the
        // directory afresh.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

} // namespace

TEST(CalibrationEditor, FieldChecksAsATable)
{
    struct Case
    {
        int channel;
        int count;                  // points in use
        std::vector<double> points; // values of the first points
        CalibrationField field;
        const char *text;
        bool accepted;
        double stored = 0; // when accepted
    };
    const std::vector<double> p50 = {0, 50};
    const std::vector<double> p0_50_70 = {0, 50, 70};
    const std::vector<double> tenths = {0.1, 0.2, 5.0};
    // Texts use a comma as the decimal separator, and a period is also accepted. Example: on
    // channel 7 with points {0, 50}, point 1 may be 49 but not 49,01, because it must stay at
    // least 1.0 below point 2.
    const Case cases[] = {
        // 100 kN range: point 1 from 0 to FS, and at least 1.0 below point 2.
        {7, 2, p50, {K::PointValue, 0}, "0", true, 0},
        {7, 2, p50, {K::PointValue, 0}, "49", true, 49},
        {7, 2, p50, {K::PointValue, 0}, "49,01", false},
        {7, 2, p50, {K::PointValue, 0}, "-0,01", false},
        {7, 0, {}, {K::PointValue, 0}, "100", true, 100},
        {7, 0, {}, {K::PointValue, 0}, "100,01", false},
        // Point 3: at least point 2 + 1.0, at most FS + 2 x 1.0 while point 4 is not in use.
        {7, 3, p0_50_70, {K::PointValue, 2}, "102", true, 102},
        {7, 3, p0_50_70, {K::PointValue, 2}, "102,01", false},
        {7, 3, p0_50_70, {K::PointValue, 2}, "51", true, 51},
        {7, 3, p0_50_70, {K::PointValue, 2}, "50,99", false},
        // Point 2 between its neighbours.
        {7, 3, p0_50_70, {K::PointValue, 1}, "69", true, 69},
        {7, 3, p0_50_70, {K::PointValue, 1}, "69,5", false},
        // Spacing 0.1 on an extensometer; the sum 0.2 + 0.1 must not refuse a typed 0.3.
        {0, 3, tenths, {K::PointValue, 1}, "0,2", true, 0.2},
        {0, 3, tenths, {K::PointValue, 1}, "0,19", false},
        {0, 3, tenths, {K::PointValue, 2}, "0,3", true, 0.3},
        {0, 3, tenths, {K::PointValue, 2}, "37,7", true, 37.7}, // FS 37.5 + 2 x 0.1
        {0, 3, tenths, {K::PointValue, 2}, "37,71", false},
        // Force maximum: below FS + 200 on 1000 kN, below FS + 100 elsewhere.
        {4, 0, {}, {K::Maximum, 0}, "1199,9", true, 1199.9},
        {4, 0, {}, {K::Maximum, 0}, "1200", false},
        {5, 0, {}, {K::Maximum, 0}, "499,9", true, 499.9},
        {5, 0, {}, {K::Maximum, 0}, "500", false},
        {6, 0, {}, {K::Maximum, 0}, "9,99", false},
        // Number texts and rounding to the channel's step.
        {6, 0, {}, {K::Gain, 0}, "12,345", true, 12.35},
        {6, 0, {}, {K::Gain, 0}, " 12.3", true, 12.3},
        {6, 0, {}, {K::Gain, 0}, "12.3x", false},
        {6, 0, {}, {K::Gain, 0}, "", false},
        {6, 0, {}, {K::Gain, 0}, "nan", false},
        {6, 0, {}, {K::Gain, 0}, "inf", false},
        {6, 0, {}, {K::Gain, 0}, "-2000", true, -2000},
        {6, 0, {}, {K::Gain, 0}, "2000,01", false},
        {1, 0, {}, {K::Gain, 0}, "200", true, 200},
        {1, 0, {}, {K::Gain, 0}, "200,01", false},
        // Open and closed ends of the other force fields.
        {6, 0, {}, {K::ZeroLevel, 0}, "-99,99", true, -99.99},
        {6, 0, {}, {K::ZeroLevel, 0}, "100", false},
        {6, 0, {}, {K::Minimum, 0}, "0", true, 0},
        {6, 0, {}, {K::Minimum, 0}, "0,01", false},
        {6, 0, {}, {K::Minimum, 0}, "-100", false},
        {6, 0, {}, {K::PointCorrection, 3}, "-99,99", true, -99.99},
        {6, 0, {}, {K::PointCorrection, 3}, "-100", false},
        // The elongation dialog's ranges.
        {2, 0, {}, {K::ZeroLevel, 0}, "-200", true, -200},
        {2, 0, {}, {K::Minimum, 0}, "9,998", true, 9.998},
        {2, 0, {}, {K::Minimum, 0}, "10", false},
        {2, 0, {}, {K::Maximum, 0}, "200", true, 200},
        {2, 0, {}, {K::Maximum, 0}, "200,002", false},
        {2, 0, {}, {K::PointCorrection, 0}, "200", true, 200},
        {2, 0, {}, {K::PointCorrection, 0}, "-200,002", false},
        // The encoder's full scale is 200 mm.
        {3, 0, {}, {K::PointValue, 0}, "200", true, 200},
        {3, 0, {}, {K::PointValue, 0}, "200,001", false},
    };
    // Each case gets a new default set, so only the count and the listed leading point values
    // differ from defaults.
    for (const Case &c : cases) {
        CalibrationSet set = Defaults();
        ChannelCalibration &r = set.channels[c.channel];
        r.correctionPointCount = c.count;
        for (size_t i = 0; i < c.points.size(); ++i)
            r.correctionPoints[i].value = c.points[i];
        CalibrationEditor editor(set, c.channel);
        // Taken before Accept so a refused text can be shown to leave the stored value exactly
        // unchanged.
        const double before = editor.Value(c.field);
        const std::string what = std::to_string(c.channel) + " " + FieldLabel(c.field) + " '" + c.text + "'";
        EXPECT_EQ(editor.Accept(c.field, c.text), c.accepted) << what;
        if (c.accepted) {
            // The tolerance covers accepted values that are stored rounded to the channel's step,
            // e.g. 12,345 kept as 12.35 on channel 6.
            EXPECT_NEAR(editor.Value(c.field), c.stored, 1e-12) << what;
        } else {
            EXPECT_EQ(editor.Value(c.field), before) << what;
        }
    }
}

TEST(CalibrationEditor, ShownTextsAndTitles)
{
    CalibrationSet set = Defaults();
    CalibrationEditor force(set, 6);
    ASSERT_TRUE(force.Accept({K::Gain, 0}, "12,345"));
    // The shown text follows the channel's own format with a comma, two decimals here and four for
    // the encoder below.
    EXPECT_EQ(force.FieldText({K::Gain, 0}), "12,35");
    EXPECT_EQ(force.Title(), "Kalibracja toru pomiarowego siły (zakres 200 kN)");
    EXPECT_STREQ(force.GainLabel(), "Przyrost wskazania dla przyrostu napięcia o 5V:");

    CalibrationEditor encoder(set, 3);
    EXPECT_EQ(encoder.FieldText({K::Gain, 0}), "10,0000");
    EXPECT_EQ(encoder.Title(), "Kalibracja toru pomiarowego wydłużenia (enkoder)");
    EXPECT_STREQ(encoder.GainLabel(), "Mnożnik:");
    EXPECT_FALSE(encoder.CardRangeShown());
    EXPECT_EQ(CalibrationEditor(set, 0).Title(),
              "Kalibracja toru pomiarowego wydłużenia (ekstensometr 37,5 mm)");
}

// The count list index is not the point count. Index 0 means no points and index k means k + 1
// points, so selection 3 gives 4 points, whose values start at their own index 0 to 3.
TEST(CalibrationEditor, CountListGrowsAndShrinks)
{
    CalibrationSet set = Defaults();
    CalibrationEditor editor(set, 7);
    EXPECT_EQ(editor.CountSelection(), 0);
    editor.SetCountSelection(3); // "4"
    ASSERT_EQ(editor.PointCount(), 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(editor.Value({K::PointValue, p}), p) << p;
    EXPECT_TRUE(editor.FieldEnabled({K::PointCorrection, 3}));
    EXPECT_FALSE(editor.FieldEnabled({K::PointValue, 4}));
    // Four fields are always enabled, plus a value and a correction for each point in use: 4 + 2 x
    // 4 = 12.
    EXPECT_EQ(editor.EnabledFields().size(), 4u + 8u);

    // Values already set are kept when more points come into use.
    ASSERT_TRUE(editor.Accept({K::PointValue, 3}, "40"));
    ASSERT_TRUE(editor.Accept({K::PointCorrection, 1}, "0,5"));
    // After shrinking to two points and growing to five, points 3 and 4 show their index defaults
    // rather than the typed 40. Point 2's correction of 0.5, still in use, survives.
    editor.SetCountSelection(1); // "2": points 3 and 4 cleared
    editor.SetCountSelection(4); // "5"
    EXPECT_EQ(editor.Value({K::PointValue, 1}), 1);
    EXPECT_EQ(editor.Value({K::PointCorrection, 1}), 0.5);
    EXPECT_EQ(editor.Value({K::PointValue, 2}), 2);
    EXPECT_EQ(editor.Value({K::PointValue, 3}), 3);
    EXPECT_EQ(editor.Value({K::PointValue, 4}), 4);

    // Selecting no points zeroes every value and correction up to MaxCorrectionPoints, leaving
    // only the four fixed fields enabled.
    editor.SetCountSelection(0); // "0"
    for (int p = 0; p < MaxCorrectionPoints; ++p) {
        EXPECT_EQ(editor.Value({K::PointValue, p}), 0) << p;
        EXPECT_EQ(editor.Value({K::PointCorrection, p}), 0) << p;
    }
    EXPECT_EQ(editor.EnabledFields().size(), 4u);

    // The encoder has no points: the list is off and saves 0.
    set.channels[3].correctionPointCount = 5;
    CalibrationEditor encoder(set, 3);
    EXPECT_FALSE(encoder.CountListEnabled());
    EXPECT_EQ(encoder.CountSelection(), -1);
    encoder.SetCountSelection(4);
    EXPECT_EQ(encoder.PointCount(), 0);
}

// Counts below 2 load as no points (selection 0), and counts above 16 load as 16 (selection 15).
// Card ranges are clamped into 0..3, so 4 shows as 3, -1 as 0 and 1 << 30 as 3.
TEST(CalibrationEditor, DamagedCountsAndCardRangesAreClampedOnLoad)
{
    struct Case
    {
        std::int32_t count, cardRange;
        int selection, points, shownCardRange;
    } cases[] = {
        {0, 1, 0, 0, 1},    {1, 0, 0, 0, 0},          {2, 3, 1, 2, 3},        {16, 2, 15, 16, 2},
        {17, 4, 15, 16, 3}, {1 << 30, -1, 15, 16, 0}, {-5, 1 << 30, 0, 0, 3},
    };
    for (const Case &c : cases) {
        CalibrationSet set = Defaults();
        set.channels[5].correctionPointCount = c.count;
        set.channels[5].cardRangeIndex = c.cardRange;
        // Every point gets a distinct value so the check below can tell that clamping keeps the
        // record's points in place.
        for (int p = 0; p < MaxCorrectionPoints; ++p)
            set.channels[5].correctionPoints[p] = {p * 10.0, 0.25};
        CalibrationEditor editor(set, 5);
        EXPECT_EQ(editor.CountSelection(), c.selection) << c.count;
        EXPECT_EQ(editor.PointCount(), c.points) << c.count;
        EXPECT_EQ(editor.CardRangeSelection(), c.shownCardRange) << c.cardRange;
        if (c.points > 0) {
            EXPECT_EQ(editor.Value({K::PointValue, c.points - 1}), (c.points - 1) * 10.0);
        }
    }
}

TEST(CalibrationEditor, SavedFileIsTheExpectedImage)
{
    TempDir dir;
    const fs::path path = dir.path / "hk240.par";
    CalibrationSet set = Defaults();
    // Points beyond the new count keep what the record held.
    set.channels[6].correctionPointCount = 4;
    for (int p = 0; p < 4; ++p)
        set.channels[6].correctionPoints[p] = {p * 20.0, 0.1 * p};
    CalibrationEditor editor(set, 6);
    editor.SetCountSelection(1); // "2": points 3 and 4 leave use
    editor.SetCardRangeSelection(2);
    for (const auto &[field, text] :
         std::vector<std::pair<CalibrationField, const char *>>{{{K::Gain, 0}, "556,2"},
                                                                {{K::ZeroLevel, 0}, "0,125"},
                                                                {{K::Minimum, 0}, "-5"},
                                                                {{K::Maximum, 0}, "250"},
                                                                {{K::PointValue, 1}, "150"},
                                                                {{K::PointCorrection, 1}, "-0,4"}})
        ASSERT_TRUE(editor.Accept(field, text)) << text;
    ASSERT_EQ(editor.Save(path.string()), 0);

    // Typed numbers are stored rounded to the channel's 0.01 step; 0,125 goes up.
    EXPECT_NEAR(set.channels[6].zeroLevel, 0.13, 1e-15);
    // The expected set is rounded with the same RoundToStep as the editor, so the doubles match
    // the saved image bit for bit.
    auto step = [](double x) { return RoundToStep(x, 0.01); };
    CalibrationSet expected = Defaults();
    ChannelCalibration &r = expected.channels[6];
    r.gainPer5V = step(556.2);
    r.zeroLevel = step(0.125);
    r.minValue = step(-5);
    r.maxValue = step(250);
    r.cardRangeIndex = 2;
    r.correctionPointCount = 2;
    // Point 1 was never typed, so it keeps the record's {0, 0}.
    r.correctionPoints[0] = {0, 0};
    r.correctionPoints[1] = {step(150), step(-0.4)};
    r.correctionPoints[2] = {40, 0.2};
    // Written as 0.1 * 3, as in the setup, because that product is not the same double as the
    // literal 0.3.
    r.correctionPoints[3] = {60, 0.1 * 3};
    // Save marks the edited channel calibrated, which is why AnyForceChannelCalibrated becomes
    // true below.
    r.calibrated = 1;
    EXPECT_EQ(ReadAll(path), Image(expected));
    EXPECT_EQ(Image(set), Image(expected));
    EXPECT_TRUE(AnyForceChannelCalibrated(set));
}

TEST(CalibrationEditor, FailedWriteKeepsTheOldFileAndTheNewValues)
{
    TempDir dir;
    const fs::path path = dir.path / "hk240.par";
    CalibrationSet set = Defaults();
    ASSERT_EQ(WriteCalibrationFile(path.string(), set), 0);
    const std::string old = ReadAll(path);

    CalibrationEditor editor(set, 7);
    ASSERT_TRUE(editor.Accept({K::Maximum, 0}, "150"));
    // The process file-size limit makes the kernel refuse the write even for root.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The 1000-byte soft limit is smaller than a full calibration image, so Save cannot finish the
    // write.
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The old limit is restored right after Save so the file reads and checks below run without
    // it.
    const int result = editor.Save(path.string());
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadAll(path), old);
    // A count of exactly one entry shows that Save removed its temporary file after the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1)
        << "temporary left";
    // The failed save still left the typed maximum and the calibrated flag in the caller's set.
    EXPECT_EQ(set.channels[7].maxValue, 150);
    EXPECT_EQ(set.channels[7].calibrated, 1);
}

TEST(LiveReadings, ShownValuesColoursAndFreeze)
{
    CalibrationSet set = Defaults();
    // The two channel indices pick the records used for force and for elongation, including their
    // formats and steps.
    LiveReadings readings(set, 6, 1);
    EXPECT_EQ(readings.ForceTitle(), "Siła (zakres pomiarowy 200 kN)");
    EXPECT_EQ(readings.ElongationTitle(), "Wydłużenie (ekstensometr 25,0 mm)");
    EXPECT_EQ(readings.Force().text, "0,00");

    readings.TakeAverage(12.3456, 1.0026, 7.0);
    EXPECT_EQ(readings.Force().text, "12,35");
    EXPECT_FALSE(readings.Force().outOfRange);
    // 1.0026 / 0.005 = 200.52 rounds to 201 steps, giving 1.005 shown with three decimals.
    EXPECT_EQ(readings.Elongation().text, "1,005"); // the extensometer's copy, to the 0.005 step
    // 250 is above channel 6's maximum of 200, and -0.1 is below zero, so both readings are
    // flagged.
    readings.TakeAverage(250, -0.1, 0);
    EXPECT_EQ(readings.Force().text, "250,00");
    EXPECT_TRUE(readings.Force().outOfRange);
    EXPECT_TRUE(readings.Elongation().outOfRange);

    // Frozen: the tared values follow, the shown ones stay.
    readings.StopDisplay();
    readings.TakeAverage(20, 2, 0);
    EXPECT_EQ(readings.taredForce, 20);
    EXPECT_EQ(readings.Force().text, "250,00");
    readings.StartDisplay();
    readings.TakeAverage(20, 2, 0);
    EXPECT_EQ(readings.Force().text, "20,00");

    LiveReadings encoder(set, 4, 3);
    EXPECT_EQ(encoder.ElongationTitle(), "Wydłużenie (enkoder)");
    // For the encoder, the elongation comes from the third argument. 7.25 is shown with three
    // decimals, and force uses channel 4's one-decimal format.
    encoder.TakeAverage(0, 5, 7.25);
    EXPECT_EQ(encoder.Elongation().text, "7,250");
    EXPECT_EQ(encoder.Force().text, "0,0");
}

TEST(LiveReadings, TaresAndTheirLimits)
{
    CalibrationSet set = Defaults();
    LiveReadings readings(set, 7, 0);
    // With channel 0's maximum of 37.5, the tare limit is 10 % of it, so 3.75 either way is
    // allowed and 3.76 is not.
    EXPECT_TRUE(readings.ElongationTareAllowed(3.75));
    EXPECT_TRUE(readings.ElongationTareAllowed(-3.75));
    EXPECT_FALSE(readings.ElongationTareAllowed(3.76));
    EXPECT_FALSE(readings.ElongationTareAllowed(-3.76));

    readings.TareElongation(3.0);
    readings.TareForce(10.0);
    // Both tares are subtracted: 3.5 - 3.0 = 0.5 on channel 0's two-decimal format, and 15 - 10 =
    // 5 on channel 7's.
    readings.TakeAverage(15.0, 3.5, 99);
    EXPECT_EQ(readings.Elongation().text, "0,50");
    EXPECT_EQ(readings.Force().text, "5,00");
    // A second tare at the same reading is allowed: the limit is on the untared reading.
    EXPECT_TRUE(readings.ElongationTareAllowed(3.5));

    // The encoder keeps its own tare.
    LiveReadings encoder(set, 7, 3);
    encoder.TareElongation(2.0);
    EXPECT_EQ(encoder.encoderTare, 2.0);
    EXPECT_EQ(encoder.extensometerTare, 0.0);

    // A damaged maximum refuses every tare instead of dividing by it.
    for (double maximum : {0.0, -37.5, std::nan("")}) {
        // The maximum is changed in the set after the readings were built and still takes effect,
        // so the tare check reads the set when called.
        set.channels[0].maxValue = maximum;
        EXPECT_FALSE(readings.ElongationTareAllowed(0.0)) << maximum;
    }
}
