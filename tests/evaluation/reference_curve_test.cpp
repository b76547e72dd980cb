#include "evaluation/characteristic_points.h"
#include "evaluation/derived_values.h"
#include "evaluation/evaluation_commands.h"
#include "platform/numbers.h"
#include "series/series_data.h"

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

// The test as the workstation would have recorded it: the lab's rows interpolated to one reading
// every 5 ms, rounded to the channels' steps (extensometer 25 mm: 0.005 mm; force range 100 kN:
// 0.01 kN), and merged into one curve point per elongation step with the mean force of its readings,
// the same grouping the acquisition applies.
void Record(const LabTest &lab, SampleRecord &s)
{
    const double resE = 0.005;
    const double resF = 0.01;
    s.area = lab.header.at("Original cross-section");
    s.gaugeLength = lab.header.at("Gauge length");
    s.elongationResolution = resE;
    s.forceResolution = resF;
    SetText(s.forceFormat, "%.02lf");
    SetText(s.elongationFormat, "%.03lf");
    s.pointCount = 0;
    s.maxForce = 0;
    s.elongationAtFm = 0;

    double groupElongation = 0, groupKey = 0, groupSum = 0;
    int groupSize = 0;
    size_t row = 1;
    const int samples = static_cast<int>(lab.time.back() / 0.005);
    for (int i = 0; i < samples && s.pointCount < MaxCurvePoints - 1; ++i) {
        const double t = i * 0.005;
        while (row + 1 < lab.time.size() && lab.time[row] < t)
            ++row;
        const double w = (t - lab.time[row - 1]) / (lab.time[row] - lab.time[row - 1]);
        const double f = lab.force[row - 1] + w * (lab.force[row] - lab.force[row - 1]);
        const double l = lab.displacement[row - 1] + w * (lab.displacement[row] - lab.displacement[row - 1]);
        const double qA = RoundHalfUp(l, resE);
        if (qA < 0 || (s.pointCount > 0 && qA < s.curveL[s.pointCount - 1]))
            continue;
        if (groupSize == 0 || qA == groupKey) {
            if (groupSize == 0) {
                groupElongation = l;
                groupKey = qA;
            }
            groupSum += f;
            ++groupSize;
            continue;
        }
        if (qA < groupKey)
            continue;
        const double mean = groupSum / groupSize;
        const int k = s.pointCount++;
        s.curveL[k] = RoundHalfUp(groupElongation, resE);
        s.curveA[k] = RoundHalfUp(groupElongation * 100.0 / s.gaugeLength, resE);
        s.curveT[k] = RoundHalfUp((i - groupSize) * 0.005, 0.001);
        s.curveF[k] = RoundHalfUp(mean, resF);
        s.curveR[k] = RoundHalfUp(mean * 1000.0 / s.area, resF);
        if (s.curveF[k] > s.maxForce) {
            s.maxForce = s.curveF[k];
            s.elongationAtFm = s.curveA[k];
        }
        groupElongation = l;
        groupKey = qA;
        groupSum = f;
        groupSize = 1;
    }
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
        auto s = std::make_unique<SampleRecord>();
        Record(lab, *s);
        ASSERT_GT(s->pointCount, 100);
        RunAutomaticEvaluation(*s);

        EXPECT_NEAR(DisplayedTensileStrength(*s), lab.header.at("Ultimate tensile strength"), 1.0);
        EXPECT_NEAR(s->modulusE * 1000.0, lab.header.at("Slope of linear-elastic region"),
                    0.03 * lab.header.at("Slope of linear-elastic region"));
        EXPECT_NEAR(s->stressP02, lab.header.at("Yield stress at 0.2% plastic strain"), 3.0);
        EXPECT_NEAR(s->stressP1, lab.header.at("Yield stress at 1% plastic strain"), 3.0);
        EXPECT_NEAR(s->elongationAx, lab.header.at("Elongation after fracture"), 0.5);
    }
}
