#pragma once

#include "platform/numbers.h"
#include "series/series_data.h"

#include <memory>

namespace hk240::test {

// Three short curves that end in a break, with hand-worked ISO results (S0 = 100 mm², E = 200 GPa,
// Fm at A = 0,4 %, fracture at A = 0,7 % with 8 kN, 9,5 kN at A = 0,5 %):
//   Fm 10 / 12 / 14 kN; Agt 0,40; Ag 0,35 / 0,34 / 0,33; At 0,70; A 0,66; Rt0,5 95,0; no ReL.
// Specimen 2 is not "w protokole"; specimen 3 has no Fp0,2. Forces are shown with "%.01lf".
inline std::unique_ptr<SeriesData> MakeStatisticsSeries()
{
    auto series = std::make_unique<SeriesData>();
    SetText(series->heatNumber, "77/2024");
    SetText(series->testDate, "2024-05-06");
    series->forceChannel = 7;
    series->elongationChannel = 1;
    series->sampleCount = 3;
    const double tops[] = {10.0, 12.0, 14.0};
    for (int k = 0; k < 3; ++k) {
        SampleRecord &s = series->samples[k];
        SetText(s.designation, k == 0 ? "P1" : k == 1 ? "P2" : "P3");
        s.dimension1 = 10;
        s.dimension2 = 10;
        s.area = 100.0;
        s.gaugeLength = 50;
        s.forceResolution = 0.1;
        SetText(s.forceFormat, "%.01lf");
        s.modulusE = 200.0;
        s.inReport = k == 1 ? 0 : 1;
        const double forces[] = {0, 4, 8, 9, tops[k], 9.5, 9, 8, 1};
        for (const double f : forces) {
            s.curveA[s.pointCount] = s.pointCount * 0.1;
            s.curveL[s.pointCount] = s.pointCount * 0.05;
            s.curveT[s.pointCount] = s.pointCount * 0.005;
            s.curveF[s.pointCount] = f;
            s.curveR[s.pointCount++] = f * 10;
        }
        s.maxForce = tops[k];
    }
    series->samples[0].forceP02 = 5.0;
    series->samples[0].stressP02 = 50.0;
    return series;
}

} // namespace hk240::test
