#include "curve_fixture.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/curve_lookup.h"
#include "evaluation/derived_values.h"
#include "evaluation/evaluation_commands.h"
#include "evaluation/property_evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace hk240;
using namespace hk240::testing;

namespace {

// Points every 0.01 %: 0 -> 0, 0.1 -> 10, 0.2 -> 20, 0.3 -> 25 kN; S0 100 mm^2, so R = 10 F.
std::unique_ptr<SampleRecord> ShortCurve()
{
    auto s = MakeSample();
    BuildCurve(*s, {{0.0, 0.0}, {0.2, 20.0}, {0.3, 25.0}});
    return s;
}

// Elastic line with 200 kN per % through (0.05, 10) and (0.20, 40), the modulus edges set by hand.
void SetElasticEdges(SampleRecord &s)
{
    s.modulusFitStart = 0.05;
    s.modulusFitEnd = 0.20;
}

// A noise-free curve as the simulator gives it, in whole counts of the resolutions (elongation
// 0.005 mm, force 0.01 kN; S0 78.54 mm^2, L0 50 mm): `knee` points rising by one elongation count and
// `rise` force counts each, then points two elongation counts apart rising by `later` force counts
// from `rise` x `knee` on.
// Its chords are straight up to rounding, so they tie.
std::unique_ptr<SampleRecord> CountedCurve(int points, int knee, int rise, int later)
{
    auto s = MakeSample(78.54);
    s->elongationResolution = 0.005;
    s->pointCount = 0;
    for (int i = 0; i < points; ++i) {
        const int elongationCount = i < knee ? i : knee + 2 * (i - knee);
        const int forceCount = i < knee ? rise * i : rise * knee + later * (i - knee);
        AppendPoint(*s, RoundHalfUp(elongationCount * 0.005 * 100 / s->gaugeLength, 0.01), forceCount * 0.01);
    }
    TakeMaximum(*s);
    return s;
}

int IndexOfMaximum(const SampleRecord &s)
{
    int m = 0;
    for (int i = 1; i < s.pointCount; ++i)
        if (s.curveF[i] > s.curveF[m])
            m = i;
    return m;
}

void FillResults(SampleRecord &s, double v)
{
    s.yieldPointAt = s.aeStart = s.aeEnd = v;
    s.modulusE = s.elasticLineOrigin = s.elongationAx = v;
    s.forceP005 = s.forceP02 = s.forceP1 = v;
    s.stressP005 = s.stressP02 = s.stressP1 = v;
}

// Properties of a curve with S0 100 mm^2 and a 0.01 kN force step between the given modulus edges.
PropertyResults PropertiesOf(const Curve &c, double start, double end, double area = 100.0)
{
    PropertyInputs in;
    in.area = area;
    in.forceStep = 0.01;
    in.modulusFitStart = start;
    in.modulusFitEnd = end;
    in.elongationAtFm = c.a.empty() ? 0.0 : c.a[static_cast<size_t>(hk240::testing::IndexOfMaximum(c.f))];
    return EvaluateProperties(c.a, c.f, in);
}

void ExpectNoProperties(const PropertyResults &r)
{
    EXPECT_EQ(r.modulusE, 0.0);
    EXPECT_EQ(r.elasticLineOrigin, 0.0);
    EXPECT_EQ(r.elongationAx, 0.0);
    EXPECT_EQ(r.forceP005, 0.0);
    EXPECT_EQ(r.forceP02, 0.0);
    EXPECT_EQ(r.forceP1, 0.0);
    EXPECT_EQ(r.stressP005, 0.0);
    EXPECT_EQ(r.stressP02, 0.0);
    EXPECT_EQ(r.stressP1, 0.0);
}

void ExpectNoProperties(const SampleRecord &s)
{
    EXPECT_EQ(s.modulusE, 0.0);
    EXPECT_EQ(s.elasticLineOrigin, 0.0);
    EXPECT_EQ(s.elongationAx, 0.0);
    EXPECT_EQ(s.forceP005, 0.0);
    EXPECT_EQ(s.forceP02, 0.0);
    EXPECT_EQ(s.forceP1, 0.0);
    EXPECT_EQ(s.stressP005, 0.0);
    EXPECT_EQ(s.stressP02, 0.0);
    EXPECT_EQ(s.stressP1, 0.0);
}

} // namespace

// ---- lookups

TEST(CurveLookup, InterpolatesEveryQuantityAndFailsOffTheCurve)
{
    auto s = ShortCurve(); // 31 points; L = A / 2, t = 5 ms per point
    struct Case
    {
        int axis, quantity;
        double x;
        bool round;
        bool ok;
        double expected;
    } cases[] = {
        {PercentElongation, Force, 0.05, false, true, 5.0},
        {PercentElongation, Force, 0.255, false, true, 22.75},
        {PercentElongation, Force, 0.2, false, true, 20.0},
        {PercentElongation, Stress, 0.05, false, true, 50.0},
        {PercentElongation, Force, 0.3, false, true, 25.0},
        {Elongation, Force, 0.025, false, true, 5.0},
        {Time, Force, 0.0075, false, true, 1.5},
        {PercentElongation, Force, 0.2553, true, true, 22.77}, // 22.765 rounds half up
        {PercentElongation, Stress, 0.2553, true, true, 227.7},
        {PercentElongation, Force, 0.3001, false, false, 0},
        {PercentElongation, Force, -0.001, false, false, 0},
        {3, Force, 0.1, false, false, 0},
        {PercentElongation, 2, 0.1, false, false, 0},
    };
    for (const Case &c : cases) {
        double v = -7.0;
        EXPECT_EQ(CurveValueAt(*s, c.x, c.round, c.axis, c.quantity, v), c.ok) << c.axis << " " << c.x;
        EXPECT_NEAR(v, c.ok ? c.expected : -7.0, 1e-9) << c.axis << " " << c.quantity << " " << c.x;
    }
    EXPECT_NEAR(ForceAt(*s, 0.255, false), 22.75, 1e-9);
    EXPECT_NEAR(StressAt(*s, 0.255, false), 227.5, 1e-9);
    EXPECT_EQ(ForceAt(*s, 0.31, false), 0.0);
    EXPECT_EQ(StressAt(*s, -0.01, true), 0.0);
}

