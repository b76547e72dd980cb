#include "curve_fixture.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/property_evaluation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace hk240;
using namespace hk240::testing;

namespace {

void Evaluate(benchmark::State &state, SampleRecord &sample)
{
    for (auto _ : state) {
        FindCharacteristicPoints(sample);
        EvaluateProperties(sample);
        benchmark::DoNotOptimize(sample.modulusE);
    }
    state.counters["points"] = sample.pointCount;
    state.counters["E_GPa"] = sample.modulusE;
}

int IndexOfMaximum(const SampleRecord &s)
{
    int m = 0;
    for (int i = 1; i < s.pointCount; ++i)
        if (s.curveF[i] > s.curveF[m])
            m = i;
    return m;
}

// The modulus search alone, ours and the baseline, up to the maximum of a realistic curve.
void ModulusSearch(benchmark::State &state, bool plain, bool upperYield)
{
    auto s = MakeSample();
    BuildSteelCurve(*s, upperYield);
    const int m = IndexOfMaximum(*s);
    for (auto _ : state) {
        const ModulusInterval r = plain ? PlainModulusSearch(s->curveA.get(), s->curveF.get(), m)
                                        : FindModulusInterval(s->curveA.get(), s->curveF.get(), m);
        benchmark::DoNotOptimize(r);
    }
}

// (a) steel with an upper yield point, about 20 000 points
void SteelWithUpperYield(benchmark::State &state)
{
    auto s = MakeSample();
    BuildSteelCurve(*s, true);
    Evaluate(state, *s);
}

// (b) steel with continuous yielding, about 20 000 points
void SteelWithoutUpperYield(benchmark::State &state)
{
    auto s = MakeSample();
    BuildSteelCurve(*s, false);
    Evaluate(state, *s);
}

// (c) the worst case: 119 999 points rising linearly to the maximum
void LinearWorstCase(benchmark::State &state)
{
    auto s = MakeSample();
    BuildLinearCurve(*s);
    Evaluate(state, *s);
}

} // namespace

BENCHMARK(SteelWithUpperYield)->Unit(benchmark::kMillisecond);
BENCHMARK(SteelWithoutUpperYield)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ModulusSearch, ours_without_upper_yield, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ModulusSearch, plain_without_upper_yield, true, false)->Unit(benchmark::kMillisecond);
// Limits: realistic curves within 1 ms, the worst case within 1 s.
BENCHMARK(LinearWorstCase)->Unit(benchmark::kMillisecond)->Iterations(3);
