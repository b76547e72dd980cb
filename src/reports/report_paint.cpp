#include "reports/report_paint.h"

#include "charts/chart_paint.h"
#include "evaluation/curve_lookup.h"
#include "platform/fonts.h"
#include "platform/print_target.h"
#include "reports/report_logo_paint.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace hk240 {

namespace {

QFont FontFor(ReportFont role)
{
    const QString arial = QStringLiteral("Arial");
    switch (role) {
    case ReportFont::Table:
    case ReportFont::Western:
        return MakePointFont(arial, 100);
    case ReportFont::Body:
        return MakePointFont(arial, 120);
    case ReportFont::Title:
        return MakePointFont(arial, 140, true);
    case ReportFont::Letterhead:
        return MakePointFont(arial, 160, true, true);
    }
    return MakePointFont(arial, 120);
}

QColor Rgb(std::uint32_t rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// One page's drawing: report positions (x, depth) to the page's y-up 0.1 mm units and on to
// device pixels.
class PagePainter
{
public:
    PagePainter(QPainter &painter, const QPaintDevice &device, ReportOrigin origin)
        : painter_(painter), paper_(PaperTransform(device)), origin_(origin), pen_(Qt::black)
    {
        // The table's pen is one 0.1 mm unit wide whatever the device's resolution.
        pen_.setCosmetic(true);
        pen_.setWidthF(std::max(1.0, device.logicalDpiX() / 254.0));
        pen_.setJoinStyle(Qt::MiterJoin);
    }

    int X(int x) const { return origin_.left + x; }
    int Y(int depth) const { return origin_.top - depth; }
    QRectF DeviceRect(const ReportBox &box) const
    {
        return paper_.mapRect(QRectF(QPointF(X(box.left), Y(box.top)), QPointF(X(box.right), Y(box.bottom))))
            .normalized();
    }

    void Text(const ReportText &text) const
    {
        if (text.text.empty())
            return;
        painter_.save();
        painter_.resetTransform();
        painter_.setFont(FontFor(text.font));
        painter_.setPen(Qt::black);
        painter_.setBackgroundMode(Qt::TransparentMode);
        int flags = Qt::TextDontClip;
        flags |= text.align == ReportAlign::Left     ? Qt::AlignLeft
                 : text.align == ReportAlign::Centre ? Qt::AlignHCenter
                                                     : Qt::AlignRight;
        flags |= text.singleLine ? (Qt::AlignVCenter | Qt::TextSingleLine) : Qt::AlignTop;
        painter_.drawText(DeviceRect(text.box), flags, QString::fromStdString(text.text));
        painter_.restore();
    }

    void Cell(const ReportBox &box) const
    {
        painter_.save();
        painter_.resetTransform();
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(pen_);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(DeviceRect(box));
        painter_.restore();
    }

    void Logo(const ReportBox &box, const QImage &logo) const
    {
        if (logo.isNull())
            return;
        painter_.save();
        painter_.resetTransform();
        painter_.drawImage(DeviceRect(box), logo);
        painter_.restore();
    }

    void Chart(ChartRenderer &renderer, const ReportChart &chart, const SampleRecord &sample) const
    {
        painter_.save();
        painter_.setWorldTransform(paper_);
        renderer.AttachToDc(painter_, X(chart.box.left), Y(chart.box.top), X(chart.box.right),
                            Y(chart.box.bottom), QString::fromStdString(chart.xLabel),
                            QString::fromStdString(chart.yLabel), 11, 11);
        renderer.SetPointFonts(QStringLiteral("Arial"), chart.fontTenthsOfPoint);
        renderer.xMin = 0;
        renderer.yMin = 0;
        renderer.xStep = chart.xStep;
        renderer.yStep = chart.yStep;
        renderer.DrawFrame();
        for (const ReportMarker &marker : chart.markers)
            renderer.DrawMarker(marker.x, Rgb(marker.rgb));
        for (const ReportStraightLine &line : chart.lines)
            renderer.DrawStraightLine(line.slope, line.intercept, Rgb(line.rgb));
        const double *x = AbscissaArray(sample, chart.xQuantity);
        const double *y = OrdinateArray(sample, chart.yQuantity);
        const int count = std::clamp(sample.pointCount, 0, MaxCurvePoints);
        if (x != nullptr && y != nullptr)
            renderer.DrawCurve(x, y, count, Qt::black);
        painter_.restore();
        Text(chart.caption);
    }

private:
    QPainter &painter_;
    QTransform paper_;
    ReportOrigin origin_;
    QPen pen_;
};

} // namespace

int PaintReport(PrintTarget &target, const ReportDocument &document, const SeriesData &series,
                const QImage &logo)
{
    QPaintDevice &device = target.Device();
    const ReportOrigin origin = ReportReferenceLines(target.PhysicalOffsetX(), target.PhysicalOffsetY(),
                                                     device.logicalDpiX(), device.logicalDpiY());
    QPainter &painter = target.Painter();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const PagePainter page(painter, device, origin);
    ChartRenderer renderer(2);
    for (size_t p = 0; p < document.pages.size(); ++p) {
        if (p > 0 && !target.NewPage())
            return ReportPageFailed;
        const ReportPage &content = document.pages[p];
        page.Logo(content.logo, logo);
        for (const ReportBox &cell : content.cells)
            page.Cell(cell);
        for (const ReportText &text : content.texts)
            page.Text(text);
        for (const ReportChart &chart : content.charts)
            page.Chart(renderer, chart, series.samples[chart.sampleIndex]);
    }
    return ReportPrinted;
}

int PrintReport(PrintTarget &target, const ReportLetterhead &letterhead, const SeriesData &series,
                const ReportOptions &options)
{
    if (!PaperLargeEnough(target.PrintableWidthMm(), target.PrintableHeightMm()))
        return ReportPaperTooSmall;
    const QImage logo = LoadLogo(LogoFileCandidates(letterhead));
    const ReportDocument document = BuildReport(letterhead, series, options);
    if (!target.Begin(QString::fromLatin1(ReportDocumentName)))
        return ReportDocumentFailed;
    const int result = PaintReport(target, document, series, logo);
    if (result != ReportPrinted) {
        // Half a protocol on the spooler would look like a whole one; nothing goes out instead.
        target.Abort();
        return result;
    }
    return target.End() ? ReportPrinted : ReportDocumentFailed;
}

} // namespace hk240
