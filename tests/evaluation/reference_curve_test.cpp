#include "acquisition/acquisition.h"
#include "evaluation/derived_values.h"
#include "evaluation/iso_results.h"
#include "platform/numbers.h"
#include "series/series_data.h"
#include "testrun/measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace hk240;

namespace {

struct LabTest
{
    std::map<std::string, double> header; // "Ultimate tensile strength" -> 1198.73 ...
    std::vector<double> time, displacement, force;
};

LabTest LoadLabTest(const std::string &path)
{
    LabTest t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Time\t", 0) == 0) {
            std::getline(in, line); // units
            break;
        }
        const size_t colon = line.find(":\t");
        if (colon != std::string::npos)
            t.header[line.substr(0, colon)] = std::strtod(line.c_str() + colon + 2, nullptr);
    }
    while (std::getline(in, line)) {
        std::istringstream row(line);
        double time = 0, displacement = 0, force = 0;
        if (row >> time >> displacement >> force) {
            t.time.push_back(time);
            t.displacement.push_back(displacement);
            t.force.push_back(force);
        }
    }
    return t;
}

// The lab's rows interpolated to one reading every 5 ms, as the sampling thread would have taken them.
void Resample(const LabTest &lab, std::vector<double> &elongation, std::vector<double> &force)
{
    size_t row = 1;
    const int samples = static_cast<int>(lab.time.back() / SamplePeriod);
    for (int i = 0; i < samples; ++i) {
        const double t = i * SamplePeriod;
        while (row + 1 < lab.time.size() && lab.time[row] < t)
            ++row;
        const double w = (t - lab.time[row - 1]) / (lab.time[row] - lab.time[row - 1]);
        force.push_back(lab.force[row - 1] + w * (lab.force[row] - lab.force[row - 1]));
        elongation.push_back(lab.displacement[row - 1] +
                             w * (lab.displacement[row] - lab.displacement[row - 1]));
    }
}

// The test as the workstation records and accepts it: extensometer 25 mm (0.005 mm) and force range
// 100 kN (0.01 kN), through the engine's drain and the test run's end of test and acceptance.
void Record(const LabTest &lab, SeriesData &series, const CalibrationSet &calibration, bool fracture = false)
{
    series.elongationChannel = 1;
    series.forceChannel = 7;
    series.sampleCount = 0;
    SampleRecord &s = series.samples[0];
    s.area = lab.header.at("Original cross-section");
    s.gaugeLength = lab.header.at("Gauge length");
    s.elongationResolution = calibration.channels[1].resolution;
    s.forceResolution = calibration.channels[7].resolution;
    SetText(s.forceFormat, "%.02lf");
    SetText(s.elongationFormat, "%.03lf");
    std::vector<double> elongation, force;
    Resample(lab, elongation, force);
    if (fracture) {
        // The lab's rows stop at the fracture. What the workstation reads next: the force gone while the
        // extensometer's arms part with the broken halves.
        for (int i = 1; i <= 5; ++i) {
            elongation.push_back(elongation.back() + 0.02);
            force.push_back(0.0);
        }
    }

    auto engine = std::make_unique<CAcquisition>(calibration, series);
    TestRun run(*engine, series, calibration);
    ASSERT_EQ(run.Open(TestRun::Sampling::Manual), 0);
    run.RecordSamples(elongation.data(), force.data(), elongation.size());
    ASSERT_EQ(run.Finish(), FinishResult::Ask);
    run.Accept();
}

} // namespace

