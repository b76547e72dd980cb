/*
 * Checks the series file format and its helpers: SaveSeries and LoadSeries against the byte layout
 * Encode builds, the reader's limits, path building, the recent-series list, companion copies and
 * ProtectAlterSave. FillFromFields turns one SeriesFileFields description into the SeriesData a
 * load should produce, so a single description yields both the expected bytes and the expected
 * series. MarkedSeries fills every slot with recognisable values, which lets a refused load be
 * checked as leaving its target untouched. Files are named ./year/month/heat.bin and the tests
 * mostly use relative paths.
 */
#include "series/series_file.h"

#include "platform/byte_order.h"
#include "platform/numbers.h"
#include "platform/process_settings.h"
#include "series/recent_series.h"
#include "series/series_alteration.h"
#include "series_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

// Reads the whole file; a missing file gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file and writes the bytes as they are.
void WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The series a SeriesFileFields describes, set field by field (derived fields as the reader derives them).
void FillFromFields(SeriesData &s, const SeriesFileFields &f)
{
    SetText(s.heatNumber, f.heat);
    SetText(s.testNumber, f.testNumber);
    SetText(s.testDate, f.date);
    SetText(s.characteristic, f.characteristic);
    s.crossSectionShape = f.shape;
    SetText(s.material, f.material);
    SetText(s.remarks1, f.remarks1);
    SetText(s.remarks2, f.remarks2);
    SetText(s.testedBy, f.testedBy);
    SetText(s.description, f.description);
    s.humidity = f.humidity;
    s.temperature = f.temperature;
    s.elongationChannel = f.elongationChannel;
    // The file stores the force range as the channel minus 4: range 2 is channel 6, and a channel
    // of 3 would be range -1.
    s.forceChannel = f.forceRange + 4;
    s.xQuantity = f.xQuantity;
    s.yQuantity = f.yQuantity;
    s.xScaleIndex = f.xScale;
    s.yScaleIndex = f.yScale;
    s.printXAxisLength = f.printX;
    s.printYAxisLength = f.printY;
    s.sampleCount = static_cast<std::int32_t>(f.samples.size());
    for (size_t k = 0; k < f.samples.size(); ++k) {
        const SpecimenFields &p = f.samples[k];
        SampleRecord &x = s.samples[k];
        SetText(x.designation, p.designation);
        double *values[] = {&x.dimension1,      &x.dimension2,    &x.gaugeLength, &x.maxForce,
                            &x.elongationAtFm,  &x.yieldPointAt,  &x.aeStart,     &x.aeEnd,
                            &x.modulusFitStart, &x.modulusFitEnd, &x.modulusE,    &x.elasticLineOrigin,
                            &x.elongationAx};
        for (size_t i = 0; i < p.values.size(); ++i)
            *values[i] = p.values[i];
        x.forceP005 = p.forceP005;
        x.stressP005 = p.stressP005;
        x.forceP02 = p.forceP02;
        x.stressP02 = p.stressP02;
        x.forceP1 = p.forceP1;
        x.stressP1 = p.stressP1;
        x.elongationResolution = p.elongationResolution;
        x.forceResolution = p.forceResolution;
        x.inReport = p.inReport;
        // Copies exactly ten switch bytes, so p.switches must hold at least ten.
        std::memcpy(x.chartSwitches, p.switches.data(), 10);
        x.pointCount = static_cast<std::int32_t>(p.points.size());
        for (size_t i = 0; i < p.points.size(); ++i) {
            // Points are stored as integers scaled by the resolutions and time in milliseconds:
            // with a resolution of 0.01 a stored 5 becomes 0.05, and a stored time of 10 becomes
            // 0.010 s.
            x.curveA[i] = p.points[i][0] * p.elongationResolution;
            x.curveL[i] = p.points[i][1] * p.elongationResolution;
            x.curveT[i] = p.points[i][2] * 0.001;
            x.curveF[i] = p.points[i][3] * p.forceResolution;
            x.curveR[i] = p.points[i][4] * p.forceResolution;
        }
        // Area and both formats are not in the file; they are derived here as the reader derives
        // them, from shape, dimensions and resolutions.
        x.area = ComputeArea(f.shape, x.dimension1, x.dimension2);
        FormatForResolution(x.elongationResolution, x.elongationFormat);
        FormatForResolution(x.forceResolution, x.forceFormat);
    }
}

int LoadImage(SeriesData &s, const std::vector<std::uint8_t> &image)
{
    // Loads from a byte buffer, with no file involved.
    return LoadSeriesImage(s, image.data(), image.size());
}

// A series with recognisable contents in every slot, to see that failed loads change nothing.
std::unique_ptr<SeriesData> MarkedSeries()
{
    auto s = std::make_unique<SeriesData>();
    SeriesFileFields f;
    f.heat = "MARK";
    // All MaxSamplesPerSeries slots are filled and named M0, M1 and so on, so any slot a load
    // writes shows.
    f.samples.assign(MaxSamplesPerSeries, SpecimenFields{});
    for (size_t k = 0; k < f.samples.size(); ++k)
        f.samples[k].designation = "M" + std::to_string(k);
    FillFromFields(*s, f);
    SetText(s->filePath, "./marked.bin");
    // isNew 1 differs from the 0 any successful load sets.
    s->isNew = 1;
    for (SampleRecord &x : s->samples)
        x.curveF[MaxCurvePoints - 1] = 77.0;
    return s;
}

} // namespace

class SeriesFile : public InTempDir
{
};

TEST_F(SeriesFile, SavedBytesFollowTheLayout)
{
    // Default fields; Encode of the same fields gives the expected file.
    const SeriesFileFields fields;
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    FillFromFields(*series, fields);

    ASSERT_EQ(SaveSeries(*series, false), 0);

    // The path comes from the test date's year and month and from the heat with '/' turned into
    // '_'.
    const std::vector<std::uint8_t> bytes = ReadFile("./2005/03/12_2005.bin");
    EXPECT_EQ(bytes, Encode(fields));
    ASSERT_EQ(bytes.size(), 366u);
    // The magic, then length-prefixed texts: \x07 before the seven characters of the heat, \x03
    // before the three of the next text; the literal is split so the escapes do not take the
    // digits after them.
    EXPECT_EQ(0, std::memcmp(bytes.data(),
                             "HK12\x07"
                             "12/2005\x03"
                             "B-7",
                             15));
    // The force range sits as a little-endian int32 at byte 100.
    EXPECT_EQ(GetLE<std::int32_t>(bytes.data() + 100), 2); // force range 6 is stored as 2
    EXPECT_EQ(series->forceChannel, 6);
    // A successful save clears isNew and records the path it wrote, so later saves go there.
    EXPECT_EQ(series->isNew, 0);
    EXPECT_STREQ(series->filePath, "./2005/03/12_2005.bin"); // later saves go to the same file
    // Saved with false, so the recent-series list hk240.num is not written.
    EXPECT_FALSE(fs::exists("./hk240.num"));
}

