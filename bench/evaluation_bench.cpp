#include "curve_fixture.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/property_evaluation.h"

#include <benchmark/benchmark.h>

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
BENCHMARK(LinearWorstCase)->Unit(benchmark::kMillisecond)->Iterations(3);
