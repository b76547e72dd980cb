/*
 * Fills the configuration and series records that the report tests render. FillReportConfig sets a
 * letterhead and machine in a ProgramConfig, or in a ReportLetterhead derived through
 * LetterheadOf. FillReportSeries builds round-bar specimens with computed curves and fixed result
 * values. Texts with Polish letters go in through SetPolish, converted to code page 1250, while
 * plain ASCII uses SetText directly.
 */
#pragma once

#include "app/program_config.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/series_data.h"

#include <cmath>
#include <memory>
#include <string>

namespace hk240::test {

// Texts go into the records as code page 1250, as the dialogs store them.
template <size_t N> void SetPolish(char (&field)[N], const std::string &utf8)
{
    SetText(field, Utf8ToCp1250(utf8));
}

// A letterhead and machine as a laboratory would set them.
inline void FillReportConfig(ProgramConfig &config)
{
    // Defaults come first, so every field not set below keeps its default value.
    BuildDefaultProgramConfig(config);
    SetPolish(config.ownerNameLine1, "Laboratorium Badań Materiałów");
    SetText(config.ownerNameLine2, "Huta Stali Sp. z o.o.");
    SetText(config.ownerAddress, "ul. Hutnicza 1, 40-001 Katowice");
    SetText(config.ownerPhone, "tel. 32 123 45 67");
    SetText(config.ownerEmail, "lab@huta.example");
    SetText(config.machineType, "ZD40");
    SetText(config.machineSerialNumber, "1234");
    SetText(config.machineMaker, "WPM");
    SetText(config.extensometerName, "EX-25");
    SetText(config.encoderName, "ENK-7");
    SetText(config.logoPath, "");
}

inline void FillReportConfig(ReportLetterhead &letterhead)
{
    // Derived from a filled ProgramConfig, so both overloads carry the same letterhead.
    ProgramConfig config;
    FillReportConfig(config);
    letterhead = LetterheadOf(config);
}

// A round-bar series of `count` specimens with a curve of `points` points each: elastic up to
// A 0.5 %, then hardening to Fm near A 12 %, then necking.
inline void FillReportSeries(SeriesData &series, int count, int points)
{
    // Resets the series before filling it, with the operator name converted to code page 1250.
    ResetSeries(series, Utf8ToCp1250("Jan Kowalski"));
    SetText(series.heatNumber, "12/2005");
    SetText(series.testNumber, "B-17");
    SetText(series.testDate, "2005-03-12");
    SetPolish(series.characteristic, "Pręt walcowany 16 mm");
    SetPolish(series.material, "Stal 42CrMoS4");
    SetPolish(series.remarks1, "Próbki z końca wlewka");
    SetText(series.remarks2, "");
    SetPolish(series.description, "Pierwsza linia opisu\r\nDruga linia");
    series.crossSectionShape = Round;
    series.humidity = 45.0;
    series.temperature = 21.5;
    series.elongationChannel = 1;
    series.forceChannel = 5;
    series.printXAxisLength = 20;
    series.printYAxisLength = 100;
    series.sampleCount = count;
    for (int k = 0; k < count; ++k) {
        SampleRecord &s = series.samples[k];
        SetText(s.designation, ("A" + std::to_string(k + 1)).c_str());
        // Each specimen gets a slightly larger diameter (10.00, 10.01, ...) and a maximum force of
        // 80 + k. Its area comes from ComputeArea for a round section.
        s.dimension1 = 10.0 + 0.01 * k;
        s.area = ComputeArea(Round, s.dimension1, 0);
        s.gaugeLength = 50.0;
        SetText(s.forceFormat, "%.02lf");
        SetText(s.elongationFormat, "%.03lf");
        s.forceResolution = 0.01;
        s.inReport = 1;
        const double fm = 80.0 + k;
        s.pointCount = points;
        for (int i = 0; i < points; ++i) {
            // A runs evenly from 0 to 15 over the points. With points set to 1, the division is 0
            // / 0 and A is NaN.
            const double a = 15.0 * i / (points - 1);
            // Linear rise to 0.75 fm at A 0.5. A quarter sine then rises from 0.75 fm to fm, with
            // its argument reaching 1.5707963 at A 12. After that the force falls by 8 % of fm per
            // unit of A: with fm 80, at A 15 it is 80 × 0.76 = 60.8.
            double f = a < 0.5    ? fm * 0.75 * a / 0.5
                       : a < 12.0 ? fm * (0.75 + 0.25 * std::sin((a - 0.5) / 11.5 * 1.5707963))
                                  : fm * (1.0 - 0.08 * (a - 12.0));
            s.curveA[i] = a;
            // Elongation in length units, as A percent of the 50 gauge length: A 15 gives 7.5.
            s.curveL[i] = a * s.gaugeLength / 100.0;
            s.curveT[i] = i * 0.005;
            // Rounded to 0.01, matching forceResolution. Stress is the force times 1000 over the
            // area, and the proof stresses below follow the same rule.
            s.curveF[i] = RoundHalfUp(f, 0.01);
            s.curveR[i] = s.curveF[i] * 1000.0 / s.area;
        }
        s.maxForce = fm;
        s.elongationAtFm = 12.0;
        s.modulusFitStart = 0.1;
        s.modulusFitEnd = 0.4;
        s.modulusE = 205.26;
        s.elongationAx = 11.456;
        s.forceP005 = 60.12;
        s.forceP02 = 64.5;
        s.forceP1 = 67.25;
        s.stressP005 = s.forceP005 * 1000.0 / s.area;
        s.stressP02 = s.forceP02 * 1000.0 / s.area;
        s.stressP1 = s.forceP1 * 1000.0 / s.area;
        s.chartSwitches[8] = 1;
    }
}

} // namespace hk240::test