TEST_F(SeriesFile, LoadsEachVersionWithItsDefaults)
{
    // Expected values per version: version 11 has no humidity or temperature and reads them as -1
    // and -1000; version 10 also lacks the print lengths, read as 0, and the report marks, read as
    // 1.
    struct Case
    {
        int version;
        double humidity, temperature, printX, printY;
        std::uint8_t inReport;
    } cases[] = {
        {12, 45.5, 21.25, 12.5, 600, 0},
        {11, -1.0, -1000.0, 12.5, 600, 0},
        {10, -1.0, -1000.0, 0.0, 0.0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        SeriesFileFields fields;
        fields.version = c.version;
        // The file marks specimen 1 as left out of the report; only version 10 cannot hold that
        // and gives 1.
        fields.samples[0].inReport = 0;
        const std::string path = "./v" + std::to_string(c.version) + ".bin";
        WriteFile(path, Encode(fields));
        auto series = MarkedSeries();
        // Set on the target beforehand, so each value seen below was really written by the load.
        series->humidity = 99;
        series->printXAxisLength = 99;
        series->samples[0].inReport = 0;
        series->samples[0].forceP005 = 99;

        ASSERT_EQ(LoadSeries(*series, path), 0);

        EXPECT_EQ(series->isNew, 0);
        EXPECT_STREQ(series->filePath, path.c_str());
        EXPECT_EQ(series->humidity, c.humidity);
        EXPECT_EQ(series->temperature, c.temperature);
        EXPECT_EQ(series->printXAxisLength, c.printX);
        EXPECT_EQ(series->printYAxisLength, c.printY);
        EXPECT_EQ(series->forceChannel, 6);
        const SampleRecord &x = series->samples[0];
        EXPECT_EQ(x.inReport, c.inReport);
        // The default round specimen's area, derived on load from its dimensions.
        EXPECT_DOUBLE_EQ(x.area, 78.539816325);
        EXPECT_STREQ(x.elongationFormat, "%.02lf");
        EXPECT_STREQ(x.forceFormat, "%.02lf");
        // A stored force point and a stored time scaled back: the value times the force resolution
        // and milliseconds times 0.001.
        EXPECT_DOUBLE_EQ(x.curveR[1], 25.46);
        EXPECT_DOUBLE_EQ(x.curveT[1], 0.010);
        if (c.version == 12) {
            EXPECT_EQ(x.forceP005, 1);
            EXPECT_EQ(x.forceP02, 3);
            EXPECT_EQ(x.forceP1, 5);
        } else {
            // Version 12 stores the forces; older versions derive each from its stress times area
            // times 0.001, here 2 × 78.54 × 0.001 ≈ 0.157 for forceP005.
            EXPECT_DOUBLE_EQ(x.forceP005, 2 * x.area * 0.001);
            EXPECT_DOUBLE_EQ(x.forceP02, 4 * x.area * 0.001);
            EXPECT_DOUBLE_EQ(x.forceP1, 6 * x.area * 0.001);
        }
        // Slots from sampleCount on are not touched.
        EXPECT_STREQ(series->samples[1].designation, "M1");
        EXPECT_EQ(series->sampleCount, 1);
    }
}

TEST_F(SeriesFile, RoundTripQuantisesCurves)
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "Anna Nowak");
    SetText(series->heatNumber, "7/A");
    SetText(series->testDate, "2024-11-02");
    // A 1024-character description is the longest the reader takes, and it comes back whole.
    SetText(series->description, std::string(1024, 'd'));
    SetText(series->material, std::string(60, 'm')); // the buffer holds more than a file may
    series->crossSectionShape = Rectangular;
    series->humidity = 0.0;
    series->temperature = -273.0;
    series->elongationChannel = 0;
    // Channel 7 is stored as range 3, the highest the reader accepts.
    series->forceChannel = 7;
    series->xQuantity = Time;
    series->yQuantity = Stress;
    // Scale indices are not range-checked, so -5 and 17 come back as they were.
    series->xScaleIndex = -5;
    series->yScaleIndex = 17;
    series->printXAxisLength = 0.25;
    series->printYAxisLength = 1e6;
    series->sampleCount = 3;
    // Each specimen has its own elongation and force steps, so quantisation is checked at three
    // resolutions.
    const double steps[3][2] = {{0.01, 0.1}, {0.005, 0.02}, {0.002, 0.01}};
    for (int k = 0; k < 3; ++k) {
        SampleRecord &x = series->samples[k];
        SetText(x.designation, "S" + std::to_string(k));
        x.dimension1 = 20 + k;
        x.dimension2 = 5;
        x.gaugeLength = 80;
        x.maxForce = 40 + k;
        x.modulusE = 210;
        x.forceP005 = 0.5;
        x.stressP1 = 333;
        x.elongationResolution = steps[k][0];
        x.forceResolution = steps[k][1];
        x.inReport = static_cast<std::uint8_t>(k % 2);
        x.chartSwitches[7 + k] = 1;
        // Specimens 0 and 1 get 1000 and 2000 points; specimen 2 gets none.
        x.pointCount = k == 2 ? 0 : 1000 * (k + 1);
        for (int i = 0; i < x.pointCount; ++i) {
            x.curveA[i] = 0.0123457 * i;
            x.curveL[i] = -0.0037 * i;
            x.curveT[i] = 0.0050004 * i + 0.0004;
            x.curveF[i] = 0.01234 * i;
            // For specimen 1 the force values land on half steps: at i = 0, -499.5 steps round by
            // floor(x + 0.5) to -499, so halves go up, below zero too.
            x.curveR[i] = k == 1 ? (i - 500 + 0.5) * x.forceResolution : 1.23456 * i; // exact half steps
        }
    }
    series->samples[0].curveT[1] = 0.029; // a whole millisecond count that binary cannot hold exactly
    series->samples[0].curveT[2] = 0.0299;
    ASSERT_EQ(SaveSeries(*series, false), 0);

    auto loaded = MarkedSeries();
    // The heat 7/A and the date in November 2024 build this path.
    ASSERT_EQ(LoadSeries(*loaded, "./2024/11/7_A.bin"), 0);

    EXPECT_STREQ(loaded->heatNumber, "7/A");
    EXPECT_STREQ(loaded->testedBy, "Anna Nowak");
    EXPECT_EQ(std::string(loaded->description), std::string(1024, 'd'));
    // The 60 characters were cut to the 40 the file holds.
    EXPECT_EQ(std::string(loaded->material), std::string(40, 'm'));
    EXPECT_EQ(loaded->humidity, 0.0);
    EXPECT_EQ(loaded->temperature, -273.0);
    EXPECT_EQ(loaded->elongationChannel, 0);
    EXPECT_EQ(loaded->forceChannel, 7);
    EXPECT_EQ(loaded->xQuantity, Time);
    EXPECT_EQ(loaded->yQuantity, Stress);
    EXPECT_EQ(loaded->xScaleIndex, -5);
    EXPECT_EQ(loaded->yScaleIndex, 17);
    EXPECT_EQ(loaded->printXAxisLength, 0.25);
    EXPECT_EQ(loaded->printYAxisLength, 1e6);
    EXPECT_EQ(loaded->sampleCount, 3);
    EXPECT_STREQ(loaded->samples[3].designation, "M3");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("specimen " + std::to_string(k));
        const SampleRecord &a = series->samples[k], &b = loaded->samples[k];
        EXPECT_STREQ(b.designation, a.designation);
        EXPECT_EQ(b.dimension1, a.dimension1);
        // The area is not read from the file but derived: dimension1 times 5 for this rectangular
        // section.
        EXPECT_EQ(b.area, a.dimension1 * 5);
        EXPECT_EQ(b.maxForce, a.maxForce);
        EXPECT_EQ(b.modulusE, 210);
        EXPECT_EQ(b.forceP005, 0.5);
        EXPECT_EQ(b.stressP1, 333);
        EXPECT_EQ(b.elongationResolution, a.elongationResolution);
        EXPECT_EQ(b.forceResolution, a.forceResolution);
        EXPECT_EQ(b.inReport, a.inReport);
        EXPECT_EQ(0, std::memcmp(b.chartSwitches, a.chartSwitches, 10));
        ASSERT_EQ(b.pointCount, a.pointCount);
        const double er = a.elongationResolution, fr = a.forceResolution;
        for (int i = 0; i < a.pointCount; ++i) {
            // Elongation and force values come back rounded to the nearest step of their own
            // resolution.
            ASSERT_EQ(b.curveA[i], std::floor(a.curveA[i] / er + 0.5) * er) << i;
            ASSERT_EQ(b.curveL[i], std::floor(a.curveL[i] / er + 0.5) * er) << i;
            ASSERT_EQ(b.curveF[i], std::floor(a.curveF[i] / fr + 0.5) * fr) << i;
            ASSERT_EQ(b.curveR[i], std::floor(a.curveR[i] / fr + 0.5) * fr) << i;
            // Times are cut to whole milliseconds rather than rounded; the first points were set
            // by hand and are checked below.
            if (i > 2) {
                ASSERT_EQ(b.curveT[i], std::floor(a.curveT[i] * 1000) * 0.001) << i;
            }
        }
    }
    // 0.029 comes back as 29 ms although 0.029 × 1000 need not be exact in binary, and 0.0299 is
    // cut to 29 as well.
    EXPECT_EQ(loaded->samples[0].curveT[1], 29 * 0.001);
    EXPECT_EQ(loaded->samples[0].curveT[2], 29 * 0.001);

    // A loaded series saved again gives the same file: nothing drifts.
    const std::vector<std::uint8_t> first = ReadFile("./2024/11/7_A.bin");
    ASSERT_EQ(SaveSeries(*loaded, false), 0);
    // Loaded values already lie on their steps, so a second save writes the same bytes.
    EXPECT_EQ(ReadFile("./2024/11/7_A.bin"), first);
}

