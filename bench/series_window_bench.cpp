// Series window speed: opening it and clicking a "w protokole" box with ten specimens of 120 000
// points each recomputes the maxima over every included point (aim: 10 ms). The baseline is one
// plain pass over the same ordinates, the least the maxima can cost.
#include "app/accelerator_tables.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "series/series_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace hk240;

SeriesData &FullSeries()
{
    static const std::unique_ptr<SeriesData> series = [] {
        auto s = std::make_unique<SeriesData>();
        SetText(s->heatNumber, "12/2005");
        s->sampleCount = MaxSamplesPerSeries;
        for (int k = 0; k < MaxSamplesPerSeries; ++k) {
            SampleRecord &r = s->samples[k];
            r.area = 78.539816325;
            r.dimension1 = 10;
            r.gaugeLength = 50;
            r.maxForce = 30 + k;
            r.forceResolution = 0.01;
            SetText(r.forceFormat, "%.02lf");
            r.pointCount = MaxCurvePoints - 1;
            for (int i = 0; i < r.pointCount; ++i) {
                const double x = 25.0 * i / r.pointCount;
                r.curveA[i] = x;
                r.curveL[i] = x * 0.5;
                r.curveT[i] = i * 0.005;
                r.curveF[i] = (30 + k) * std::sin(std::min(x / 15.0, 1.0) * M_PI / 2);
                r.curveR[i] = r.curveF[i] * 1000 / r.area;
            }
        }
        return s;
    }();
    return *series;
}

void OpenAndClick(benchmark::State &state)
{
    SeriesData &series = FullSeries();
    const AcceleratorTable keys = LoadAcceleratorTable(SeriesTable);
    ScriptedMessages script;
    for (auto _ : state) {
        script.OnDialog<CSeriesDlg>([](CSeriesDlg &d) {
            d.findChild<QCheckBox *>(QStringLiteral("inReport3"))->click();
            return IdCancel;
        });
        CSeriesDlg dialog(nullptr, series, &keys, DataPaths{}, {});
        dialog.DoModal();
    }
}

void Click(benchmark::State &state)
{
    SeriesData &series = FullSeries();
    const AcceleratorTable keys = LoadAcceleratorTable(SeriesTable);
    ScriptedMessages script;
    script.OnDialog<CSeriesDlg>([&](CSeriesDlg &d) {
        auto *box = d.findChild<QCheckBox *>(QStringLiteral("inReport3"));
        for (auto _ : state)
            box->click();
        return IdCancel;
    });
    CSeriesDlg dialog(nullptr, series, &keys, DataPaths{}, {});
    dialog.DoModal();
}

void BaselineOnePass(benchmark::State &state)
{
    const SeriesData &series = FullSeries();
    for (auto _ : state) {
        double top = 0;
        for (int k = 0; k < series.sampleCount; ++k) {
            const SampleRecord &r = series.samples[k];
            for (int i = 0; i < r.pointCount; ++i)
                top = r.curveF[i] > top ? r.curveF[i] : top;
        }
        benchmark::DoNotOptimize(top);
    }
}

constexpr int Repetitions = 9;

BENCHMARK(BaselineOnePass)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK(Click)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)->DisplayAggregatesOnly(true);
BENCHMARK(OpenAndClick)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
