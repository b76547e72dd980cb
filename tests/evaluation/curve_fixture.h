#pragma once

#include "evaluation/characteristic_points.h"
#include "platform/numbers.h"
#include "series/series_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace hk240::testing {

struct CurveVertex
{
    double a; // %
    double f; // kN
};

// A specimen with a round 100 mm^2 cross-section, L0 = 50 mm and a 0.01 kN force step.
inline std::unique_ptr<SampleRecord> MakeSample(double area = 100.0, double forceStep = 0.01)
{
    auto s = std::make_unique<SampleRecord>();
    s->area = area;
    s->gaugeLength = 50.0;
    s->forceResolution = forceStep;
    s->elongationResolution = 0.01;
    SetText(s->forceFormat, "%.02lf");
    SetText(s->elongationFormat, "%.02lf");
    return s;
}

// Appends one point the way the acquisition stores it: F and R rounded to the force step, L from A,
// t on the 5 ms grid.
inline void AppendPoint(SampleRecord &s, double a, double f)
{
    const int i = s.pointCount++;
    s.curveA[i] = a;
    s.curveL[i] = a * s.gaugeLength / 100.0;
    s.curveT[i] = RoundHalfUp(i * 0.005, 0.001);
    s.curveF[i] = RoundHalfUp(f, s.forceResolution);
    s.curveR[i] = RoundHalfUp(f * 1000.0 / s.area, s.forceResolution);
}

// Fm and its position from the stored points (first of equal maxima), as acceptance takes them.
inline void TakeMaximum(SampleRecord &s)
{
    int m = 0;
    for (int i = 1; i < s.pointCount; ++i)
        if (s.curveF[i] > s.curveF[m])
            m = i;
    s.maxForce = s.pointCount > 0 ? s.curveF[m] : 0.0;
    s.elongationAtFm = s.pointCount > 0 ? s.curveA[m] : 0.0;
}

// Walks straight pieces through the vertices, one point per elongation step `step` (A is a whole
// multiple of it), handing each point (A, F) to `point`. Two vertices at one elongation give a vertical
// step of two points.
template <typename PointSink>
void TraceVertices(const std::vector<CurveVertex> &vertices, double step, PointSink point)
{
    if (vertices.empty())
        return;
    long g = std::lround(vertices[0].a / step);
    point(g * step, vertices[0].f);
    for (size_t v = 1; v < vertices.size(); ++v) {
        const CurveVertex &p = vertices[v - 1];
        const CurveVertex &q = vertices[v];
        const long last = std::lround(q.a / step);
        if (last == g) {
            point(g * step, q.f);
            continue;
        }
        for (++g; g <= last; ++g) {
            const double a = g * step;
            point(a, p.f + (a - p.a) * (q.f - p.f) / (q.a - p.a));
        }
        g = last;
    }
}

// A curve of straight pieces through the vertices (see TraceVertices) stored in the specimen.
inline void BuildCurve(SampleRecord &s, const std::vector<CurveVertex> &vertices, double step = 0.01)
{
    s.pointCount = 0;
    if (vertices.empty())
        return;
    TraceVertices(vertices, step, [&s](double a, double f) { AppendPoint(s, a, f); });
    TakeMaximum(s);
}

// A curve in plain arrays, for the evaluation functions that take them.
struct Curve
{
    std::vector<double> a; // %
    std::vector<double> f; // kN
};

// The points BuildCurve stores, F rounded to the force step as the acquisition rounds it.
inline Curve TraceCurve(const std::vector<CurveVertex> &vertices, double step = 0.01, double forceStep = 0.01)
{
    Curve c;
    TraceVertices(vertices, step, [&c, forceStep](double a, double f) {
        c.a.push_back(a);
        c.f.push_back(RoundHalfUp(f, forceStep));
    });
    return c;
}

// A curve given point by point (A, F) in plain arrays, F rounded to the force step.
inline Curve PointCurve(std::initializer_list<CurveVertex> points, double forceStep = 0.01)
{
    Curve c;
    for (const CurveVertex &p : points) {
        c.a.push_back(p.a);
        c.f.push_back(RoundHalfUp(p.f, forceStep));
    }
    return c;
}

// Index of the first of equal maxima; 0 for an empty curve.
inline int IndexOfMaximum(const std::vector<double> &f)
{
    int m = 0;
    for (int i = 1; i < static_cast<int>(f.size()); ++i)
        if (f[i] > f[m])
            m = i;
    return m;
}

// A curve given point by point (A, F), for hand-traced cases.
inline void SetPoints(SampleRecord &s, std::initializer_list<CurveVertex> points)
{
    s.pointCount = 0;
    for (const CurveVertex &p : points)
        AppendPoint(s, p.a, p.f);
    TakeMaximum(s);
}

