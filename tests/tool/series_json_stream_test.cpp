/*
 * Checks WriteSeriesJson, the streamed JSON export, against SeriesToJson dumped whole with an
 * indent of 2. It checks that JsonNumberText gives the shortest digits that read back exactly,
 * laid out as nlohmann lays them out, and that the stream reaches its callback in bounded pieces.
 * It also checks that ISO results and statistics arrive as trailing keys. NumbersAsValues and
 * DigitsAndPoint turn texts into forms that compare by value, so notation and digit count stop
 * mattering. AwkwardSeries supplies escaping, notation switches, non-finite values and an empty
 * specimen in one series.
 */
#include "tool/series_json.h"
#include "tool/series_views.h"

#include "platform/cp1250.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace hk240 {
namespace {

// Joins the callback's chunks into one string. When pieces is given, it also records each chunk's
// size so that a test can bound them.
std::string Streamed(const SeriesData &series, bool withCurves, std::vector<size_t> *pieces = nullptr)
{
    std::string text;
    WriteSeriesJson(series, withCurves, [&](const char *data, size_t size) {
        text.append(data, size);
        if (pieces)
            pieces->push_back(size);
    });
    return text;
}

std::string Document(const SeriesData &series, bool withCurves)
{
    // The trailing newline is part of the text the stream must match.
    return SeriesToJson(series, withCurves).dump(2) + "\n";
}

// The text with every number outside the strings replaced by the exact double it reads back as, so that
// two texts compare equal when they differ only in how many digits a number took.
std::string NumbersAsValues(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        // A string is copied unchanged, and a backslash skips the character after it, so an
        // escaped quote does not end the string.
        if (c == '"') {
            const size_t start = i++;
            while (i < text.size() && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            // The ++i steps past the closing quote before the copied length is worked out.
            out.append(text, start, ++i - start);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // The number runs to the first character outside its alphabet. At the end of the text,
            // find gives npos, substr takes the rest, and i = end ends the loop.
            const size_t end = text.find_first_not_of("-+.eE0123456789", i);
            const std::string number = text.substr(i, end - i);
            char exact[64];
            // The "%a" format prints the exact binary value in hexadecimal, so two spellings of
            // one double become the same text.
            std::snprintf(exact, sizeof exact, "%a", std::strtod(number.c_str(), nullptr));
            out += exact;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Significant digits and the position of the decimal point of a number's text: "0.0350" gives 35, -1.
std::pair<std::string, int> DigitsAndPoint(const std::string &text)
{
    // Traced for "1.5e+16": '1' gives digits "1" and point 1, and '5' follows the dot into "15".
    // Then atoi("+16") adds 16, giving {"15", 17}, which is 0.15 × 10^17.
    std::string digits;
    int point = 0;
    bool beforePoint = true;
    size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            beforePoint = false;
        } else if (text[i] >= '0' && text[i] <= '9') {
            // Leading zeros are not significant. Before the point they change nothing, and after
            // it each one moves the point one place left, so "0.0350" reaches -1 before its '3'.
            if (digits.empty() && text[i] == '0') {
                point -= beforePoint ? 0 : 1;
                continue;
            }
            digits += text[i];
            point += beforePoint ? 1 : 0;
        }
    }
    // The value of the exponent, sign included, shifts the point.
    if (i < text.size())
        point += std::atoi(text.c_str() + i + 1);
    // Trailing zeros are dropped, so "1.50" and "1.5e0" agree. For zero the digits end up empty,
    // for example "0.0" gives {"", -1}.
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return {digits, point};
}

// Texts that need escaping, doubles whose shortest form switches notation, a specimen without points.
std::unique_ptr<SeriesData> AwkwardSeries()
{
    // The first specimen, samples[0], gets no points and stays the specimen without points.
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    SetText(series->filePath, "lab/2005/03/12_2005.bin");
    // A quote and a backslash in the heat number need JSON escapes. The text is stored after
    // Utf8ToCp1250, as is every non-ASCII text here.
    SetText(series->heatNumber, Utf8ToCp1250("Żółć \"12\"\\2005"));
    SetText(series->description, Utf8ToCp1250("pierwszy\r\ndrugi\twiersz ąę"));
    series->humidity = 45.5;
    series->temperature = -273.5;
    series->sampleCount = 3;
    // Signed zero, values on both sides of where the shortest form switches between fixed and
    // exponent notation, the smallest subnormal, the largest finite double, and NaN and the
    // infinities, which become null.
    const double awkward[] = {0.0,
                              -0.0,
                              1.0,
                              0.1,
                              0.005 * 7,
                              1e-5,
                              0.0001,
                              123456789012345680.0,
                              1e15,
                              1e16,
                              1e21,
                              -2.5,
                              5e-324,
                              std::numeric_limits<double>::max(),
                              std::nan(""),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              2.0 / 3.0};
    const int n = static_cast<int>(std::size(awkward));
    SampleRecord &s = series->samples[1];
    SetText(s.designation, Utf8ToCp1250("Ś-1/ü"));
    s.pointCount = n;
    s.maxForce = 12.34;
    for (int i = 0; i < n; ++i) {
        s.curveA[i] = awkward[i];
        // Each curve takes the list with its own sign, order or factor, so every column meets each
        // awkward value at a different index.
        s.curveL[i] = -awkward[i];
        s.curveT[i] = i * 0.005;
        s.curveF[i] = awkward[n - 1 - i];
        s.curveR[i] = awkward[i] * 3.0;
    }
    SampleRecord &t = series->samples[2];
    SetText(t.designation, "A3");
    // An ordinary specimen of 2000 points, with forces on a 0.01 kN grid and R derived from F over
    // 78.54 mm².
    t.pointCount = 2000;
    for (int i = 0; i < t.pointCount; ++i) {
        t.curveA[i] = i * 0.01;
        t.curveL[i] = i * 0.005;
        t.curveT[i] = i * 0.005;
        t.curveF[i] = std::round(i * 1.7) * 0.01;
        t.curveR[i] = t.curveF[i] * 1000 / 78.54;
    }
    return series;
}

// nlohmann's digits are not always the shortest; every number must still read back as the same double.
TEST(SeriesJsonStream, SameDocumentAsTheWholeDump)
{
    const std::unique_ptr<SeriesData> series = AwkwardSeries();
    // Both the document without curves and the one with curves must agree once every number is
    // reduced to its exact value.
    for (const bool withCurves : {false, true}) {
        SCOPED_TRACE(withCurves ? "with curves" : "without curves");
        EXPECT_EQ(NumbersAsValues(Streamed(*series, withCurves)),
                  NumbersAsValues(Document(*series, withCurves)));
    }
    auto empty = std::make_unique<SeriesData>();
    ResetSeries(*empty, "");
    // The empty series is compared as raw text, without normalising numbers.
    EXPECT_EQ(Streamed(*empty, true), Document(*empty, true));
    // A negative point count must be handled the same way by the stream and by the whole dump.
    series->samples[2].pointCount = -5;
    EXPECT_EQ(NumbersAsValues(Streamed(*series, true)), NumbersAsValues(Document(*series, true)));
}

TEST(SeriesJsonStream, NumbersInDumpLayoutWithShortestDigits)
{
    // The table fixes the layout. Whole numbers keep ".0". Up to the tested 123456789012345.6
    // values print in fixed form, while 1e15 and above use an exponent. Below 0.0001 the exponent
    // has at least two digits, as in "1e-05".
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {100000000.0, "100000000.0"},
        {1e14, "100000000000000.0"},
        {1e15, "1e+15"},
        {123456789012345.6, "123456789012345.6"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {1e21, "1e+21"},
        {123456789012345680.0, "1.2345678901234568e+17"},
        {0.1, "0.1"},
        {0.005 * 7, "0.035"},
        {7 * 0.01, "0.07"},
        {-2.5, "-2.5"},
        {1234.5, "1234.5"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-5, "1e-05"},
        {9.5e-5, "9.5e-05"},
        {-1.25e-7, "-1.25e-07"},
        {1e-100, "1e-100"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {2.0 / 3.0, "0.6666666666666666"},
        {999999999999.999, "999999999999.999"},
        {0.30000000000000004, "0.30000000000000004"},
        {0x1.2076528db1653p+261, "4.1752050594835e+78"}, // nlohmann's dump gives 4.1752050594835004e+78
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    // The expected text is printed as the failure label, so a failing value can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(JsonNumberText(c.value), c.text) << c.text;
}

// Random doubles of every magnitude and whole counts of the usual resolutions: each reads back bit for
// bit, has the shortest digits, and is laid out as nlohmann lays out the same digits.
TEST(SeriesJsonStream, NumbersReadBackExactlyAndAreShortest)
{
    // A fixed seed, so that a failure repeats with the same doubles.
    std::mt19937_64 random(22);
    const double resolutions[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1};
    for (int i = 0; i < 400000; ++i) {
        double x = 0;
        // Even passes use raw 64-bit patterns, which covers every exponent and the subnormals.
        // Non-finite values print null and cannot read back, so they are skipped.
        if (i % 2 == 0) {
            const std::uint64_t bits = random();
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isfinite(x))
                continue;
        } else {
            // Odd passes use a whole count from -1,000,000 to 38,999,999 times one resolution,
            // which is what stored test values look like.
            const auto count = static_cast<std::int64_t>(random() % 40000000) - 1000000;
            x = static_cast<double>(count) * resolutions[random() % std::size(resolutions)];
        }
        const std::string text = JsonNumberText(x);
        const double back = std::strtod(text.c_str(), nullptr);
        // The comparison uses memcmp rather than ==, so -0.0 must keep its sign.
        ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << text;
        char shortest[64];
        // std::to_chars in scientific form with no precision gives the shortest digits that read
        // back exactly. DigitsAndPoint makes the fixed and scientific texts comparable.
        char *end = std::to_chars(shortest, shortest + sizeof shortest, x, std::chars_format::scientific).ptr;
        ASSERT_EQ(DigitsAndPoint(text), DigitsAndPoint(std::string(shortest, end))) << text;
        char theirs[64];
        end = nlohmann::detail::to_chars(theirs, theirs + sizeof theirs, x);
        // nlohmann's to_chars may choose longer digits, so the layout is compared only when both
        // sides picked the same digits.
        if (DigitsAndPoint(std::string(theirs, end)) == DigitsAndPoint(text)) {
            ASSERT_EQ(text, std::string(theirs, end));
        }
    }
}

TEST(SeriesJsonStream, GoesOutInPiecesNotAsOneDocument)
{
    const std::unique_ptr<SeriesData> series = AwkwardSeries();
    // With 60000 points in one specimen the document passes 3 MiB (3u << 20). The callback must
    // then run more than 40 times, with no piece over 64 KiB (64u << 10).
    series->samples[2].pointCount = 60000;
    std::vector<size_t> pieces;
    const std::string text = Streamed(*series, true, &pieces);
    ASSERT_GT(text.size(), 3u << 20);
    EXPECT_GT(pieces.size(), 40u);
    for (const size_t size : pieces)
        EXPECT_LE(size, 64u << 10);
}

// The ISO results of each specimen and the statistics come as new keys, after every existing one.
TEST(SeriesJsonStream, IsoResultsAndStatistics)
{
    auto series = std::make_unique<SeriesData>();
    series->forceChannel = 7;
    series->elongationChannel = 1;
    series->sampleCount = 2;
    const double tops[] = {10.0, 12.0};
    // Each of the two specimens has 100 mm² of area and nine points, with A stepping 0.1 % per
    // point. The force rises to a top of 10 or 12 kN at point 4 and falls to 1 kN.
    for (int k = 0; k < 2; ++k) {
        SampleRecord &s = series->samples[k];
        s.area = 100.0;
        s.forceResolution = 0.01;
        s.modulusE = 200.0;
        const double forces[] = {0, 4, 8, 9, tops[k], 9.5, 9, 8, 1};
        for (const double f : forces) {
            s.curveA[s.pointCount] = s.pointCount * 0.1;
            s.curveF[s.pointCount++] = f;
        }
        s.maxForce = tops[k];
    }
    series->samples[1].inReport = 0;
    // The text is parsed as ordered_json, so the order of keys can be checked.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(Streamed(*series, false));
    EXPECT_EQ(Streamed(*series, true), Document(*series, true));
    const auto &sample = j["samples"][0];
    EXPECT_EQ(std::prev(sample.end()).key(), "iso");
    EXPECT_EQ(std::prev(std::prev(sample.end())).key(), "Ae");
    // Agt equals the A of point 4, where the force peaks: 4 × 0.1 = 0.4.
    EXPECT_DOUBLE_EQ(sample["iso"]["Agt"].get<double>(), 0.4);
    EXPECT_DOUBLE_EQ(sample["iso"]["At"].get<double>(), 0.7);
    // ReL comes out as 0 here. In the statistics this shows as count 0 with a null mean.
    EXPECT_EQ(sample["iso"]["ReL"].get<double>(), 0.0);
    EXPECT_EQ(std::prev(j.end()).key(), "statistics");
    // Only the first specimen is in the report: one value, no deviation.
    EXPECT_EQ(j["statistics"]["Fm"]["count"].get<int>(), 1);
    EXPECT_DOUBLE_EQ(j["statistics"]["Fm"]["mean"].get<double>(), 10.0);
    EXPECT_TRUE(j["statistics"]["Fm"]["standardDeviation"].is_null());
    EXPECT_EQ(j["statistics"]["ReL"]["count"].get<int>(), 0);
    EXPECT_TRUE(j["statistics"]["ReL"]["mean"].is_null());

    // With both specimens, the mean of 10 and 12 is 11,00 and the sample deviation is √2 ≈ 1,41.
    // The variation is 1.414 / 11 ≈ 12,86 %, and the minimum and maximum are 10,00 and 12,00.
    series->samples[1].inReport = 1;
    const std::string text = FormatStatisticsText(*series);
    EXPECT_NE(text.find("Fm       kN    2      11,00       1,41   12,86      10,00      12,00\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ReL      MPa   0          -          -       -          -          -\n"),
              std::string::npos)
        << text;

    // A damaged file's huge force keeps every digit and its line its end.
    series->samples[0].maxForce = 1e40;
    const std::string huge = FormatStatisticsText(*series);
    // FormatNumber writes all the fixed digits of 1e40. The expected text puts them last on the Fm
    // row, right before the next row begins.
    const std::string max = FormatNumber("%.02lf", 1e40);
    EXPECT_NE(huge.find(" " + max + "\nFp0,05   kN "), std::string::npos) << huge;
}

} // namespace
} // namespace hk240