TEST(CurveLookup, EmptyAndOnePointCurves)
{
    auto s = MakeSample();
    double v = -7.0;
    EXPECT_FALSE(CurveValueAt(*s, 0.0, false, PercentElongation, Force, v));
    EXPECT_FALSE(IsWithinCurve(*s, 0.0, PercentElongation));
    EXPECT_EQ(ForceAt(*s, 0.0, false), 0.0);

    SetPoints(*s, {{0.5, 3.0}});
    EXPECT_TRUE(IsWithinCurve(*s, 0.5, PercentElongation));
    EXPECT_FALSE(IsWithinCurve(*s, 0.5, 3));
    EXPECT_FALSE(CurveValueAt(*s, 0.5, false, PercentElongation, Force, v));
    EXPECT_EQ(v, -7.0);
}

TEST(CurveLookup, AtZeroAndOnZeroWidthSegmentsGivesTheFirstOrdinate)
{
    auto s = MakeSample();
    SetPoints(*s, {{0.0, 1.0}, {0.0, 2.0}, {0.1, 4.0}});
    double v = -7.0;
    EXPECT_TRUE(CurveValueAt(*s, 0.0, false, PercentElongation, Force, v));
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(ForceAt(*s, 0.0, false), 1.0);
    EXPECT_TRUE(std::isfinite(StressAt(*s, 0.0, false)));
}

TEST(CurveLookup, IsWithinCurveIncludesBothEnds)
{
    auto s = ShortCurve();
    EXPECT_TRUE(IsWithinCurve(*s, 0.0, PercentElongation));
    EXPECT_TRUE(IsWithinCurve(*s, 0.3, PercentElongation));
    EXPECT_FALSE(IsWithinCurve(*s, 0.31, PercentElongation));
    EXPECT_TRUE(IsWithinCurve(*s, 0.15, Elongation));
    EXPECT_FALSE(IsWithinCurve(*s, 0.16, Elongation));
    EXPECT_TRUE(IsWithinCurve(*s, 0.15, Time));
    // A count beyond the arrays (a damaged record) reads only what the arrays hold.
    s->pointCount = std::numeric_limits<int>::max();
    EXPECT_FALSE(IsWithinCurve(*s, 1e9, PercentElongation));
    EXPECT_EQ(ForceAt(*s, 1e9, false), 0.0);
}

// Worked by hand: 12.345 kN / 0.02 = 617.25 steps, floor(617.75) = 617 -> 12.34 kN;
// 12.34 * 1000 / 78.54 = 157.117 -> 157.1 MPa.
TEST(CurveLookup, ForceStepOf002RoundsTheWorkedExample)
{
    auto s = MakeSample(78.54, 0.02);
    SetPoints(*s, {{1.00, 12.34}, {1.04, 12.36}});
    EXPECT_NEAR(ForceAt(*s, 1.01, false), 12.345, 1e-9);
    EXPECT_NEAR(ForceAt(*s, 1.01, true), 12.34, 1e-9);
    EXPECT_NEAR(StrengthOfForce(12.34, 78.54), 157.1, 1e-9);
}

// ---- characteristic points

TEST(CharacteristicPoints, NineteenPointsFindNothing)
{
    auto s = MakeSample();
    BuildCurve(*s, {{0.0, 0.0}, {0.18, 18.0}});
    ASSERT_EQ(s->pointCount, 19);
    FillResults(*s, 7.0);
    s->modulusFitStart = s->modulusFitEnd = 7.0;
    FindCharacteristicPoints(*s);
    EXPECT_EQ(s->yieldPointAt, 0.0);
    EXPECT_EQ(s->aeStart, 0.0);
    EXPECT_EQ(s->aeEnd, 0.0);
    EXPECT_EQ(s->modulusFitStart, 0.0);
    EXPECT_EQ(s->modulusFitEnd, 0.0);
    EXPECT_EQ(DescribeResults(*s).reh, "-");
    EvaluateProperties(*s);
    ExpectNoProperties(*s);

    BuildCurve(*s, {{0.0, 0.0}, {0.19, 19.0}});
    ASSERT_EQ(s->pointCount, 20);
    FindCharacteristicPoints(*s);
    EXPECT_GT(s->modulusFitEnd, 0.0);
}

