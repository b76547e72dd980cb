#pragma once

#include "platform/numbers.h"
#include "series/series_data.h"

#include <memory>
#include <string>

namespace hk240::test {

// A specimen whose curve rises linearly to `maxForce` and falls a little at the end, over
// `points` points up to `finalA` percent; values are whole steps of the file's resolutions.
inline void FillSpecimen(SampleRecord &s, const char *designation, int points, double finalA, double maxForce)
{
    SetText(s.designation, designation);
    s.dimension1 = 10;
    s.area = ComputeArea(Round, 10, 0);
    s.gaugeLength = 50;
    s.elongationResolution = 0.001;
    s.forceResolution = 0.01;
    SetText(s.elongationFormat, "%.03lf");
    SetText(s.forceFormat, "%.02lf");
    s.maxForce = maxForce;
    s.inReport = 1;
    s.pointCount = points;
    const int top = (points - 1) * 9 / 10;
    for (int i = 0; i < points; ++i) {
        const double u = points > 1 ? static_cast<double>(i) / (points - 1) : 1.0;
        const double rise = top > 0 ? static_cast<double>(i) / top : 1.0;
        s.curveA[i] = RoundHalfUp(finalA * u, 0.001);
        s.curveL[i] = RoundHalfUp(s.curveA[i] * 0.5, 0.001);
        s.curveT[i] = i * 0.005;
        s.curveF[i] =
            i <= top ? RoundHalfUp(maxForce * rise, 0.01) : RoundHalfUp(maxForce * (1.0 - (u - 0.9)), 0.01);
        s.curveR[i] = RoundHalfUp(s.curveF[i] * 1000 / s.area, 0.01);
    }
}

inline std::unique_ptr<SeriesData> MakeSeries(int specimens, int points = 200)
{
    auto series = std::make_unique<SeriesData>();
    SetText(series->heatNumber, "12/2005");
    SetText(series->testDate, "2005-03-14");
    series->elongationChannel = 1;
    series->forceChannel = 6;
    series->sampleCount = specimens;
    for (int k = 0; k < specimens; ++k) {
        FillSpecimen(series->samples[k], ("A" + std::to_string(k + 1)).c_str(), points, 10.0 + k, 20.0 + k);
    }
    return series;
}

} // namespace hk240::test