// Deterministic noise in [-1, 1).
struct Noise
{
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    double Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0;
    }
};

// Realistic steel specimens of 10 mm diameter (S0 78.54 mm^2, L0 50 mm), elongation measured with a
// 0.001 mm step (0.002 % here) and force with 0.01 kN, up to break at 40 %: about 20 000 points.
// With an upper yield point (ReH 380 MPa, a drop to ReL 345 MPa and a wavy plateau to 2.5 %) or
// with continuous yielding (straight to 250 MPa, Rp0,2 about 340 MPa); Rm 520 MPa at 25 % in both.
inline void BuildSteelCurve(SampleRecord &s, bool upperYield, double step = 0.002)
{
    s.area = 78.54;
    s.gaugeLength = 50.0;
    s.forceResolution = 0.01;
    s.elongationResolution = 0.001;
    SetText(s.forceFormat, "%.02lf");
    SetText(s.elongationFormat, "%.03lf");
    s.pointCount = 0;
    const double eModulus = 205000.0; // MPa
    const double rm = 520.0;
    const double reh = 380.0;
    const double rel = 345.0;
    const double eyield = reh / eModulus * 100.0;
    auto necking = [&](double a) { return rm - (rm * 0.25) * ((a - 25.0) / 15.0) * ((a - 25.0) / 15.0); };
    Noise noise;
    for (int g = 0;; ++g) {
        const double a = g * step;
        if (a > 40.0)
            break;
        double r;
        if (upperYield) {
            if (a <= eyield)
                r = eModulus * a / 100.0;
            else if (a <= eyield + 0.02)
                r = reh + (rel - reh) * (a - eyield) / 0.02;
            else if (a <= 2.5)
                r = rel + 4.0 * std::sin((a - eyield) * 31.4) + 1.5 * noise.Next();
            else if (a <= 25.0) {
                const double t = (a - 2.5) / 22.5;
                r = rel + (rm - rel) * (1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t));
            } else
                r = necking(a);
        } else {
            // Straight to 250 MPa, then bending smoothly towards 340 MPa, plus work hardening.
            const double proportional = 250.0;
            const double saturation = 340.0;
            const double ep = proportional / eModulus * 100.0;
            const double hardening = (rm - saturation) * (1.0 - (1.0 - a / 25.0) * (1.0 - a / 25.0));
            if (a <= ep)
                r = eModulus * a / 100.0 + hardening;
            else if (a <= 25.0)
                r = proportional +
                    (saturation - proportional) *
                        (1.0 - std::exp(-(a - ep) / 100.0 * eModulus / (saturation - proportional))) +
                    hardening;
            else
                r = necking(a);
        }
        r += 0.1 * noise.Next();
        AppendPoint(s, a, r * s.area / 1000.0);
    }
    // The break: two steep drops.
    AppendPoint(s, 40.0 + step, 0.5 * s.curveF[s.pointCount - 1]);
    AppendPoint(s, 40.0 + 2 * step, 2.0);
    TakeMaximum(s);
}

// The longest curve there is: 119 999 points rising linearly to 100 kN.
inline void BuildLinearCurve(SampleRecord &s, int points = MaxCurvePoints - 1)
{
    s.area = 78.54;
    s.gaugeLength = 50.0;
    s.forceResolution = 0.01;
    s.elongationResolution = 0.001;
    s.pointCount = 0;
    for (int i = 0; i < points; ++i)
        AppendPoint(s, i * 0.001, 100.0 * i / (points - 1));
    TakeMaximum(s);
}

// The modulus search read literally, one chord at a time, each term evaluated as the expression stands:
// the oracle of the tests and the baseline of the benchmark.
inline ModulusInterval PlainModulusSearch(const double *a, const double *f, int m)
{
    ModulusInterval best{0, m};
    const int k = std::max(1, m / 500);
    double bestDeviation = 1.0;
    int i = 0;
    while (i < m && !(f[i] >= 0.05 * f[m]))
        i += k;
    for (; i < m; i += k) {
        if (f[i] >= 0.25 * f[m])
            break;
        int j = i;
        while (j < m && !(f[j] - f[i] >= 0.33 * f[m]))
            j += k;
        for (; j < m && f[j] < 0.95 * f[m]; j += k) {
            if (a[j] == a[i])
                continue;
            double sum = 0.0;
            for (int q = i; q < j; ++q)
                sum += std::fabs(f[q] - (f[i] + (a[q] - a[i]) * (f[j] - f[i]) / (a[j] - a[i])));
            const double dev = sum / (j - i) / f[m];
            if (dev < bestDeviation) {
                bestDeviation = dev;
                best = ModulusInterval{i, j};
            }
        }
    }
    return best;
}

} // namespace hk240::testing