// Traced by hand: elastic 1 kN per point to the peak 50 kN at 0.50 %, a drop to 44 kN at 0.55 %
// (7.5 % of Fmax 80 kN), a wavy plateau whose valleys are confirmed at 0.55, 0.70, 0.90 and 1.10 %,
// then hardening that passes 50 kN at 1.40 %. The plateau runs 0.50...1.39 %, 8.9 % of the
// elongation at Fm (10 %): accepted. With Fm at 20 % it is 4.45 %: rejected.
std::unique_ptr<SampleRecord> SharpYieldCurve(double fmAt, double laterEqualMaximumAt = 0)
{
    auto s = MakeSample();
    std::vector<CurveVertex> v = {{0.0, 0.0},   {0.50, 50.0}, {0.55, 44.0}, {0.60, 46.0},
                                  {0.70, 45.0}, {0.80, 46.5}, {0.90, 45.5}, {1.00, 46.0},
                                  {1.10, 45.2}, {2.00, 60.0}, {fmAt, 80.0}, {fmAt + 2.0, 70.0}};
    if (laterEqualMaximumAt > 0)
        v.push_back({laterEqualMaximumAt, 80.0});
    BuildCurve(*s, v);
    return s;
}

TEST(CharacteristicPoints, SharpUpperYieldWithLongPlateau)
{
    auto s = SharpYieldCurve(10.0);
    FindCharacteristicPoints(*s);
    EXPECT_NEAR(s->yieldPointAt, 0.50, 1e-9);
    EXPECT_NEAR(s->aeStart, 0.55, 1e-9);
    EXPECT_NEAR(s->aeEnd, 1.10, 1e-9);
    // Searched below the peak (k = 1): starts from 5 % to 25 % of 50 kN, ends up to 95 % of it.
    EXPECT_GE(s->modulusFitStart, 0.025);
    EXPECT_LT(s->modulusFitStart, 0.125);
    EXPECT_LT(s->modulusFitEnd, 0.475);
    const ModulusInterval expected = PlainModulusSearch(s->curveA.get(), s->curveF.get(), 50);
    EXPECT_EQ(s->modulusFitStart, s->curveA[expected.start]);
    EXPECT_EQ(s->modulusFitEnd, s->curveA[expected.end]);
    EvaluateProperties(*s);
    EXPECT_NEAR(s->modulusE, 100.0, 1e-6); // 100 kN per % over 100 mm^2
    EXPECT_NEAR(UpperYieldForce(*s), 50.0, 1e-9);
    EXPECT_EQ(DescribeResults(*s).reh, "500,0");
    EXPECT_EQ(DescribeResults(*s).ae, "0,55");
}

// Small curves traced by hand through the yield search, one point per 0.1 %; Fmax 90 kN.
// - Wavy plateau with a 1 kN dip (1.1 % of Fmax): the 40 kN peak at 0.4 % is overtaken at 1.0 %, so
//   the plateau ends one point earlier, at 0.9 %; without a marked drop Ae runs from peak to end. A
//   later 1 kN wiggle at 1.2 ... 1.4 % is shorter and does not replace it.
// - The same start, then a marked drop 50 -> 44 kN (6.7 % of Fmax) at 1.2 ... 1.6 %: it replaces the
//   longer plateau though it is shorter; Ae runs from its first confirmed valley (1.3 %) to the last
//   valley confirmed before 50 kN is reached again (1.5 %).
// - A flat top 40, 40 kN: the first 40 is a turning point but is overtaken by its equal neighbour at
//   once, which becomes the peak (0.5 %); the plateau then ends at 1.0 %.
TEST(CharacteristicPoints, YieldSearchTraces)
{
    struct Case
    {
        const char *what;
        double yield, aeStart, aeEnd;
        std::vector<double> forces;
    };
    // clang-format off
    const Case cases[] = {
        {"plateau without a marked drop", 0.4, 0.4, 0.9,
         {0, 10, 20, 30, 40, 39, 39.5, 39, 39.5, 39, 40, 45, 50, 49, 50, 55, 60, 65, 70, 75, 80, 85, 90, 80}},
        {"a marked drop wins over a longer plateau", 1.2, 1.3, 1.5,
         {0, 10, 20, 30, 40, 39, 39.5, 39, 39.5, 39, 40, 45, 50, 44, 45, 44.5, 50, 60, 70, 80, 90, 80}},
        {"flat top", 0.5, 0.5, 1.0,
         {0, 10, 20, 30, 40, 40, 39, 39.5, 39, 39.5, 39, 40.5, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 80}},
    };
    // clang-format on
    for (const Case &c : cases) {
        std::vector<double> a;
        for (size_t i = 0; i < c.forces.size(); ++i)
            a.push_back(i * 0.1);
        const CharacteristicPoints p = FindCharacteristicPoints(a, c.forces);
        EXPECT_NEAR(p.yieldPointAt, c.yield, 1e-9) << c.what;
        EXPECT_NEAR(p.aeStart, c.aeStart, 1e-9) << c.what;
        EXPECT_NEAR(p.aeEnd, c.aeEnd, 1e-9) << c.what;
        // Elongations and forces of unequal length are no curve.
        a.pop_back();
        EXPECT_EQ(FindCharacteristicPoints(a, c.forces).modulusFitEnd, 0.0) << c.what;
    }
}