TEST_F(SeriesFile, ReadChecksAtTheirLimits)
{
    using Change = std::function<void(SeriesFileFields &)>;
    // Sets a text field to a given length, used for each limit and for one past it.
    auto text = [](std::string SeriesFileFields::*field, size_t length) {
        return Change([=](SeriesFileFields &f) { f.*field = std::string(length, 'x'); });
    };
    // stored is the count written in the file, present the points actually encoded, so the two can
    // disagree.
    auto points = [](std::int32_t stored, size_t present) {
        return Change([=](SeriesFileFields &f) {
            f.samples[0].pointCount = stored;
            f.samples[0].points.assign(present, {1, 1, 1, 1, 1});
        });
    };
    // Same for the specimen count against the specimen blocks actually encoded.
    auto samples = [](std::int32_t stored, size_t present) {
        return Change([=](SeriesFileFields &f) {
            f.sampleCount = stored;
            f.samples.assign(present, SpecimenFields{});
        });
    };
    // NaN is captured by value into the step cases; it must be refused as zero and negative steps
    // are.
    const double nan = std::nan("");
    struct Case
    {
        const char *name;
        Change change;
        bool loads;
    } cases[] = {
        {"magic HK13", [](SeriesFileFields &f) { f.magic = "HK13"; }, false},
        {"magic hk12", [](SeriesFileFields &f) { f.magic = "hk12"; }, false},
        {"heat 20", text(&SeriesFileFields::heat, 20), true},
        {"heat 21", text(&SeriesFileFields::heat, 21), false},
        {"test number 40", text(&SeriesFileFields::testNumber, 40), true},
        {"test number 41", text(&SeriesFileFields::testNumber, 41), false},
        {"date 12", text(&SeriesFileFields::date, 12), true},
        {"date 13", text(&SeriesFileFields::date, 13), false},
        {"characteristic 60", text(&SeriesFileFields::characteristic, 60), true},
        {"characteristic 61", text(&SeriesFileFields::characteristic, 61), false},
        {"material 40", text(&SeriesFileFields::material, 40), true},
        {"material 41", text(&SeriesFileFields::material, 41), false},
        {"remarks1 40", text(&SeriesFileFields::remarks1, 40), true},
        {"remarks1 41", text(&SeriesFileFields::remarks1, 41), false},
        {"remarks2 40", text(&SeriesFileFields::remarks2, 40), true},
        {"remarks2 41", text(&SeriesFileFields::remarks2, 41), false},
        {"tested by 40", text(&SeriesFileFields::testedBy, 40), true},
        {"tested by 41", text(&SeriesFileFields::testedBy, 41), false},
        {"description 1024", text(&SeriesFileFields::description, 1024), true},
        {"description 1025", text(&SeriesFileFields::description, 1025), false},
        {"description length -1", [](SeriesFileFields &f) { f.descriptionLength = -1; }, false},
        {"empty texts", [](SeriesFileFields &f) { f.heat = f.date = f.description = ""; }, true},
        {"shape 0", [](SeriesFileFields &f) { f.shape = 0; }, true},
        {"shape 2", [](SeriesFileFields &f) { f.shape = 2; }, true},
        {"shape -1", [](SeriesFileFields &f) { f.shape = -1; }, false},
        {"shape 3", [](SeriesFileFields &f) { f.shape = 3; }, false},
        {"elongation channel 0", [](SeriesFileFields &f) { f.elongationChannel = 0; }, true},
        {"elongation channel 3", [](SeriesFileFields &f) { f.elongationChannel = 3; }, true},
        {"elongation channel -1", [](SeriesFileFields &f) { f.elongationChannel = -1; }, false},
        {"elongation channel 4", [](SeriesFileFields &f) { f.elongationChannel = 4; }, false},
        {"force range 0", [](SeriesFileFields &f) { f.forceRange = 0; }, true},
        {"force range 3", [](SeriesFileFields &f) { f.forceRange = 3; }, true},
        {"force range -1", [](SeriesFileFields &f) { f.forceRange = -1; }, false},
        {"force range 4", [](SeriesFileFields &f) { f.forceRange = 4; }, false},
        {"quantities and scales unchecked",
         [](SeriesFileFields &f) { f.xQuantity = f.yQuantity = f.xScale = f.yScale = -99; }, true},
        {"no specimens", samples(0, 0), true},
        {"ten specimens", samples(10, 10), true},
        {"eleven specimens", samples(11, 11), false},
        {"count -1", samples(-1, 0), false},
        {"count 2, one block", samples(2, 1), false},
        {"designation 10", [](SeriesFileFields &f) { f.samples[0].designation = std::string(10, 'p'); },
         true},
        {"designation 11", [](SeriesFileFields &f) { f.samples[0].designation = std::string(11, 'p'); },
         false},
        {"elongation step tiny", [](SeriesFileFields &f) { f.samples[0].elongationResolution = 1e-300; },
         true},
        {"elongation step 0", [](SeriesFileFields &f) { f.samples[0].elongationResolution = 0; }, false},
        {"elongation step -0.01", [](SeriesFileFields &f) { f.samples[0].elongationResolution = -0.01; },
         false},
        {"elongation step NaN", [=](SeriesFileFields &f) { f.samples[0].elongationResolution = nan; }, false},
        {"force step 0", [](SeriesFileFields &f) { f.samples[0].forceResolution = 0; }, false},
        {"force step -1", [](SeriesFileFields &f) { f.samples[0].forceResolution = -1; }, false},
        {"force step NaN", [=](SeriesFileFields &f) { f.samples[0].forceResolution = nan; }, false},
        {"points 119999", points(119999, 119999), true},
        {"points 120000", points(120000, 120000), false},
        {"points -1", points(-1, 0), false},
        {"points 3, two present", points(3, 2), false},
        {"trailing bytes", points(2, 3), true},
    };
    // Every refused case loads into one target, so a refusal that changed anything would show in
    // the final comparison with before; accepted cases load into a separate series.
    const auto before = MarkedSeries();
    auto target = MarkedSeries();
    auto loaded = std::make_unique<SeriesData>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SeriesFileFields fields;
        c.change(fields);
        if (c.loads) {
            EXPECT_EQ(LoadImage(*loaded, Encode(fields)), 0);
        } else {
            EXPECT_EQ(LoadImage(*target, Encode(fields)), -1);
            // Checked after each refusal too, so the failing case is named in the trace.
            EXPECT_EQ(target->heatNumber, std::string("MARK"));
        }
    }
    ExpectSameSeries(*target, *before);
}

