#include "catalogue/catalogue_location.h"
#include "charts/chart_geometry.h"
#include "charts/chart_paint.h"
#include "platform/file_io.h"
#include "tool/csv_text.h"
#include "tool/gui_application.h"
#include "tool/output_guard.h"
#include "tool/tool_commands.h"
#include "tool/tool_error.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace hk240 {

namespace {

bool EndsWith(const std::string &text, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + k])) != suffix[k])
            return false;
    return true;
}

std::string TrendCsv(const Trend &trend)
{
    std::string out = "point,test_date,heat_number,designation,value,mean,lower_limit,upper_limit\n";
    const auto optional = [](const std::optional<double> &v) { return v ? PlainNumber(*v) : std::string(); };
    const std::string mean = trend.statistics.count > 0 ? PlainNumber(trend.statistics.mean) : std::string();
    for (size_t k = 0; k < trend.points.size(); ++k) {
        const TrendPoint &p = trend.points[k];
        out += std::to_string(k + 1) + "," + CsvText(p.testDate) + "," + CsvText(p.heatNumber) + "," +
               CsvText(p.designation) + "," + PlainNumber(p.value) + "," + mean + "," +
               optional(trend.lowerLimit) + "," + optional(trend.upperLimit) + "\n";
    }
    return out;
}

// The value axis covers the points and both limits in ten divisions of the 1-2-5 series.
void ScaleValues(ChartRenderer &chart, const Trend &trend)
{
    double low = trend.points.front().value;
    double high = low;
    for (const TrendPoint &p : trend.points) {
        low = std::min(low, p.value);
        high = std::max(high, p.value);
    }
    if (trend.lowerLimit)
        low = std::min(low, *trend.lowerLimit);
    if (trend.upperLimit)
        high = std::max(high, *trend.upperLimit);
    double step = AutoScaleStep(std::max(high - low, std::fabs(high) * 1e-3 + 1e-9), 1.0);
    double start = std::floor(low / step) * step;
    for (int k = 0; k < 4 && start + 10 * step < high; ++k) {
        step = AutoScaleStep(high - start, step);
        start = std::floor(low / step) * step;
    }
    chart.yMin = start;
    chart.yStep = step;
    const double count = static_cast<double>(trend.points.size());
    chart.xMin = 0;
    chart.xStep = AutoScaleStep(count + 1, 1.0);
}

void PaintTrend(QPainter &painter, ChartRenderer &chart, const Trend &trend, int left, int top, int right,
                int bottom, int dot)
{
    const CatalogueResult &r = CatalogueResultInfo(trend.result);
    chart.AttachToDc(painter, left, top, right, bottom, QStringLiteral("nr"),
                     QString::fromUtf8(r.name) + QStringLiteral(" [") + QString::fromUtf8(r.unit) + "]", 10,
                     10);
    ScaleValues(chart, trend);
    chart.DrawFrame();
    std::vector<double> x, y;
    for (size_t k = 0; k < trend.points.size(); ++k) {
        x.push_back(static_cast<double>(k + 1));
        y.push_back(trend.points[k].value);
    }
    chart.DrawCurve(x.data(), y.data(), static_cast<int>(x.size()), QColor(0, 0, 160));
    if (trend.statistics.count > 0)
        chart.DrawStraightLine(0, trend.statistics.mean, QColor(0, 128, 0));
    if (trend.lowerLimit)
        chart.DrawStraightLine(0, *trend.lowerLimit, QColor(200, 0, 0));
    if (trend.upperLimit)
        chart.DrawStraightLine(0, *trend.upperLimit, QColor(200, 0, 0));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 160));
    for (size_t k = 0; k < x.size(); ++k)
        painter.drawEllipse(QPoint(chart.XToPixel(x[k]), chart.YToPixel(y[k])), dot, dot);
    painter.restore();
}

} // namespace

void WriteTrend(const TrendCommandOptions &options, std::ostream &out)
{
    const int result = FindCatalogueResult(options.result);
    if (result < 0)
        throw ToolError("\"" + options.result + "\": no such result");
    const bool csv = EndsWith(options.output, ".csv");
    const bool png = EndsWith(options.output, ".png");
    const bool pdf = EndsWith(options.output, ".pdf");
    if (!csv && !png && !pdf)
        throw ToolError(options.output + ": the trend is written as .pdf, .png or .csv");
    RefuseOutputOverKeptFile(options.output, {}, false);

    const DataPaths paths;
    Trend trend;
    try {
        std::unique_ptr<Catalogue> catalogue =
            OpenCatalogue(FindCatalogueLocation(paths, options.database), paths);
        trend = ComputeTrend(catalogue->Connection(), result, options.filter);
    } catch (const std::exception &e) {
        throw ToolError(e.what());
    }
    if (trend.points.empty() && !csv)
        throw ToolError("no specimen of the catalogue has " + std::string(CatalogueResultInfo(result).name) +
                        " for these filters");

    const std::string temporary = options.output + ".tmp" + std::to_string(::getpid());
    bool written = false;
    if (csv) {
        AtomicFileWriter file;
        const std::string text = TrendCsv(trend);
        written = file.Open(options.output) && file.Write(text.data(), text.size()) && file.Commit();
        if (!written)
            throw ToolError(AtLine(options.output, 0,
                                   std::string("cannot write the file: ") + std::strerror(file.Error())));
    } else {
        const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
        if (png) {
            QImage image(1400, 800, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                ChartRenderer chart(1);
                PaintTrend(painter, chart, trend, 20, 20, 1380, 780, 3);
            }
            written = image.save(QString::fromStdString(temporary), "PNG");
        } else {
            QPdfWriter writer(QString::fromStdString(temporary));
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            writer.setResolution(600);
            writer.setTitle(QStringLiteral("HK240 - trend"));
            QPainter painter;
            if (painter.begin(&writer)) {
                painter.setWorldTransform(PaperTransform(writer));
                ChartRenderer chart(2);
                const int width = static_cast<int>(writer.width() * 254.0 / writer.resolution());
                const int height = static_cast<int>(writer.height() * 254.0 / writer.resolution());
                chart.SetPointFonts(QStringLiteral("Arial"), 90);
                // Page units run upwards from the top edge: depths are negative.
                PaintTrend(painter, chart, trend, 100, -100, width - 100, -(height - 100), 6);
                written = painter.end();
            }
        }
        if (!written || std::rename(temporary.c_str(), options.output.c_str()) != 0) {
            std::remove(temporary.c_str());
            throw ToolError(AtLine(options.output, 0, "cannot write the trend"));
        }
    }
    out << options.output << ": " << trend.points.size() << " specimens";
    if (trend.statistics.count > 0)
        out << ", mean " << PlainNumber(trend.statistics.mean);
    if (trend.lowerLimit && trend.upperLimit)
        out << ", limits " << PlainNumber(*trend.lowerLimit) << " .. " << PlainNumber(*trend.upperLimit);
    out << "\n";
}

} // namespace hk240