TEST(CharacteristicPoints, ShortPlateauAndEqualMaxima)
{
    struct Case
    {
        double fmAt, laterMaximumAt;
        double yield;
    } cases[] = {
        {10.0, 0.0, 0.50},  // 0.89 / 10 > 5 %
        {20.0, 0.0, 0.0},   // 0.89 / 20 <= 5 %: no yield
        {10.0, 30.0, 0.50}, // the first of equal maxima is Fm: 0.89 / 10
    };
    for (const Case &c : cases) {
        auto s = SharpYieldCurve(c.fmAt, c.laterMaximumAt);
        FindCharacteristicPoints(*s);
        EXPECT_NEAR(s->yieldPointAt, c.yield, 1e-9) << c.fmAt << " " << c.laterMaximumAt;
        const int m = c.yield > 0 ? 50 : IndexOfMaximum(*s);
        const ModulusInterval expected = PlainModulusSearch(s->curveA.get(), s->curveF.get(), m);
        EXPECT_EQ(s->modulusFitEnd, s->curveA[expected.end]) << c.fmAt;
        if (c.yield == 0) {
            EXPECT_EQ(s->aeStart, 0.0);
            EXPECT_EQ(s->aeEnd, 0.0);
        }
    }
}

TEST(CharacteristicPoints, ContinuousYieldSearchesUpToFm)
{
    auto s = MakeSample();
    BuildCurve(*s, {{0.0, 0.0},
                    {0.3, 60.0},
                    {0.4, 70.0},
                    {0.6, 76.0},
                    {1.0, 80.0},
                    {5.0, 95.0},
                    {10.0, 100.0},
                    {12.0, 90.0}});
    FindCharacteristicPoints(*s);
    EXPECT_EQ(s->yieldPointAt, 0.0);
    EXPECT_EQ(s->aeStart, 0.0);
    EXPECT_EQ(s->aeEnd, 0.0);
    const int m = IndexOfMaximum(*s);
    EXPECT_NEAR(s->curveA[m], 10.0, 1e-9);
    const ModulusInterval expected = PlainModulusSearch(s->curveA.get(), s->curveF.get(), m);
    EXPECT_EQ(s->modulusFitStart, s->curveA[expected.start]);
    EXPECT_EQ(s->modulusFitEnd, s->curveA[expected.end]);
    EXPECT_LE(s->modulusFitEnd, 0.30 + 1e-9); // within the straight part
    EvaluateProperties(*s);
    EXPECT_NEAR(s->modulusE, 200.0, 1e-6);
}

TEST(CharacteristicPoints, NoUsableChordKeepsTheWholeRange)
{
    struct Case
    {
        double firstA;
        double baseForce; // below 5 % of Fm: no start; above: starts, but no end rises 33 %
    } cases[] = {{0.0, 0.1}, {0.1, 0.1}, {0.1, 10.0}};
    for (const Case &c : cases) {
        Curve k;
        for (int i = 0; i < 24; ++i) {
            k.a.push_back(c.firstA + i * 0.01);
            k.f.push_back(c.baseForce + 0.1 * i);
        }
        k.a.insert(k.a.end(), {c.firstA + 0.24, c.firstA + 0.25});
        k.f.insert(k.f.end(), {100.0, 90.0});
        const CharacteristicPoints p = FindCharacteristicPoints(k.a, k.f);
        EXPECT_NEAR(p.modulusFitStart, c.firstA, 1e-12) << c.firstA << " " << c.baseForce;
        EXPECT_NEAR(p.modulusFitEnd, c.firstA + 0.24, 1e-12) << c.firstA << " " << c.baseForce;
    }
}

// Elongation counts 0 ... 29, then 30, 32 ... 88; force counts 17 per elongation count up to 29, then
// 510, 530 ... Every chord below the knee is straight; the expression as written picks 0,035-0,145 mm,
// a precomputed slope rounds differently and picked 0,02-0,14 mm.
TEST(CharacteristicPoints, TiedChordsPickWhatTheExpressionPicks)
{
    auto s = CountedCurve(60, 30, 17, 20);
    ASSERT_NEAR(s->curveF[30], 5.10, 1e-12);
    ASSERT_NEAR(s->curveF[31], 5.30, 1e-12);
    FindCharacteristicPoints(*s);
    EXPECT_EQ(s->yieldPointAt, 0.0);
    EXPECT_EQ(s->modulusFitStart, s->curveA[7]);
    EXPECT_EQ(s->modulusFitEnd, s->curveA[29]);
    EXPECT_NEAR(s->curveL[7], 0.035, 1e-12);
    EXPECT_NEAR(s->curveL[29], 0.145, 1e-12);
}

// The modulus search runs chords side by side and drops hopeless ones early; it must pick exactly
// the interval the one-chord-at-a-time reading of the expression picks, ties included.
TEST(CharacteristicPoints, ModulusSearchPicksWhatThePlainSearchPicks)
{
    std::vector<std::unique_ptr<SampleRecord>> curves;
    for (bool yield : {true, false}) {
        curves.push_back(MakeSample());
        BuildSteelCurve(*curves.back(), yield);
    }
    curves.push_back(MakeSample());
    {
        // Rough and nearly straight: every chord deviates about equally.
        SampleRecord &r = *curves.back();
        Noise noise;
        r.pointCount = 0;
        for (int i = 0; i < 6000; ++i)
            AppendPoint(r, i * 0.001, 0.02 * i + 0.3 * noise.Next() - 0.00000125 * i * i);
    }
    // Noise-free, so chords tie up to rounding.
    curves.push_back(MakeSample());
    BuildLinearCurve(*curves.back(), 20000);
    curves.push_back(CountedCurve(60, 30, 17, 20));
    curves.push_back(CountedCurve(3000, 1400, 13, 19));
    curves.push_back(CountedCurve(9000, 6000, 7, 3));
    for (const auto &c : curves) {
        for (int m : {IndexOfMaximum(*c), IndexOfMaximum(*c) / 3, 700, 25}) {
            if (m >= c->pointCount)
                continue;
            const ModulusInterval plain = PlainModulusSearch(c->curveA.get(), c->curveF.get(), m);
            const ModulusInterval fast = FindModulusInterval(c->curveA.get(), c->curveF.get(), m);
            EXPECT_EQ(fast.start, plain.start) << c->pointCount << " m " << m;
            EXPECT_EQ(fast.end, plain.end) << c->pointCount << " m " << m;
        }
    }
}

