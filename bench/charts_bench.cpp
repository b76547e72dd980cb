// Chart drawing speed: the live chart redraws frame and whole curve every 40 ms and the sample
// chart on every key press (aim: 0.6 ms median for frame and curve at 1100 x 800 with 120 000
// points spread over the full width); a report page holds two scale-2 charts (aim: 100 ms per chart
// on a PDF page). Peers, mapping included, into an image of the same size: Qt's own
// QPainter::drawPolyline of every point (a naive baseline, no peer draws 120 000 points like that), and
// the like-for-like peer, the same column reduction then one plain drawPolyline. The Time column is
// wall clock (iterations are chosen by CPU time).
#include "charts/chart_paint.h"
#include "charts/chart_widget.h"
#include "series/series_data.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace hk240;

struct Curve
{
    std::vector<double> a, r;
};

const Curve &TestCurve()
{
    static const Curve curve = [] {
        Curve c;
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0.0, 1.2);
        for (int i = 0; i < MaxCurvePoints; ++i) {
            const double x = 24.0 * i / (MaxCurvePoints - 1);
            const double y = x < 0.2    ? 1750.0 * x
                             : x < 15.0 ? 350.0 + 170.0 * std::sin((x - 0.2) / 14.8 * M_PI / 2)
                                        : 520.0 - 100.0 * std::pow((x - 15.0) / 9.0, 2.0);
            c.a.push_back(x);
            c.r.push_back(y + noise(random));
        }
        return c;
    }();
    return curve;
}

enum class Draw { FrameOnly, FrameNewView, Curve, CurveFast, CurveAndRepaint };

// The curve runs from 0 to 24 %: eleven divisions of 24/11 % put it across the whole plot.
constexpr double FullWidthStep = 24.0 / 11.0;

void ScreenChart(benchmark::State &state, Draw what, bool reduce)
{
    const Curve &c = TestCurve();
    ChartWidget widget;
    widget.resize(1100, 800);
    if (what == Draw::CurveAndRepaint)
        widget.show();
    ChartRenderer renderer(1);
    renderer.AttachToWindow(widget, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"), 11, 11);
    renderer.AutoScale(c.a.data(), c.r.data(), MaxCurvePoints);
    renderer.xStep = FullWidthStep;
    renderer.SetColumnReduction(reduce);
    int frames = 0;
    for (auto _ : state) {
        // a view changed by a key press: the kept frame cannot be used
        if (what == Draw::FrameNewView)
            renderer.yMin = (++frames % 2) * renderer.yStep;
        renderer.DrawFrame();
        if (what == Draw::CurveFast)
            renderer.DrawCurveFast(c.a.data(), c.r.data(), MaxCurvePoints, Qt::black);
        else if (what == Draw::Curve || what == Draw::CurveAndRepaint)
            renderer.DrawCurve(c.a.data(), c.r.data(), MaxCurvePoints, Qt::black);
        if (what == Draw::CurveAndRepaint) {
            widget.Present();
            widget.repaint();
        }
        benchmark::DoNotOptimize(widget.Image().constBits());
    }
}

// The peers: the same points mapped onto the same plot and drawn with one plain drawPolyline, either
// every point (naive) or after the column reduction the renderer uses.
void PeerPolyline(benchmark::State &state, bool reduce)
{
    const Curve &c = TestCurve();
    ChartGeometry geometry(1);
    geometry.SetTarget(0, 0, 1100, 800, true, 11, 11);
    geometry.AutoScale(c.a.data(), c.r.data(), MaxCurvePoints);
    geometry.xStep = FullWidthStep;
    QImage image(1100, 800, QImage::Format_RGB32);
    std::vector<QPointF> points(MaxCurvePoints);
    std::vector<DevicePoint> device(MaxCurvePoints);
    const double x0 = geometry.X0() + 5;
    const double y0 = geometry.Y0() - 5;
    const double sx = geometry.PixelsPerXDivision() / geometry.xStep;
    const double sy = geometry.PixelsPerYDivision() / geometry.yStep;
    for (auto _ : state) {
        image.fill(Qt::white);
        size_t count = MaxCurvePoints;
        if (reduce) {
            for (int i = 0; i < MaxCurvePoints; ++i)
                device[i] = {detail::RoundUnits(x0 + c.a[i] * sx), detail::RoundUnits(y0 - c.r[i] * sy)};
            count = ReduceToColumns(device.data(), device.size());
            for (size_t i = 0; i < count; ++i)
                points[i] = QPointF(device[i].x, device[i].y);
        } else {
            for (int i = 0; i < MaxCurvePoints; ++i)
                points[i] = QPointF(x0 + c.a[i] * sx, y0 - c.r[i] * sy);
        }
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawPolyline(points.data(), static_cast<int>(count));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void PaperChart(benchmark::State &state)
{
    const Curve &c = TestCurve();
    size_t bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setWorldTransform(PaperTransform(writer));
        ChartRenderer renderer(2);
        renderer.AttachToDc(painter, 250, -565, 1950, -1665, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"),
                            11, 11);
        renderer.SetPointFonts(QStringLiteral("Arial"), 70);
        renderer.xStep = 2.5;
        renderer.yStep = 60.0;
        renderer.DrawFrame();
        for (double m : {0.2, 0.25, 2.0, 15.0})
            renderer.DrawMarker(m, QColor(255, 0, 255));
        renderer.DrawStraightLine(1750.0, 0.0, QColor(153, 0, 204));
        renderer.DrawCurve(c.a.data(), c.r.data(), MaxCurvePoints, Qt::black);
        painter.end();
        bytes = static_cast<size_t>(buffer.size());
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}

constexpr int Repetitions = 9;

BENCHMARK_CAPTURE(ScreenChart, frame, Draw::FrameOnly, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(ScreenChart, frame_new_view, Draw::FrameNewView, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(ScreenChart, frame_and_curve_fast, Draw::CurveFast, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(ScreenChart, frame_and_curve, Draw::Curve, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(ScreenChart, frame_curve_and_repaint, Draw::CurveAndRepaint, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(PeerPolyline, naive_baseline_every_point, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(PeerPolyline, reduced_plain_qpainter, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(ScreenChart, frame_and_curve_fast_unreduced, Draw::CurveFast, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(ScreenChart, frame_and_curve_unreduced, Draw::Curve, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK(PaperChart)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)->DisplayAggregatesOnly(true);

} // namespace

// Fonts need a GUI application; no display is needed.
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