TEST_F(SeriesFile, EveryTruncationIsRefusedAndChangesNothing)
{
    SeriesFileFields fields;
    fields.samples.resize(2);
    fields.samples[1].designation = "P2";
    // A two-specimen image; every shorter prefix, down to zero bytes, must be refused.
    const std::vector<std::uint8_t> image = Encode(fields);
    const auto before = MarkedSeries();
    auto target = MarkedSeries();
    std::vector<std::uint8_t> beforeImage, afterImage;
    // The target's own image, compared byte for byte after each refused prefix.
    ASSERT_TRUE(BuildSeriesImage(*before, beforeImage));
    for (size_t size = 0; size < image.size(); ++size) {
        ASSERT_EQ(LoadSeriesImage(*target, image.data(), size), -1) << size;
        ASSERT_TRUE(BuildSeriesImage(*target, afterImage));
        ASSERT_EQ(afterImage, beforeImage) << size;
    }
    ExpectSameSeries(*target, *before);
    // The full image still loads, so each refusal came from the truncation.
    EXPECT_EQ(LoadSeriesImage(*target, image.data(), image.size()), 0);
}

TEST_F(SeriesFile, UnreadablePathsAreRefusedWithoutHanging)
{
    fs::create_directories("./dir.bin");
    // A FIFO with no writer would block a plain open; the reader must refuse it without waiting.
    ASSERT_EQ(::mkfifo("./fifo.bin", 0600), 0);
    WriteFile("./empty.bin", {});
    const std::vector<std::uint8_t> good = Encode(SeriesFileFields{});
    // The file name is 255 characters with ".bin" and holds a valid image, yet LoadSeries refuses
    // this path.
    WriteFile("./" + std::string(251, 'n') + ".bin", good);
    const auto before = MarkedSeries();
    auto target = MarkedSeries();
    const std::string paths[] = {"./missing.bin", "./dir.bin", "./fifo.bin",
                                 "./empty.bin",   "",          "./" + std::string(251, 'n') + ".bin"};
    // Each path returns -1, and the target stays as MarkedSeries made it.
    for (const std::string &path : paths)
        EXPECT_EQ(LoadSeries(*target, path), -1) << path;
    ExpectSameSeries(*target, *before);
}

