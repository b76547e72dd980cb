// The printed report to PDF: ten specimens with charts of 120 000 points each (aim: 1 s and 3 MB),
// and the first page alone (aim: 100 ms). Baseline beside it: the same ten curves stroked through all
// their points on the same pages, as a renderer without the per-column reduction would send them.
#include "platform/print_target.h"
#include "reports/report_fixture.h"
#include "reports/report_paint.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPolygonF>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace hk240;

struct Fixture
{
    Fixture()
    {
        test::FillReportConfig(config);
        test::FillReportSeries(*series, MaxSamplesPerSeries, MaxCurvePoints);
    }
    ReportLetterhead config;
    std::unique_ptr<SeriesData> series = std::make_unique<SeriesData>();
};

Fixture &Shared()
{
    static Fixture fixture;
    return fixture;
}

QString OutputPath()
{
    return QDir::temp().filePath(QStringLiteral("hk240_report_bench.pdf"));
}

void Report(benchmark::State &state, bool withCharts)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        PdfTarget target(OutputPath());
        if (PrintReport(target, f.config, *f.series, {withCharts, PercentElongation, Force}) != ReportPrinted)
            state.SkipWithError("print failed");
    }
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(OutputPath()).size());
}

void AllPointsBaseline(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        PdfTarget target(OutputPath());
        target.Begin(QStringLiteral("baseline"));
        QPainter &painter = target.Painter();
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        pen.setWidthF(2 * target.Device().logicalDpiX() / 254.0);
        painter.setPen(pen);
        for (int k = 0; k < MaxSamplesPerSeries; ++k) {
            if (k > 0 && k % 2 == 0)
                target.NewPage();
            const SampleRecord &s = f.series->samples[k];
            QPolygonF line(s.pointCount);
            for (int i = 0; i < s.pointCount; ++i)
                line[i] = QPointF(300 + s.curveA[i] * 300, (k % 2 ? 8000 : 3000) - s.curveF[i] * 50);
            painter.drawPolyline(line);
        }
        target.End();
    }
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(OutputPath()).size());
}

BENCHMARK_CAPTURE(Report, ten_specimens_with_charts, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(Report, first_page_only, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK(AllPointsBaseline)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly(true);

} // namespace

// Fonts need a GUI application; no display is needed.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shared();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(OutputPath());
    return 0;
}