TEST(CharacteristicPoints, RealisticSteelCurves)
{
    auto a = MakeSample();
    BuildSteelCurve(*a, true);
    RunAutomaticEvaluation(*a);
    EXPECT_NEAR(a->yieldPointAt, 380.0 / 205000.0 * 100.0, 0.004);
    EXPECT_NEAR(a->aeStart, 0.21, 0.05);
    // Noise in the early hardening confirms further valleys until the force passes ReH at 4.11 %.
    EXPECT_GE(a->aeEnd, 2.4);
    EXPECT_LT(a->aeEnd, 4.11);
    EXPECT_NEAR(a->modulusE, 205.0, 205.0 * 0.02);
    EXPECT_NEAR(UpperYieldStrength(*a), 380.0, 2.0);
    EXPECT_NEAR(DisplayedTensileStrength(*a), 520.0, 1.0);

    auto b = MakeSample();
    BuildSteelCurve(*b, false);
    RunAutomaticEvaluation(*b);
    EXPECT_EQ(b->yieldPointAt, 0.0);
    EXPECT_EQ(b->aeEnd, 0.0);
    // Stepping by m / 500 = 25 points (0.05 %) the only chords reach a little into the bend.
    EXPECT_NEAR(b->modulusE, 205.0, 205.0 * 0.05);
    EXPECT_GT(b->stressP005, 250.0);
    EXPECT_LT(b->stressP005, b->stressP02);
    EXPECT_LT(b->stressP02, b->stressP1);
    EXPECT_NEAR(b->elongationAx, 40.0, 0.5);
}

// ---- properties

TEST(Properties, EdgesTooCloseOrRightEdgeZeroGiveNothing)
{
    const Curve c = TraceCurve({{0.0, 0.0}, {0.25, 50.0}, {2.0, 51.0}});
    const double edges[][2] = {{0.1, 0.10005}, {0.10005, 0.1}, {0.1, 0.0}, {0.0, 0.0}};
    for (const auto &e : edges)
        ExpectNoProperties(PropertiesOf(c, e[0], e[1]));
}

// Worked by hand with the elastic line F = 200 A: a plateau at 51 kN crosses the 0.02, 0.05 and
// 0.2 % lines (at 0.275, 0.305 and 0.455 %); a rise of 6 kN per point from 0.50 % crosses the 0.2 %
// line back between 0.52 and 0.53 %: x = (-249 + 40) / (200 - 600) = 0.5225, F = 64.5 kN; the
// rise then runs parallel to the elastic line 29 kN below it and never reaches the 1 % line.
TEST(Properties, SecondCrossingOfTheOffsetLineWinsWithoutOnePercent)
{
    const Curve c =
        TraceCurve({{0.0, 0.0}, {0.25, 50.0}, {0.26, 51.0}, {0.50, 51.0}, {0.55, 81.0}, {1.0, 171.0}});
    const PropertyResults r = PropertiesOf(c, 0.05, 0.20);
    EXPECT_NEAR(r.modulusE, 200.0, 1e-6);
    EXPECT_NEAR(r.forceP005, 51.0, 1e-9);
    EXPECT_NEAR(r.stressP005, 510.0, 1e-9);
    EXPECT_NEAR(r.forceP02, 64.5, 1e-9);
    EXPECT_NEAR(r.stressP02, 645.0, 1e-9);
    EXPECT_EQ(r.forceP1, 0.0);
    EXPECT_EQ(r.stressP1, 0.0);
}

// The plateau at 51 kN reaches the 1 % line at 1.255 %; a later steep rise would cross the 1 % and
// 0.2 % lines again, but the scan has stopped.
TEST(Properties, ScanStopsAfterTheFirstOnePercentCrossing)
{
    const Curve c =
        TraceCurve({{0.0, 0.0}, {0.25, 50.0}, {0.26, 51.0}, {2.0, 51.0}, {2.05, 400.0}, {2.5, 410.0}});
    const PropertyResults r = PropertiesOf(c, 0.05, 0.20);
    EXPECT_NEAR(r.forceP02, 51.0, 1e-9);
    EXPECT_NEAR(r.forceP1, 51.0, 1e-9);
    EXPECT_NEAR(r.stressP1, 510.0, 1e-9);
}

TEST(Properties, EdgesInReverseOrderGiveTheSameResults)
{
    auto s = MakeSample();
    BuildCurve(*s,
               {{0.0, 0.0}, {0.3, 60.0}, {0.4, 70.0}, {0.6, 76.0}, {1.0, 80.0}, {5.0, 95.0}, {10.0, 100.0}});
    SetElasticEdges(*s);
    EvaluateProperties(*s);
    auto r = MakeSample();
    AssignSample(*r, *s);
    r->modulusFitStart = 0.20;
    r->modulusFitEnd = 0.05;
    EvaluateProperties(*r);
    EXPECT_GT(s->forceP02, 0.0);
    EXPECT_DOUBLE_EQ(r->modulusE, s->modulusE);
    EXPECT_DOUBLE_EQ(r->forceP02, s->forceP02);
    EXPECT_DOUBLE_EQ(r->stressP1, s->stressP1);
    EXPECT_DOUBLE_EQ(r->elongationAx, s->elongationAx);
}

