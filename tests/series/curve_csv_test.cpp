#include "series/curve_csv.h"
#include "series/file_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hk240 {
namespace {

std::string ErrorOf(const std::string &text, const CurveCsvOptions &options = {})
{
    try {
        ParseCurveCsv(text, "c.csv", options);
    } catch (const FileError &e) {
        return e.what();
    }
    return "no error";
}

TEST(CurveCsv, ReadsReferenceFileBehindItsHeaderBlock)
{
    const ExternalCurve c = ReadCurveCsv(HK240_TOOL_DATA "/42CrMoS4/46NT71.csv", {});
    EXPECT_EQ(c.delimiter, '\t');
    EXPECT_EQ(c.decimal, '.');
    ASSERT_EQ(c.time.size(), 793u - 25u);
    EXPECT_EQ(c.lines.front(), 26);
    EXPECT_DOUBLE_EQ(c.time[1], 0.23);
    EXPECT_DOUBLE_EQ(c.elongation[0], 0.0007143817674338952);
    EXPECT_DOUBLE_EQ(c.force[0], 0.117967);
    EXPECT_DOUBLE_EQ(c.time.back(), 156.64);
    EXPECT_DOUBLE_EQ(c.force.back(), 16.3491);
}

TEST(CurveCsv, DetectsDelimiterAndDecimalSeparator)
{
    struct Case
    {
        const char *text;
        char delimiter;
        char decimal;
    };
    const Case cases[] = {
        {"t\tL\tF\n0\t0.5\t1.25\n0.2\t1e-1\t2\n", '\t', '.'},
        {"t;L;F\n0;0,5;1,25\n0,2;0,1;2\n", ';', ','},
        {"t;L;F\n0;0.5;1.25\n0.2;0.1;2\n", ';', '.'},
        {"t,L,F\n0,0.5,1.25\n0.2,0.1,2\n", ',', '.'},
        {"# t L F\n  0   0.5  1.25\n0.2 0.1   +2\n", ' ', '.'},
        {"\xEF\xBB\xBF\"t\",\"L\",\"F\"\r\n\"0\",\"0.5\",\"1.25\"\r\n\"0.2\",\"0.1\",\"2\"\r\n\r\n", ',',
         '.'},
        {"0\t0,5\t1,25\n0,2\t0,1\t2\n", '\t', ','},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ExternalCurve curve = ParseCurveCsv(c.text, "c.csv", {});
        EXPECT_EQ(curve.delimiter, c.delimiter);
        EXPECT_EQ(curve.decimal, c.decimal);
        ASSERT_EQ(curve.time.size(), 2u);
        EXPECT_DOUBLE_EQ(curve.time[1], 0.2);
        EXPECT_DOUBLE_EQ(curve.elongation[0], 0.5);
        EXPECT_DOUBLE_EQ(curve.elongation[1], 0.1);
        EXPECT_DOUBLE_EQ(curve.force[0], 1.25);
        EXPECT_DOUBLE_EQ(curve.force[1], 2.0);
    }
}

// Files as other software writes them: the delimiter and decimal separator found, and the same four
// samples behind whatever header each one has.
TEST(CurveCsv, DetectsTheFormatOfFilesFromOtherSoftware)
{
    struct Case
    {
        const char *file;
        int columns[3];
        char delimiter;
        char decimal;
        int firstLine;
    };
    const Case cases[] = {
        {"semicolon_comma.csv", {1, 2, 3}, ';', ',', 3},
        {"comma_quoted_bom.csv", {1, 2, 3}, ',', '.', 3},
        {"blanks_aligned.txt", {1, 2, 3}, ' ', '.', 3},
        {"tab_comma_wide.txt", {1, 2, 3}, '\t', ',', 2},
        {"semicolon_point_numbered.csv", {2, 3, 4}, ';', '.', 2},
        {"comma_whole_numbers.csv", {1, 2, 3}, ',', '.', 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        CurveCsvOptions o;
        o.timeColumn = c.columns[0];
        o.elongationColumn = c.columns[1];
        o.forceColumn = c.columns[2];
        const ExternalCurve curve = ReadCurveCsv(std::string(HK240_TOOL_DATA "/curve_formats/") + c.file, o);
        EXPECT_EQ(curve.delimiter, c.delimiter);
        EXPECT_EQ(curve.decimal, c.decimal);
        EXPECT_EQ(curve.lines,
                  (std::vector<int>{c.firstLine, c.firstLine + 1, c.firstLine + 2, c.firstLine + 3}));
        EXPECT_EQ(curve.time, (std::vector<double>{0, 0.5, 1, 1.5}));
        EXPECT_EQ(curve.elongation, (std::vector<double>{0, 0.01, 0.021, 0.035}));
        EXPECT_EQ(curve.force, (std::vector<double>{0.12, 2.5, 5.05, 7.4}));
    }
}

// A line longer than any curve file holds is refused with its number before it is split into fields.
TEST(CurveCsv, RefusesAnOverlongLine)
{
    constexpr size_t Limit = 1024 * 1024;
    std::string fields;
    while (fields.size() < 4 * Limit)
        fields += "0;1;";
    struct Case
    {
        std::string text;
        const char *expected;
    };
    const Case cases[] = {
        {"t;L;F\n0;0;0\n" + fields + "\n1;1;1\n", "c.csv:3: line longer than 1 MiB"},
        {"t;L;F\n0;0;0\n1;1;1\n" + fields, "c.csv:4: line longer than 1 MiB"},
        {fields, "c.csv:1: line longer than 1 MiB"},
        {std::string(Limit + 1, 'x') + "\r\n0;0;0\n1;1;1\n", "c.csv:1: line longer than 1 MiB"},
        // Up to the limit a header line is only text, its line end aside.
        {std::string(Limit, 'x') + "\r\n0;0;0\n1;1;1\n", "no error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ErrorOf(c.text).rfind(c.expected, 0), 0u) << ErrorOf(c.text).substr(0, 200);
    }
}

TEST(CurveCsv, ColumnsUnitsAndGivenFormat)
{
    CurveCsvOptions o;
    o.timeColumn = 3;
    o.elongationColumn = 1;
    o.forceColumn = 2;
    o.timeScale = 0.001;       // ms
    o.elongationScale = 0.001; // um
    o.forceScale = 0.001;      // N
    o.delimiter = ';';
    o.decimal = ',';
    o.headerLines = 1;
    const ExternalCurve c = ParseCurveCsv("L;F;t\n250;1500,5;0\n500;3000;200\n", "c.csv", o);
    EXPECT_DOUBLE_EQ(c.time[1], 0.2);
    EXPECT_DOUBLE_EQ(c.elongation[1], 0.5);
    EXPECT_DOUBLE_EQ(c.force[0], 1.5005);
}

TEST(CurveCsv, MalformedInputNamesFileAndLine)
{
    CurveCsvOptions twoHeaderLines;
    twoHeaderLines.headerLines = 2;
    CurveCsvOptions semicolon;
    semicolon.delimiter = ';';
    struct Case
    {
        const char *text;
        CurveCsvOptions options;
        const char *expected;
    };
    const Case cases[] = {
        {"t;L;F\n0;1;2\n1;2;3\n2;3\n", {}, "c.csv:4: no column 3 (force); the line has 2 columns"},
        {"t;L;F\n0;1;2\n1;x;3\n", {}, "c.csv:3: elongation in column 2 is not a number: \"x\""},
        {"t;L;F\n0;1;2\n1;2;nan\n", {}, "c.csv:3: force in column 3 is not a number"},
        {"t;L;F\n0;1;2\n1;2;3 kN\n", {}, "c.csv:3: force in column 3 is not a number"},
        {"t;L;F\n0;1;2\n1;2;3\n0.5;2;3\n", {}, "c.csv:4: time goes back"},
        {"t;L;F\nsec;mm;kN\n", {}, "c.csv: fewer than two data lines"},
        {"t;L;F\n0;1;2\n", {}, "c.csv: fewer than two data lines"},
        {"", {}, "c.csv: fewer than two data lines"},
        {"t;L;F\nunits\n0;1;2\n1;2;3\n", twoHeaderLines, "no error"},
        {"t;L;F\n0;1;2\n1;2;3\n", twoHeaderLines, "c.csv: fewer than two data lines"},
        {"t\tL\tF\n0\t1\t2\n1\t2\t3\n", semicolon, "c.csv: fewer than two data lines"},
        {"0;1;2\n1;1,5.2;3\n2;3;4\n", {}, "c.csv:2: elongation in column 2 is not a number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorOf(c.text, c.options).rfind(c.expected, 0), 0u) << ErrorOf(c.text, c.options);
    }
}

TEST(CurveCsv, MissingFileIsAnError)
{
    EXPECT_THROW(ReadCurveCsv("/nonexistent/x.csv", {}), FileError);
}

TEST(Resample, LinearInTimeOnAFixedGrid)
{
    ExternalCurve c;
    c.time = {10.0, 10.01, 10.01, 10.5, 11.0};
    c.elongation = {0.0, 1.0, 2.0, 3.0, 4.0};
    c.force = {5.0, 5.0, 7.0, 7.0, 1.0};
    const ResampledCurve r = ResampleCurve(c, 0.005);
    ASSERT_EQ(r.elongation.size(), 201u);
    EXPECT_DOUBLE_EQ(r.elongation[0], 0.0);
    EXPECT_NEAR(r.elongation[1], 0.5, 1e-9);
    // At a repeated time the later row counts.
    EXPECT_DOUBLE_EQ(r.elongation[2], 2.0);
    EXPECT_DOUBLE_EQ(r.force[2], 7.0);
    EXPECT_NEAR(r.elongation[51], 2.0 + 0.245 / 0.49, 1e-12);
    EXPECT_NEAR(r.force[150], 4.0, 1e-12);
    EXPECT_DOUBLE_EQ(r.elongation[200], 4.0);
    EXPECT_DOUBLE_EQ(r.force[200], 1.0);
}

TEST(Resample, SpanThatIsNotAMultipleOfThePeriodEndsAtTheLastGridTime)
{
    ExternalCurve c;
    c.time = {0.0, 0.0123};
    c.elongation = {0.0, 1.23};
    c.force = {0.0, 0.0};
    const ResampledCurve r = ResampleCurve(c, 0.005);
    ASSERT_EQ(r.elongation.size(), 3u);
    EXPECT_NEAR(r.elongation[2], 1.0, 1e-12);
}

TEST(Resample, KeepsAtMostWhatTheRecordingCanHold)
{
    // Milliseconds read as seconds: a 600 s test would span 120 million grid times.
    ExternalCurve c;
    c.time = {0.0, 600000.0};
    c.elongation = {0.0, 6.0};
    c.force = {0.0, 60.0};
    const ResampledCurve r = ResampleCurve(c, 0.005, 120000);
    EXPECT_EQ(r.elongation.size(), 120000u);
    EXPECT_EQ(r.force.size(), 120000u);
    EXPECT_EQ(r.spanSamples, 120000001.0);
    EXPECT_NEAR(r.force[119999], 119999 * 0.005 * 1e-4, 1e-12);
}

} // namespace
} // namespace hk240