// Tolerances:
// - Rm is Fm / S0 on both sides; ours is the largest mean of the readings of one elongation step,
//   rounded to 0.01 kN (0.5 MPa at 19.7 mm^2): 1 MPa.
// - E: the lab does not state its window of the elastic range; ours is the chord between two curve
//   points about 0.25 % apart whose elongation is resolved to 0.02 % (one step moves the chord by
//   up to 0.01 / 0.25 = 4 %, averaged over a step's readings much less): 3 %.
// - Rp0,2 and Rp1 sit where these curves are already flat (about 10 MPa per 0.1 % of strain), so a
//   3 % change of E moves them by well under 1 MPa; with the force step and interpolation: 3 MPa.
// - Ax against the lab's elongation after fracture, which was measured by hand on the broken
//   specimen: 0.5 % of elongation.
TEST(ReferenceCurves, EvaluationMatchesTheLab)
{
    for (const char *name : {"46NT71", "46NTA1", "46NTBL"}) {
        SCOPED_TRACE(name);
        const LabTest lab = LoadLabTest(std::string(HK240_EVALUATION_DATA) + "/" + name + ".csv");
        ASSERT_GT(lab.time.size(), 500u);
        CalibrationSet calibration;
        BuildDefaultCalibration(calibration);
        auto series = std::make_unique<SeriesData>();
        Record(lab, *series, calibration);
        ASSERT_EQ(series->sampleCount, 1);
        const SampleRecord *s = &series->samples[0];
        ASSERT_GT(s->pointCount, 100);

        EXPECT_NEAR(DisplayedTensileStrength(*s), lab.header.at("Ultimate tensile strength"), 1.0);
        EXPECT_NEAR(s->modulusE * 1000.0, lab.header.at("Slope of linear-elastic region"),
                    0.03 * lab.header.at("Slope of linear-elastic region"));
        EXPECT_NEAR(s->stressP02, lab.header.at("Yield stress at 0.2% plastic strain"), 3.0);
        EXPECT_NEAR(s->stressP1, lab.header.at("Yield stress at 1% plastic strain"), 3.0);
        EXPECT_NEAR(s->elongationAx, lab.header.at("Elongation after fracture"), 0.5);
    }
}

// Tolerances of the ISO results (ours against the lab's: Ag 5,15 / 5,21, 5,08 / 5,11, 5,06 / 5,01;
// A 14,59 / 14,60, 13,86 / 13,87, 12,76 / 12,76 when this was written):
// - Ag: the tops of these curves stay within one force step (0.01 kN) of Fm over 0,3 to 0,8 % of
//   extension, so where on that stretch the maximum sits is a matter of noise; the lab takes its raw
//   maximum, we take the middle of the stretch. Half the narrowest stretch: 0.15 %.
// - A: the lab measured the broken specimen by hand (0.05 mm on 25 mm is 0.2 %), ours is read at the
//   last point before the fall with one elongation step of 0.02 %: 0.3 %.
TEST(ReferenceCurves, IsoResultsMatchTheLab)
{
    for (const char *name : {"46NT71", "46NTA1", "46NTBL"}) {
        SCOPED_TRACE(name);
        const LabTest lab = LoadLabTest(std::string(HK240_EVALUATION_DATA) + "/" + name + ".csv");
        CalibrationSet calibration;
        BuildDefaultCalibration(calibration);
        auto series = std::make_unique<SeriesData>();
        Record(lab, *series, calibration, true);
        ASSERT_EQ(series->sampleCount, 1);
        const SampleRecord &s = series->samples[0];
        const IsoResults iso = IsoResultsOf(*series, s);
        ASSERT_TRUE(iso.broken);
        EXPECT_NEAR(iso.ag, lab.header.at("Uniform elongation"), 0.15);
        EXPECT_NEAR(iso.a, lab.header.at("Elongation after fracture"), 0.3);
        // The elastic part at maximum force: Rm / E.
        EXPECT_NEAR(iso.agt - iso.ag, DisplayedTensileStrength(s) / (s.modulusE * 10.0), 0.011);
        // At the fracture the last lab row: its extension over 25 mm.
        EXPECT_NEAR(iso.at, lab.displacement.back() * 4.0, 0.05);

        // Without the fall of the force the curve shows no break: no At, no A.
        auto unbroken = std::make_unique<SeriesData>();
        Record(lab, *unbroken, calibration);
        const IsoResults open = IsoResultsOf(*unbroken, unbroken->samples[0]);
        EXPECT_FALSE(open.broken);
        EXPECT_EQ(open.at, 0.0);
        EXPECT_EQ(open.a, 0.0);
        EXPECT_NEAR(open.ag, iso.ag, 1e-9);
    }
}