// Worked by hand: elastic line F = 200 A; hardening 50 -> 80 kN over 0.25 ... 5 % passes the
// 0.02 % line between 0.27 % (50.13 kN) and 0.28 % (50.19 kN), so P = 50.13 kN and the start is
// 0.27 %, the point before the first force above it. The break: a drop 60 -> 10 kN after 8.00 %,
// so Ax = 8.00 - 0.27; when the last two forces are equal the break is the last point, 8.02 %.
TEST(Properties, ElongationAfterFracture)
{
    struct Case
    {
        double lastForce;
        double ax;
    } cases[] = {{5.0, 7.73}, {10.0, 7.75}};
    for (const Case &c : cases) {
        const Curve k = TraceCurve(
            {{0.0, 0.0}, {0.25, 50.0}, {5.0, 80.0}, {8.0, 60.0}, {8.01, 10.0}, {8.02, c.lastForce}});
        EXPECT_NEAR(PropertiesOf(k, 0.05, 0.20).elongationAx, c.ax, 1e-9) << c.lastForce;
    }
}

// A toe of 2 kN before the straight part: F = 2 + 200 (A - 0.1) meets zero force at 0.09 %.
TEST(Properties, ElasticLineOffset)
{
    const Curve toe = TraceCurve({{0.0, 0.0}, {0.1, 2.0}, {0.5, 82.0}, {1.0, 85.0}});
    EXPECT_NEAR(PropertiesOf(toe, 0.2, 0.4).elasticLineOrigin, 0.09, 1e-9);

    const Curve lifted = TraceCurve({{0.0, 5.0}, {0.4, 85.0}, {1.0, 88.0}}); // the foot would lie below zero
    const PropertyResults r = PropertiesOf(lifted, 0.2, 0.4);
    EXPECT_EQ(r.elasticLineOrigin, 0.0);
    EXPECT_NEAR(r.modulusE, 200.0, 1e-6);
}

// The curve steps down from 55 to 45 kN at 0.30 %: the 0.05 % line (10 kN below the elastic line)
// is crossed on that vertical step, taken at its first point, 55 kN; the plateau at 45 kN then
// crosses the 0.2 % line at 0.425 % and the 1 % line at 1.225 %.
TEST(Properties, CrossingOnAVerticalStep)
{
    const Curve c = TraceCurve({{0.0, 0.0}, {0.25, 50.0}, {0.30, 55.0}, {0.30, 45.0}, {1.5, 45.0}});
    const PropertyResults r = PropertiesOf(c, 0.05, 0.20);
    EXPECT_NEAR(r.forceP005, 55.0, 1e-9);
    EXPECT_NEAR(r.forceP02, 45.0, 1e-9);
    EXPECT_NEAR(r.forceP1, 45.0, 1e-9);
}

// The elastic line F = 100 A through (0.125, 12.5) and (0.25, 25) and points a quarter percent apart,
// all exact in binary, so the offset lines (2, 5, 20 and 100 kN below it) can meet stored points
// exactly. Such a point is where the curve meets the line, whether the curve goes on across the line
// or turns back; it is counted once, and the 1 % point stops the scan even if the curve crosses again.
TEST(Properties, OffsetLineThroughAStoredPoint)
{
    struct Case
    {
        const char *name;
        std::vector<CurveVertex> rest; // after (0, 0) and (0.25, 25)
        double p005, p02, p1;
    } cases[] = {
        // 0.05 % at the first point after the right edge; 0.2 % crossed at 0.6875 %; 1 % at 1.5 %.
        {"first point",
         {{0.5, 45.0}, {0.75, 50.0}, {1.0, 50.0}, {1.25, 50.0}, {1.5, 50.0}, {1.75, 50.0}},
         45.0,
         48.75,
         50.0},
        // 0.05 % crossed at 36/68 %; 0.2 % at the point (0.75, 55); 1 % crossed at 1.6 %.
        {"mid-curve", {{0.5, 47.0}, {0.75, 55.0}, {1.0, 60.0}, {1.5, 60.0}, {2.0, 60.0}}, 47.94, 55.0, 60.0},
        // 0.2 % touched at (0.75, 55), then the curve turns back and never reaches the line again.
        {"touch 0.2 %", {{0.5, 40.0}, {0.75, 55.0}, {1.0, 85.0}, {1.25, 110.0}}, 32.5, 55.0, 0.0},
        // 1 % touched at (1.5, 50); the later crossing at 1.8333 % (83.33 kN) is never reached.
        {"touch 1 %", {{0.5, 40.0}, {1.0, 50.0}, {1.5, 50.0}, {1.75, 80.0}, {2.0, 90.0}}, 32.5, 42.5, 50.0},
        // Every line passes between points: 11/24 %, 52/76 % and 1.5 % inside a segment.
        {"no hit", {{0.5, 44.0}, {0.75, 50.0}, {1.75, 50.0}}, 40.83, 48.42, 50.0},
    };
    for (const Case &c : cases) {
        Curve k = PointCurve({{0.0, 0.0}, {0.25, 25.0}});
        for (const CurveVertex &v : c.rest) {
            k.a.push_back(v.a);
            k.f.push_back(v.f);
        }
        const PropertyResults r = PropertiesOf(k, 0.125, 0.25);
        EXPECT_NEAR(r.modulusE, 100.0, 1e-9) << c.name;
        EXPECT_NEAR(r.forceP005, c.p005, 1e-9) << c.name;
        EXPECT_NEAR(r.forceP02, c.p02, 1e-9) << c.name;
        EXPECT_NEAR(r.forceP1, c.p1, 1e-9) << c.name;
        EXPECT_NEAR(r.stressP02, c.p02 * 10.0, 1e-9) << c.name;
    }
}

