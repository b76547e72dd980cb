#include "tool/series_views.h"

#include "platform/cp1250.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace hk240 {
namespace {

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
    return SeriesToJson(series, withCurves).dump(2) + "\n";
}

// Texts that need escaping, doubles whose shortest form switches notation, a specimen without points.
std::unique_ptr<SeriesData> AwkwardSeries()
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    SetText(series->filePath, "lab/2005/03/12_2005.bin");
    SetText(series->heatNumber, Utf8ToCp1250("Żółć \"12\"\\2005"));
    SetText(series->description, Utf8ToCp1250("pierwszy\r\ndrugi\twiersz ąę"));
    series->humidity = 45.5;
    series->temperature = -273.5;
    series->sampleCount = 3;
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
        s.curveL[i] = -awkward[i];
        s.curveT[i] = i * 0.005;
        s.curveF[i] = awkward[n - 1 - i];
        s.curveR[i] = awkward[i] * 3.0;
    }
    SampleRecord &t = series->samples[2];
    SetText(t.designation, "A3");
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

TEST(SeriesJsonStream, SameTextAsTheWholeDocument)
{
    const std::unique_ptr<SeriesData> series = AwkwardSeries();
    for (const bool withCurves : {false, true}) {
        SCOPED_TRACE(withCurves ? "with curves" : "without curves");
        EXPECT_EQ(Streamed(*series, withCurves), Document(*series, withCurves));
    }
    auto empty = std::make_unique<SeriesData>();
    ResetSeries(*empty, "");
    EXPECT_EQ(Streamed(*empty, true), Document(*empty, true));
    series->samples[2].pointCount = -5;
    EXPECT_EQ(Streamed(*series, true), Document(*series, true));
}

TEST(SeriesJsonStream, GoesOutInPiecesNotAsOneDocument)
{
    const std::unique_ptr<SeriesData> series = AwkwardSeries();
    series->samples[2].pointCount = 60000;
    std::vector<size_t> pieces;
    const std::string text = Streamed(*series, true, &pieces);
    ASSERT_GT(text.size(), 3u << 20);
    EXPECT_GT(pieces.size(), 40u);
    for (const size_t size : pieces)
        EXPECT_LE(size, 64u << 10);
}

} // namespace
} // namespace hk240