TEST_F(SeriesFile, LargestPossibleFileLoads)
{
    // Every text at its limit and ten full curves: the reader must not stop short of the last byte.
    SeriesFileFields fields;
    fields.heat = std::string(20, 'h');
    fields.testNumber = std::string(40, 'n');
    fields.date = std::string(12, 'd');
    fields.characteristic = std::string(60, 'c');
    fields.material = std::string(40, 'm');
    fields.remarks1 = std::string(40, '1');
    fields.remarks2 = std::string(40, '2');
    fields.testedBy = std::string(40, 't');
    fields.description = std::string(1024, 'o');
    fields.samples.assign(MaxSamplesPerSeries, SpecimenFields{});
    for (size_t k = 0; k < fields.samples.size(); ++k) {
        fields.samples[k].designation = std::string(9, 'p') + static_cast<char>('0' + k);
        const auto id = static_cast<std::int32_t>(k);
        fields.samples[k].points.clear();
        // MaxCurvePoints - 1 points per specimen, the most the reader accepts, with values of both
        // signs in the columns.
        for (std::int32_t i = 0; i < MaxCurvePoints - 1; ++i)
            fields.samples[k].points.push_back({i, -i, 5 * i, i + id, id - i});
    }
    const std::vector<std::uint8_t> image = Encode(fields);
    // With every field at its maximum the image reaches series_image::MaxFileSize exactly.
    EXPECT_EQ(image.size(), series_image::MaxFileSize);
    WriteFile("./largest.bin", image);

    // Loading gives back the image's pages as it goes: no value may come from a page given back too soon.
    auto series = MarkedSeries();
    ASSERT_EQ(LoadSeries(*series, "./largest.bin"), 0);
    auto expected = MarkedSeries();
    // The expected series comes from the same fields, with the path and isNew a load sets.
    FillFromFields(*expected, fields);
    SetText(expected->filePath, "./largest.bin");
    expected->isNew = 0;
    ExpectSameSeries(*series, *expected);

    // Saved again, the encoding runs through many pieces of the writer's buffer and the same bytes
    // come out.
    fs::remove("./largest.bin");
    ASSERT_EQ(SaveSeries(*series, false), 0);
    EXPECT_TRUE(ReadFile("./largest.bin") == image) << "the saved bytes differ from the layout";
}

TEST_F(SeriesFile, FailedSaveKeepsThePreviousFile)
{
    auto first = std::make_unique<SeriesData>();
    ResetSeries(*first, "");
    FillFromFields(*first, SeriesFileFields{});
    // The first save also enters the recent list (true).
    ASSERT_EQ(SaveSeries(*first, true), 0);
    const std::vector<std::uint8_t> saved = ReadFile("./2005/03/12_2005.bin");

    auto bigger = std::make_unique<SeriesData>();
    ResetSeries(*bigger, "");
    FillFromFields(*bigger, SeriesFileFields{});
    // 50000 points make a file far larger than the 4096-byte limit set below.
    bigger->samples[0].pointCount = 50000;
    rlimit old{};
    ApplyProcessSettings(); // as each program does in its main
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    // With RLIMIT_FSIZE at 4096 bytes the write fails partway through.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = SaveSeries(*bigger, true);
    ::setrlimit(RLIMIT_FSIZE, &old);

    // The failed save returns -1 and leaves isNew at 1.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(bigger->isNew, 1);
    // The previous file is unchanged and is the only entry in the directory, so no partly written
    // file remains.
    EXPECT_EQ(ReadFile("./2005/03/12_2005.bin"), saved);
    EXPECT_EQ(std::distance(fs::directory_iterator("./2005/03"), fs::directory_iterator()), 1);

    // A series the reader would refuse is not written at all.
    const std::function<void(SeriesData &)> breaks[] = {
        [](SeriesData &s) { s.sampleCount = 11; },
        [](SeriesData &s) { s.samples[0].pointCount = MaxCurvePoints; },
        [](SeriesData &s) { s.samples[0].forceResolution = 0; },
        [](SeriesData &s) { s.forceChannel = 3; },
    };
    // Each break makes a series the reader refuses: eleven specimens, MaxCurvePoints points, a
    // zero force step, channel 3, stored as range -1; SaveSeries refuses each and the file stays.
    for (const auto &brk : breaks) {
        FillFromFields(*bigger, SeriesFileFields{});
        brk(*bigger);
        EXPECT_EQ(SaveSeries(*bigger, false), -1);
        EXPECT_EQ(ReadFile("./2005/03/12_2005.bin"), saved);
    }
}

TEST_F(SeriesFile, SavesToTheLoadedPathOrTheBuiltOne)
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    SetText(series->heatNumber, "12/2005");
    SetText(series->testDate, "2005-03-14");
    // SeriesFileExists builds the path from date and heat as SeriesFileName does.
    EXPECT_FALSE(SeriesFileExists("2005-03-14", "12/2005"));
    ASSERT_EQ(SaveSeries(*series, false), 0);
    EXPECT_TRUE(fs::is_regular_file("./2005/03/12_2005.bin"));
    EXPECT_TRUE(SeriesFileExists("2005-03-14", "12/2005"));

    // A later test date must neither split the series nor replace the April series of the same heat.
    fs::create_directories("./2005/04");
    WriteFile("./2005/04/12_2005.bin", {'o', 't', 'h', 'e', 'r'});
    // After the first save the series keeps its path, so a later date still saves into the March
    // file and the April file of the same heat is untouched.
    SetText(series->testDate, "2005-04-02");
    series->sampleCount = 1;
    ASSERT_EQ(SaveSeries(*series, false), 0);
    EXPECT_EQ(ReadFile("./2005/04/12_2005.bin"), (std::vector<std::uint8_t>{'o', 't', 'h', 'e', 'r'}));
    auto reread = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*reread, "./2005/03/12_2005.bin"), 0);
    EXPECT_EQ(reread->sampleCount, 1);
    EXPECT_STREQ(reread->testDate, "2005-04-02");

    fs::create_directories("./elsewhere");
    fs::copy_file("./2005/03/12_2005.bin", "./elsewhere/x.bin");
    // Loaded from elsewhere, the series keeps that path: changing heat and date does not move the
    // save, so no ./2006 appears.
    ASSERT_EQ(LoadSeries(*series, "./elsewhere/x.bin"), 0);
    SetText(series->heatNumber, "changed");
    SetText(series->testDate, "2006-01-01");
    ASSERT_EQ(SaveSeries(*series, false), 0);
    EXPECT_FALSE(fs::exists("./2006"));
    ASSERT_EQ(LoadSeries(*series, "./elsewhere/x.bin"), 0);
    EXPECT_STREQ(series->heatNumber, "changed");
}