// Both modulus edges on a flat stretch: the elastic line is horizontal. E is 0 and, as the line
// never reaches zero force, neither the foot nor Ax is determined; nothing becomes infinite.
TEST(Properties, ZeroElasticSlope)
{
    const Curve c =
        TraceCurve({{0.0, 45.0}, {0.1, 40.0}, {0.5, 40.0}, {0.55, 45.0}, {0.6, 35.0}, {1.0, 35.0}});
    const PropertyResults r = PropertiesOf(c, 0.2, 0.4);
    EXPECT_EQ(r.modulusE, 0.0);
    EXPECT_EQ(r.elasticLineOrigin, 0.0);
    EXPECT_EQ(r.elongationAx, 0.0);
    EXPECT_NEAR(r.forceP02, 40.0, 1e-9); // the curve crosses the horizontal line at 0.575 %
    EXPECT_TRUE(std::isfinite(r.stressP02));
}

TEST(Properties, NoCrossSectionLeavesStressesUndetermined)
{
    const Curve c = TraceCurve({{0.0, 0.0}, {0.25, 50.0}, {0.26, 51.0}, {2.0, 51.0}});
    const PropertyResults r = PropertiesOf(c, 0.05, 0.20, 0.0);
    EXPECT_EQ(r.modulusE, 0.0);
    EXPECT_NEAR(r.forceP02, 51.0, 1e-9);
    EXPECT_EQ(r.stressP02, 0.0);
}

// The record functions store exactly what the array functions return, and read only the first
// pointCount points: whatever lies beyond them changes nothing.
TEST(Properties, RecordResultsAreTheArrayResults)
{
    for (bool yield : {true, false}) {
        auto s = MakeSample();
        BuildSteelCurve(*s, yield);
        const size_t n = static_cast<size_t>(s->pointCount);
        s->curveA[n] = 41.0; // a point past the curve that would be the maximum
        s->curveF[n] = 1000.0;
        const std::vector<double> a(s->curveA.get(), s->curveA.get() + n);
        const std::vector<double> f(s->curveF.get(), s->curveF.get() + n);

        RunAutomaticEvaluation(*s);
        const CharacteristicPoints p = FindCharacteristicPoints(a, f);
        EXPECT_EQ(s->yieldPointAt, p.yieldPointAt) << yield;
        EXPECT_EQ(s->aeStart, p.aeStart) << yield;
        EXPECT_EQ(s->aeEnd, p.aeEnd) << yield;
        EXPECT_EQ(s->modulusFitStart, p.modulusFitStart) << yield;
        EXPECT_EQ(s->modulusFitEnd, p.modulusFitEnd) << yield;

        const PropertyResults r = EvaluateProperties(a, f, PropertyInputsOf(*s));
        EXPECT_GT(r.elongationAx, 0.0) << yield;
        EXPECT_EQ(s->modulusE, r.modulusE) << yield;
        EXPECT_EQ(s->elasticLineOrigin, r.elasticLineOrigin) << yield;
        EXPECT_EQ(s->elongationAx, r.elongationAx) << yield;
        EXPECT_EQ(s->forceP005, r.forceP005) << yield;
        EXPECT_EQ(s->forceP02, r.forceP02) << yield;
        EXPECT_EQ(s->forceP1, r.forceP1) << yield;
        EXPECT_EQ(s->stressP005, r.stressP005) << yield;
        EXPECT_EQ(s->stressP02, r.stressP02) << yield;
        EXPECT_EQ(s->stressP1, r.stressP1) << yield;

        EXPECT_EQ(UpperYieldForce(*s), UpperYieldForce(a, f, s->yieldPointAt, 0.01)) << yield;
        const ElasticLine line = ElasticLineOf(a, f, s->modulusFitStart, s->modulusFitEnd);
        EXPECT_TRUE(line.valid);
        EXPECT_EQ(ElasticLineOf(*s, Force).slope, line.slope) << yield;
        EXPECT_EQ(ElasticLineOf(*s, Force).intercept, line.intercept) << yield;
    }
}

// ---- derived values

TEST(DerivedValues, TextsOfThePanel)
{
    auto s = MakeSample(78.539816325);
    BuildCurve(*s, {{0.0, 0.0}, {1.0, 40.004}});
    s->maxForce = 31.4;
    ResultTexts t = DescribeResults(*s);
    EXPECT_EQ(t.fm, "31,40");
    EXPECT_EQ(t.rm, "399,8");
    EXPECT_EQ(t.feh, "-");
    EXPECT_EQ(t.reh, "-");
    EXPECT_EQ(t.ae, "-");
    EXPECT_EQ(t.rp02, "-");

    s->yieldPointAt = 0.5; // 20.002 kN -> 20.00; 20000 / 78.54 = 254.65 -> 254.6
    s->aeStart = 0.55;
    s->aeEnd = 1.1;
    s->forceP02 = 0.0;
    s->stressP02 = 300.0; // a strength without its force is not shown
    s->forceP1 = 33.0;
    s->stressP1 = 420.2;
    t = DescribeResults(*s);
    EXPECT_EQ(t.feh, "20,00");
    EXPECT_EQ(t.reh, "254,6");
    EXPECT_EQ(t.aeStart, "0,55");
    EXPECT_EQ(t.aeEnd, "1,10");
    EXPECT_EQ(t.ae, "0,55");
    EXPECT_EQ(t.rp02, "-");
    EXPECT_EQ(t.rp1, "420,2");
}

