// One 40 ms tick of the test run window with a curve of 120 000 points: the drain of a block, the rescale
// check, frame, curve and presentation; beside it the chart alone (frame, curve, presentation) as the
// baseline. The window is shown on the X server when there is one; the presentation includes the repaint
// of the control and its copy to the screen.

#include "../tests/acquisition/acquisition_probe.h"
#include "charts/chart_paint.h"
#include "charts/chart_widget.h"
#include "shown_window.h"
#include "testrun/measurement.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace hk240;

namespace {

struct FullCurve
{
    FullCurve()
    {
        BuildDefaultCalibration(calibration);
        series->forceChannel = 7;
        series->elongationChannel = 2;
        SampleRecord &s = series->samples[0];
        s.gaugeLength = 25;
        s.area = 20;
        s.elongationResolution = 0.002;
        engine = std::make_unique<CAcquisition>(calibration, *series);
        run = std::make_unique<TestRun>(*engine, *series, calibration);
        (void)run->Open(TestRun::Sampling::Manual);
        std::vector<double> l(MaxTrackPoints - SamplesPerBlock), f(l.size());
        for (std::size_t i = 0; i < l.size(); ++i) {
            l[i] = 0.002 * static_cast<double>(i);
            f[i] = 30.0 * static_cast<double>(i) / static_cast<double>(l.size()) + (i % 7) * 0.01;
        }
        run->RecordSamples(l.data(), f.data(), l.size());
        points = run->CurveCount();
        widget.setFixedSize(660, 520);
        bench::ShowAndWait(widget);
        renderer.AttachToWindow(widget, QStringLiteral("A[%]"), QStringLiteral("F[kN]"), 11, 11);
    }
    void Draw()
    {
        renderer.xStep = run->XStep();
        renderer.yStep = run->YStep();
        renderer.DrawFrame();
        renderer.DrawCurveFast(run->XValues(), run->YValues(), run->CurveCount(), Qt::black);
        renderer.Present(widget);
        widget.repaint();
        bench::FinishPaint();
    }

    CalibrationSet calibration;
    std::unique_ptr<SeriesData> series = std::make_unique<SeriesData>();
    std::unique_ptr<CAcquisition> engine;
    std::unique_ptr<TestRun> run;
    ChartWidget widget;
    ChartRenderer renderer{1};
    int points = 0;
};

// Made on first use and destroyed in main() while the application still exists: a widget must not
// outlive it.
std::unique_ptr<FullCurve> fixture;

FullCurve &Curve()
{
    if (!fixture)
        fixture = std::make_unique<FullCurve>();
    return *fixture;
}

void ChartAlone(benchmark::State &state)
{
    FullCurve &c = Curve();
    for (auto _ : state)
        c.Draw();
    state.counters["points"] = c.points;
}

void WindowTick(benchmark::State &state)
{
    FullCurve &c = Curve();
    AcquisitionProbe engine(*c.engine);
    const std::int32_t tracked = c.engine->TrackCount();
    for (auto _ : state) {
        // The last block comes again, so every tick drains 20 samples into the full curve.
        engine.drainIndex = tracked - SamplesPerBlock;
        engine.curveCount = c.points - SamplesPerBlock;
        engine.groupSize = 0;
        const TickResult tick = c.run->Tick();
        if (tick.curveAdded)
            c.Draw();
    }
    state.counters["points"] = c.engine->CurveCount();
}

} // namespace

BENCHMARK(ChartAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(WindowTick)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    bench::ChoosePlatform();
    QApplication app(argc, argv);
    bench::PrintPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture.reset();
    return 0;
}