// One field changed in one specimen comes back through the copy and the file; the area and the
// formats are not stored but follow from the dimensions and resolutions.
TEST(SeriesFields, EachFieldSurvivesCopyAndFile)
{
    SeriesFileFields fields;
    // A second specimen is added; index 1 is the one changed, so its place in the image is not at
    // the start.
    fields.samples.push_back(SpecimenFields{});
    auto series = std::make_unique<SeriesData>();
    FillFromFields(*series, fields);
    auto loaded = std::make_unique<SeriesData>();
    const SampleRecord original(series->samples[1]);
    int k = 0;
    // ForEachSampleField gives each field's name and member pointer; each pass restores the
    // specimen from original and changes only that field to a value depending on k.
    ForEachSampleField([&](const char *name, auto member) {
        SCOPED_TRACE(name);
        SampleRecord &changed = series->samples[1];
        changed = original;
        SetDistinct(changed.*member, k++);

        // The copy constructor must carry the changed field.
        const SampleRecord copy(changed);
        ExpectSameField(copy.*member, changed.*member, name);

        std::vector<std::uint8_t> image;
        ASSERT_TRUE(BuildSeriesImage(*series, image));
        ASSERT_EQ(LoadSeriesImage(*loaded, image.data(), image.size()), 0);
        const SampleRecord &back = loaded->samples[1];
        const std::string_view field = name;
        // Area is recomputed from the dimensions on load, and the formats come from the
        // resolutions, unchanged in that pass, so they match the original.
        if (field == "area")
            EXPECT_EQ(back.area,
                      ComputeArea(series->crossSectionShape, changed.dimension1, changed.dimension2));
        else if (field == "elongationFormat" || field == "forceFormat")
            ExpectSameField(back.*member, original.*member, name);
        else
            ExpectSameField(back.*member, changed.*member, name);
    });
}

// A working directory other than the current one: every file of a series lies below it, and the
// stored paths stay relative as the format keeps them.
TEST_F(SeriesFile, EveryFileOfASeriesIsFoundThroughTheDataPaths)
{
    fs::create_directories("lab");
    // Absolute working directory "lab/", below which all of the series' files go.
    const DataPaths paths{fs::absolute("lab").string() + "/"};
    auto series = std::make_unique<SeriesData>();
    FillFromFields(*series, SeriesFileFields{});
    EXPECT_FALSE(SeriesFileExists("2005-03-14", "12/2005", paths));
    ASSERT_EQ(SaveSeries(*series, true, paths), 0);
    EXPECT_TRUE(SeriesFileExists("2005-03-14", "12/2005", paths));
    // Without the data paths the check looks below the current directory and finds nothing.
    EXPECT_FALSE(SeriesFileExists("2005-03-14", "12/2005"));
    EXPECT_TRUE(fs::is_regular_file("lab/2005/03/12_2005.bin"));
    const std::vector<std::uint8_t> line = ReadFile("lab/hk240.num");
    // The recent list stores the relative path followed by the separator #%$.
    EXPECT_EQ(std::string(line.begin(), line.end()), "./2005/03/12_2005.bin#%$");
    EXPECT_EQ(RecentSeriesList(paths).Paths(), std::vector<std::string>{"./2005/03/12_2005.bin"});

    auto loaded = std::make_unique<SeriesData>();
    // The relative path alone does not resolve without the data paths.
    EXPECT_EQ(LoadSeries(*loaded, "./2005/03/12_2005.bin"), -1);
    ASSERT_EQ(LoadSeries(*loaded, "./2005/03/12_2005.bin", paths), 0);
    EXPECT_STREQ(loaded->filePath, "./2005/03/12_2005.bin");
    // The companion is made below lab as well.
    EXPECT_EQ(CopySeriesFile(*loaded, true, paths), 0);
    EXPECT_TRUE(fs::is_regular_file("lab/2005/03/12_2005kopia.bin"));
    ASSERT_EQ(SaveSeries(*loaded, false, paths), 0);
    // Nothing was written into the current directory besides lab.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1); // only lab/
}

TEST(SeriesFileName, BuildsYearMonthHeatPaths)
{
    struct Case
    {
        const char *date, *heat, *path;
    } cases[] = {
        {"2005-03-14", "12/2005", "./2005/03/12_2005.bin"},
        {"2024-12-01", "A/B/C", "./2024/12/A_B_C.bin"},
        {"2024-12-01", "..", "./2024/12/...bin"},
        {"../../x", "h", "./____/__/h.bin"}, // a date from a file cannot climb out
        {"", "h", ".///h.bin"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SeriesFileName(c.date, c.heat), c.path) << c.date << " " << c.heat;
    // The third argument replaces the ".bin" extension.
    EXPECT_EQ(SeriesFileName("2005-03-14", "12/2005", ".txt"), "./2005/03/12_2005.txt");
}

class RecentSeries : public InTempDir
{
};

TEST_F(RecentSeries, SamePathTwiceIsListedOnce)
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    SetText(series->heatNumber, "A");
    SetText(series->testDate, "2005-03-14");
    // Saving twice with true enters the same path twice, yet the line holds it once.
    ASSERT_EQ(SaveSeries(*series, true), 0);
    ASSERT_EQ(SaveSeries(*series, true), 0);
    const std::vector<std::uint8_t> line = ReadFile("./hk240.num");
    EXPECT_EQ(std::string(line.begin(), line.end()), "./2005/03/A.bin#%$");
    EXPECT_EQ(RecentSeriesList().Paths(), std::vector<std::string>{"./2005/03/A.bin"});
}