TEST(DerivedValues, ElasticLineForForceAndStress)
{
    auto s = MakeSample();
    BuildCurve(*s, {{0.0, 0.0}, {0.1, 2.0}, {0.5, 82.0}});
    EXPECT_FALSE(ElasticLineOf(*s, Force).valid);
    s->modulusFitStart = 0.2;
    s->modulusFitEnd = 0.4;
    const ElasticLine f = ElasticLineOf(*s, Force);
    const ElasticLine r = ElasticLineOf(*s, Stress);
    ASSERT_TRUE(f.valid);
    EXPECT_NEAR(f.slope, 200.0, 1e-9);
    EXPECT_NEAR(f.intercept, -18.0, 1e-9);
    EXPECT_NEAR(f.OffsetIntercept(0.2), -58.0, 1e-9);
    EXPECT_NEAR(r.slope, 2000.0, 1e-9);
    s->modulusFitEnd = 0.20005;
    EXPECT_FALSE(ElasticLineOf(*s, Stress).valid);
}

// ---- evaluation commands

TEST(EvaluationCommands, EdgesSwapWhenSetPastEachOther)
{
    struct Case
    {
        bool left;
        double l, r, x;
        double newL, newR;
    } cases[] = {
        {true, 1.0, 2.0, 3.0, 2.0, 3.0}, // left edge right of the right edge: swapped
        {true, 1.0, 0.0, 3.0, 3.0, 0.0}, // right edge not set: only the left moves
        {true, 1.0, 2.0, 1.5, 1.5, 2.0},  {true, 1.0, 2.0, 2.0, 2.0, 2.0},
        {false, 2.0, 3.0, 1.0, 1.0, 2.0}, // right edge left of the left edge: swapped
        {false, 0.0, 0.0, 1.0, 0.0, 1.0}, {false, 1.0, 2.0, 3.0, 1.0, 3.0},
        {false, 0.5, 0.0, 0.5, 0.5, 0.5},
    };
    for (const Case &c : cases) {
        auto s = MakeSample();
        s->aeStart = c.l;
        s->aeEnd = c.r;
        ApplyEvaluationCommand(c.left ? EvaluationCommand::AeLeftEdge : EvaluationCommand::AeRightEdge, *s,
                               c.x, 0.0, Force);
        EXPECT_EQ(s->aeStart, c.newL) << c.left << " " << c.l << " " << c.r << " " << c.x;
        EXPECT_EQ(s->aeEnd, c.newR) << c.left << " " << c.l << " " << c.r << " " << c.x;
    }
}

TEST(EvaluationCommands, ModulusEdgesReevaluate)
{
    auto s = MakeSample();
    BuildCurve(*s, {{0.0, 0.0}, {0.25, 50.0}, {0.26, 51.0}, {2.0, 51.0}});
    s->modulusFitStart = 0.2;
    ApplyEvaluationCommand(EvaluationCommand::ModulusLeftEdge, *s, 0.05, 0.0, Force);
    EXPECT_EQ(s->modulusE, 0.0); // right edge still 0
    ApplyEvaluationCommand(EvaluationCommand::ModulusRightEdge, *s, 0.2, 0.0, Force);
    EXPECT_NEAR(s->modulusE, 200.0, 1e-6);
    EXPECT_NEAR(s->forceP02, 51.0, 1e-9);
    ApplyEvaluationCommand(EvaluationCommand::ModulusLeftEdge, *s, 0.3, 0.0, Force); // swaps
    EXPECT_NEAR(s->modulusFitStart, 0.2, 1e-12);
    EXPECT_NEAR(s->modulusFitEnd, 0.3, 1e-12);
    EXPECT_GT(s->modulusE, 0.0);
}

TEST(EvaluationCommands, TakeFmAndFeHFromTheCursor)
{
    auto s = MakeSample(80.0);
    s->elongationAtFm = 12.0;
    EXPECT_TRUE(ApplyEvaluationCommand(EvaluationCommand::TakeMaxForce, *s, 11.5, 30.25, Force));
    EXPECT_EQ(s->maxForce, 30.25);
    EXPECT_EQ(s->elongationAtFm, 11.5);
    EXPECT_TRUE(ApplyEvaluationCommand(EvaluationCommand::TakeMaxForce, *s, 11.0, 400.0, Stress));
    EXPECT_NEAR(s->maxForce, 32.0, 1e-12); // 400 MPa * 80 mm^2
    ApplyEvaluationCommand(EvaluationCommand::TakeUpperYield, *s, 0.4, 300.0, Stress);
    EXPECT_EQ(s->yieldPointAt, 0.4);

    s->elongationAtFm = -1.0; // the maximum has no curve point
    EXPECT_FALSE(CanTakeMaxForce(*s));
    EXPECT_FALSE(ApplyEvaluationCommand(EvaluationCommand::TakeMaxForce, *s, 5.0, 10.0, Force));
    EXPECT_NEAR(s->maxForce, 32.0, 1e-12);
    EXPECT_EQ(s->elongationAtFm, -1.0);
}