TEST_F(RecentSeries, KeepsTheNewestFiveAndListedPathsKeepTheirPlace)
{
    const RecentSeriesList list;
    // With no list file the line is empty and there are no paths.
    EXPECT_EQ(list.ReadLine(), "");
    EXPECT_TRUE(list.Paths().empty());
    for (int i = 1; i <= 6; ++i)
        list.Enter("./p" + std::to_string(i));
    // Newest first and at most five: p1 is dropped.
    EXPECT_EQ(list.ReadLine(), "./p6#%$./p5#%$./p4#%$./p3#%$./p2#%$");
    // p4 is already listed and keeps its place; "./p" is a new path, goes first and pushes p2 out.
    list.Enter("./p4");
    list.Enter("./p"); // ends other entries, but is a different path
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"./p", "./p6", "./p5", "./p4", "./p3"}));

    // A hand-edited list: trailing blanks, blanks before separators, more than five entries.
    std::ofstream("./hk240.num") << "a  #%$b#%$c#%$d#%$e#%$f#%$ \r\n";
    // Blanks before a separator and at the line's end are dropped, and only five entries are kept.
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    std::ofstream("./hk240.num") << std::string(3000, 'y');
    // A longer line is read up to 2047 characters.
    EXPECT_EQ(list.ReadLine().size(), 2047u);
}

TEST_F(RecentSeries, HiddenEntryComesToTheFrontAndAFifoDoesNotHang)
{
    const RecentSeriesList list;
    std::ofstream("./hk240.num") << "a#%$b#%$c#%$d#%$e#%$f#%$";
    // f is in the file but beyond the five shown; entering it brings it to the front and drops e.
    list.Enter("f");
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"f", "a", "b", "c", "d"}));

    std::filesystem::remove("./hk240.num");
    ASSERT_EQ(::mkfifo("./hk240.num", 0600), 0);
    // ReadLine on a FIFO returns empty instead of waiting for a writer.
    EXPECT_EQ(list.ReadLine(), "");
    EXPECT_FALSE(HasRecentSeries(list));
    list.Enter("./2005/03/A.bin"); // the writer refuses the FIFO: nothing is told, nothing hangs
    // Enter left the FIFO in place.
    EXPECT_TRUE(std::filesystem::is_fifo("./hk240.num"));
}

TEST(RecentSeriesHeat, FromThePath)
{
    // The heat is the file name without ".bin", with '_' turned back into '/'; a path not ending
    // in ".bin" gives an empty heat.
    EXPECT_EQ(RecentSeriesList::HeatNumberOf("./2005/03/12_2005.bin"), "12/2005");
    EXPECT_EQ(RecentSeriesList::HeatNumberOf("./2005/03/\xC6ma.bin"), "\xC6ma");
    EXPECT_EQ(RecentSeriesList::HeatNumberOf("x.bin"), "x");
    EXPECT_EQ(RecentSeriesList::HeatNumberOf("./a/bin"), "");
}

class CopySeries : public InTempDir
{
};

TEST_F(CopySeries, ProtectsTheOriginalOnce)
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    // A reset series has no file path, and copying it gives -3.
    EXPECT_EQ(CopySeriesFile(*series, true), -3);

    FillFromFields(*series, SeriesFileFields{});
    ASSERT_EQ(SaveSeries(*series, false), 0);
    ASSERT_EQ(LoadSeries(*series, "./2005/03/12_2005.bin"), 0);
    const std::vector<std::uint8_t> original = ReadFile("./2005/03/12_2005.bin");
    // The companion's name puts "kopia" before ".bin".
    EXPECT_EQ(CompanionFilePath("./2005/03/12_2005.bin"), "./2005/03/12_2005kopia.bin");

    // Copies the file as it is on disk.
    EXPECT_EQ(CopySeriesFile(*series, true), 0);
    EXPECT_EQ(ReadFile("./2005/03/12_2005kopia.bin"), original);

    series->samples[0].maxForce = 99;
    ASSERT_EQ(SaveSeries(*series, false), 0);
    // An existing companion is never overwritten: -2, and it still holds the first original.
    EXPECT_EQ(CopySeriesFile(*series, true), -2); // the first original stays
    EXPECT_EQ(ReadFile("./2005/03/12_2005kopia.bin"), original);

    ASSERT_EQ(LoadSeries(*series, "./2005/03/12_2005kopia.bin"), 0);
    // A series loaded from the companion gets -1 here.
    EXPECT_EQ(CopySeriesFile(*series, false), -1);

    SetText(series->filePath, "./2005/03/gone.bin");
    // A path whose file does not exist also gives -2 and creates no companion.
    EXPECT_EQ(CopySeriesFile(*series, true), -2);
    EXPECT_FALSE(fs::exists("./2005/03/gonekopia.bin"));
}

// Whatever the series in memory says, a file named as a companion is never written.
TEST_F(CopySeries, NoSaveWritesACompanion)
{
    auto series = std::make_unique<SeriesData>();
    FillFromFields(*series, SeriesFileFields{});
    ASSERT_EQ(SaveSeries(*series, false), 0);
    // A real companion to watch; no case below may change its bytes.
    ASSERT_EQ(CopySeriesFile(*series, true), 0);
    const std::vector<std::uint8_t> original = ReadFile("./2005/03/12_2005kopia.bin");
    const struct
    {
        const char *name;
        std::function<void(SeriesData &)> arrange;
    } cases[] = {
        {"loaded from the companion",
         [](SeriesData &s) { ASSERT_EQ(LoadSeries(s, "./2005/03/12_2005kopia.bin"), 0); }},
        {"a new series named like it",
         [](SeriesData &s) {
             ResetSeries(s, "");
             FillFromFields(s, SeriesFileFields{});
             // A heat ending in "kopia" makes the built path a companion's name for a new series.
             SetText(s.heatNumber, "12/2005kopia");
         }},
        {"in another directory", [](SeriesData &s) { SetText(s.filePath, "./other/xkopia.bin.old"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*series);
        series->samples[0].maxForce = 1234;
        // SavesIntoCompanion flags all three, including a name with text after "kopia.bin" in a
        // directory that does not exist; the save is refused before writing.
        EXPECT_TRUE(SavesIntoCompanion(*series));
        EXPECT_EQ(SaveSeries(*series, false), -1);
        EXPECT_EQ(ReadFile("./2005/03/12_2005kopia.bin"), original);
        // The failure message explains that the file holds the unmodified original.
        EXPECT_NE(SeriesSaveFailureMessage(*series).find("Plik zawiera oryginalną"), std::string::npos);
    }
    // The refused save made no directory.
    EXPECT_FALSE(fs::exists("./other"));
    SetText(series->filePath, "./2005/03/12_2005.bin");
    // For an ordinary path the failure message is the plain save error; for a companion it names
    // the file without its extension.
    EXPECT_EQ(SeriesSaveFailureMessage(*series), "Błąd zapisu pliku serii!");
    SetText(series->filePath, "./2005/03/12_2005kopia.bin");
    EXPECT_EQ(
        SeriesSaveFailureMessage(*series),
        "Nie można zapisać zmian w pliku 12_2005kopia !!!\n\nPlik zawiera oryginalną, niezmodyfikowaną "
        "serię danych.\n\nAby zmienić dane należy wykonać\nkopię pliku z serią oraz zmienić jego nazwę.");
}

class AlterSeries : public InTempDir
{
protected:
    void SetUp() override
    {
        // Saves the default series and loads it back, so it has a file path, and keeps the saved
        // bytes in original.
        InTempDir::SetUp();
        FillFromFields(*series, SeriesFileFields{});
        ASSERT_EQ(SaveSeries(*series, false), 0);
        ASSERT_EQ(LoadSeries(*series, path), 0);
        original = ReadFile(path);
    }
    // Runs ProtectAlterSave on specimen 0 with an alteration that sets maxForce to 77 and answers
    // accept.
    SeriesAlteration Alter(bool accept = true)
    {
        return ProtectAlterSave(
            *series, {0},
            [&](SeriesData &s) {
                s.samples[0].maxForce = 77;
                return accept;
            },
            DataPaths{});
    }
    std::unique_ptr<SeriesData> series = std::make_unique<SeriesData>();
    const std::string path = "./2005/03/12_2005.bin";
    const std::string companion = "./2005/03/12_2005kopia.bin";
    std::vector<std::uint8_t> original;
};

TEST_F(AlterSeries, KeepsTheFirstOriginalThenSaves)
{
    const double before = series->samples[0].maxForce;
    // The first alteration copies the untouched file to the companion, then saves the change.
    EXPECT_EQ(Alter(), SeriesAlteration::SavedCompanionMade);
    EXPECT_EQ(ReadFile(companion), original);
    EXPECT_EQ(series->samples[0].maxForce, 77);
    auto loaded = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*loaded, path), 0);
    EXPECT_EQ(loaded->samples[0].maxForce, 77);
    EXPECT_NE(before, 77);

    series->samples[0].maxForce = 5;
    // With a companion already there it is kept, and this result has no message.
    EXPECT_EQ(Alter(), SeriesAlteration::SavedCompanionKept);
    EXPECT_EQ(ReadFile(companion), original);
    EXPECT_EQ(SeriesAlterationMessage(SeriesAlteration::SavedCompanionKept, path), "");
    EXPECT_EQ(SeriesAlterationMessage(SeriesAlteration::SavedCompanionMade, path),
              "Utworzono plik o nazwie: 12_2005kopia.");
}

// Each case ends with the series, its file and the companion as they were before the call.
TEST_F(AlterSeries, RefusalsAndFailuresChangeNothing)
{
    // Each case also says whether a companion is present afterwards; a companion the case arranged
    // must still be there.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        bool accept;
        SeriesAlteration result;
        bool companionAfter; // a companion (the arranged one) is there afterwards
    } cases[] = {
        {"the series is a companion",
         [&] {
             fs::copy_file(path, companion);
             ASSERT_EQ(LoadSeries(*series, companion), 0);
         },
         true, SeriesAlteration::IsCompanion, true},
        {"not from a file", [&] { SetText(series->filePath, ""); }, true, SeriesAlteration::NotFromFile,
         false},
        {"companion is a directory", [&] { fs::create_directory(companion); }, true,
         SeriesAlteration::CompanionFailed, true},
        {"companion links to the original", [&] { fs::create_symlink("12_2005.bin", companion); }, true,
         SeriesAlteration::CompanionFailed, true},
        {"the alteration refuses", [] {}, false, SeriesAlteration::NotAltered, false},
        // A series the writer refuses (a cross-section shape no file holds) cannot be saved.
        {"the save fails", [&] { series->crossSectionShape = 9; }, true, SeriesAlteration::SaveFailed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a reloaded series and no companion.
        fs::remove_all(companion);
        ASSERT_EQ(LoadSeries(*series, path), 0);
        c.arrange();
        const double before = series->samples[0].maxForce;
        const std::string pathBefore(GetText(series->filePath));
        const SeriesAlteration result = Alter(c.accept);
        EXPECT_EQ(result, c.result) << SeriesAlterationText(result);
        EXPECT_EQ(series->samples[0].maxForce, before);
        EXPECT_EQ(GetText(series->filePath), pathBefore);
        EXPECT_EQ(ReadFile(path), original);
        std::error_code ec;
        // symlink_status does not follow links, so a companion that is a link counts as present.
        EXPECT_EQ(fs::symlink_status(companion, ec).type() != fs::file_type::not_found, c.companionAfter);
    }
}

TEST_F(AlterSeries, AnExceptionUndoesEverything)
{
    const double before = series->samples[0].maxForce;
    // The alteration changes memory and throws; the exception comes through, the change is undone,
    // no companion is made and the file is as before.
    EXPECT_THROW(ProtectAlterSave(
                     *series, {0},
                     [](SeriesData &s) -> bool {
                         s.samples[0].maxForce = 1;
                         throw std::bad_alloc();
                     },
                     DataPaths{}),
                 std::bad_alloc);
    EXPECT_EQ(series->samples[0].maxForce, before);
    EXPECT_FALSE(fs::exists(companion));
    EXPECT_EQ(ReadFile(path), original);
}
