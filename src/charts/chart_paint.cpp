/*
 * Draws a chart's frame, curves, markers and dashed lines, either into the off-screen image of a
 * ChartWidget or straight onto an attached painter whose transform maps page units. AttachToWindow
 * or AttachToDc sets the target and geometry. In each redraw DrawFrame comes first, because it
 * restarts the count of kept curves, and the curve, marker and line calls follow. Each drawing
 * call opens a Surface for just that operation. On screen the finished frame is cached under a
 * FrameKey and copied back while nothing it depends on changes, and clipped curves may be kept per
 * slot between redraws. Texts are laid out in device pixels so that a y-up page transform neither
 * mirrors nor scales them.
 */
#include "charts/chart_paint.h"

#include "charts/chart_widget.h"
#include "platform/fonts.h"
#include "series/series_data.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace hk240 {

namespace {

// White background, grey grid lines, and black for the axes, arrows, ticks and texts.
const QColor Background(255, 255, 255);
const QColor GridGrey(212, 208, 200);
const QColor AxisBlack(0, 0, 0);

// Device pixels per logical unit of the painter (1 on screen).
double DeviceScale(const QPainter &painter)
{
    // The determinant of the linear part is the area scale and its square root is the length
    // scale. For example, PaperTransform on a 600 dpi printer gives |600/254 · -600/254|, about
    // 2.36 pixels per unit. A degenerate transform falls back to 1.
    const QTransform t = painter.combinedTransform();
    const double scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return scale > 0.0 ? scale : 1.0;
}

} // namespace

QTransform PaperTransform(const QPaintDevice &device)
{
    // An inch is 254 tenths of a millimetre. The negative y scale makes y grow upwards, so points
    // lower on the page have more negative y.
    return QTransform::fromScale(device.logicalDpiX() / 254.0, -device.logicalDpiY() / 254.0);
}

// The painter of one drawing operation: a fresh one on the off-screen image, or the attached
// one with its state saved and restored.
class ChartRenderer::Surface
{
public:
    // A window with a non-null image comes before an attached painter. With neither, painter_
    // stays null and the callers that check it draw nothing.
    explicit Surface(ChartRenderer &renderer)
    {
        if (renderer.window_ != nullptr && !renderer.window_->Image().isNull()) {
            // This painter starts with no transform, so coordinates on screen are image pixels.
            own_.begin(&renderer.window_->Image());
            painter_ = &own_;
        } else if (renderer.dc_ != nullptr) {
            painter_ = renderer.dc_;
            // The caller's painter keeps its page transform. save() lets the pens, brushes and
            // hints set during the operation be undone by restore() in the destructor.
            painter_->save();
        }
    }
    ~Surface()
    {
        // Ending the painter releases the image, so it can be copied or shown afterwards.
        if (painter_ == &own_)
            own_.end();
        else if (painter_ != nullptr)
            painter_->restore();
    }
    // A copy would end or restore the same painter twice.
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    QPainter *Painter() const { return painter_; }
    // The painter set for one of the chart's lines in `colour`; nullptr without a surface.
    QPainter *LinePainter(int units, const QColor &colour, Qt::PenStyle style = Qt::SolidLine);

private:
    QPainter own_;
    QPainter *painter_ = nullptr;
};

namespace {

// A pen of `units` logical units. Cosmetic, so that the stroker need not transform or widen the
// path: a wide pen made a long curve a hundred times slower.
QPen MakePen(const QPainter &painter, int units, const QColor &colour, Qt::PenStyle style = Qt::SolidLine)
{
    // A cosmetic pen's width is in device pixels, so logical units are scaled by the device scale.
    // Scale 2 on a 600 dpi page gives about 4.7 pixels.
    const double width = units * DeviceScale(painter);
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidthF(width);
    if (width > 1.5) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    // Dash lengths are in pen widths: a dash is 9 widths long and each gap is 3. Setting the
    // pattern replaces the style.
    if (style == Qt::DashLine)
        pen.setDashPattern({9.0, 3.0});
    else
        pen.setStyle(style);
    return pen;
}

} // namespace

QPainter *ChartRenderer::Surface::LinePainter(int units, const QColor &colour, Qt::PenStyle style)
{
    if (painter_ == nullptr)
        return nullptr;
    // Lines are drawn without antialiasing, and the pen is rebuilt for this painter's device scale
    // on every call.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(MakePen(*painter_, units, colour, style));
    return painter_;
}

ChartRenderer::ChartRenderer(int scale) : ChartGeometry(scale)
{
    // The buffers are sized or reserved for MaxCurvePoints up front, so that drawing curves reuses
    // them.
    points_.resize(MaxCurvePoints);
    scratch_.runEnds.reserve(64);
    polyline_.reserve(MaxCurvePoints);
}

bool ChartRenderer::Attached() const
{
    return window_ != nullptr || dc_ != nullptr;
}

const QImage *ChartRenderer::Image() const
{
    return window_ != nullptr ? &window_->Image() : nullptr;
}

void ChartRenderer::AttachToWindow(ChartWidget &control, const QString &xLabel, const QString &yLabel,
                                   int xTicks, int yTicks)
{
    // A window and a painter exclude each other: attaching one clears the other and forgets the
    // curves kept for the old target.
    dc_ = nullptr;
    window_ = &control;
    ForgetCurves();
    xLabel_ = xLabel;
    yLabel_ = yLabel;
    // The geometry follows the freshly reset image. The widget's plot rectangle runs from the top
    // of the plot at Y0() - PlotHeight() down to the axis at Y0().
    const QImage &image = control.ResetImage();
    SetTarget(0, 0, image.width(), image.height(), true, xTicks, yTicks);
    control.SetPlotRect(QRect(QPoint(X0(), Y0() - PlotHeight()), QPoint(X0() + PlotWidth(), Y0())));
}

void ChartRenderer::AttachToDc(QPainter &painter, int left, int top, int right, int bottom,
                               const QString &xLabel, const QString &yLabel, int xTicks, int yTicks)
{
    window_ = nullptr;
    dc_ = &painter;
    ForgetCurves();
    xLabel_ = xLabel;
    yLabel_ = yLabel;
    SetTarget(left, top, right, bottom, false, xTicks, yTicks);
}

void ChartRenderer::KeepCurves(bool on)
{
    // Switching either way drops the kept runs, so nothing from before the switch is reused.
    keepCurves_ = on;
    ForgetCurves();
}

void ChartRenderer::ForgetCurves()
{
    // Runs are only marked invalid, which keeps their vectors' memory for the next redraw.
    for (CurveRuns &runs : keptCurves_)
        runs.valid = false;
    nextCurve_ = 0;
}

void ChartRenderer::SetPointFonts(const QString &face, int tenthsOfPoint)
{
    fontFace_ = face;
    // A non-positive size becomes 0, and LabelFont takes 0 to mean the screen font.
    fontTenthsOfPoint_ = tenthsOfPoint > 0 ? tenthsOfPoint : 0;
}

QFont ChartRenderer::LabelFont(QPainter &painter) const
{
    if (fontTenthsOfPoint_ > 0)
        return MakePointFont(fontFace_, fontTenthsOfPoint_);
    // The screen fonts are 12 units high in the target's own units.
    return MakeFont(QStringLiteral("Arial"), static_cast<int>(std::lround(12.0 * DeviceScale(painter))));
}

// Text goes through device space: under a y-up page transform it would come out mirrored, and
// scaled by the transform. The anchor is mapped, the transform dropped, and the text laid out
// around the anchor as the alignment says (for vertical text, along its own upward baseline).
namespace {

struct TextPlacement
{
    QTransform toDevice; // from the text's own coordinates, baseline along x
    QPointF origin;      // start of the baseline in the text's coordinates
    QRectF box;          // in the text's coordinates
};

TextPlacement PlaceText(const QPainter &painter, const QFont &font, QPoint at, const QString &text,
                        bool alignLeft, bool alignCentre, bool alignTop, bool vertical)
{
    // The anchor is mapped to device pixels once. After that the text is measured with the metrics
    // of the painter's device and is not transformed again.
    const QPointF anchor = painter.combinedTransform().map(QPointF(at));
    const QFontMetricsF metrics(font, painter.device());
    const double width = metrics.horizontalAdvance(text);
    // Left alignment starts the text at the anchor, centre puts its middle there, and right ends
    // it there: a right-aligned 40-pixel text starts at -40.
    const double x = alignLeft ? 0.0 : alignCentre ? -width / 2.0 : -width;
    // Top alignment hangs the ascent below the anchor, and bottom alignment puts the bottom of the
    // descent at the anchor.
    const double baseline = alignTop ? metrics.ascent() : -metrics.descent();
    TextPlacement placement;
    placement.toDevice.translate(anchor.x(), anchor.y());
    // A -90 degree rotation turns the text's x axis to point up the device, so vertical text reads
    // upwards and its bottom faces right.
    if (vertical)
        placement.toDevice.rotate(-90.0);
    placement.origin = QPointF(x, baseline);
    placement.box = QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
    return placement;
}

} // namespace

QRectF ChartRenderer::TextBox(const QPainter &painter, const QFont &font, QPoint at, const QString &text,
                              HAlign h, VAlign v, bool vertical) const
{
    if (text.isEmpty())
        return {};
    const TextPlacement t = PlaceText(painter, font, at, text, h == HAlign::Left, h == HAlign::Centre,
                                      v == VAlign::Top, vertical);
    // This is the axis-aligned bounding box in device pixels, so a vertical text gives a tall,
    // narrow box.
    return t.toDevice.mapRect(t.box);
}

QRectF ChartRenderer::DrawText(QPainter &painter, const QFont &font, QPoint at, const QString &text, HAlign h,
                               VAlign v, bool vertical) const
{
    if (text.isEmpty())
        return {};
    const TextPlacement t = PlaceText(painter, font, at, text, h == HAlign::Left, h == HAlign::Centre,
                                      v == VAlign::Top, vertical);
    painter.save();
    // Replacing the whole transform keeps the page's y flip and scale off the glyphs. restore()
    // gives back the caller's transform, pen and font.
    painter.resetTransform();
    painter.setWorldTransform(t.toDevice);
    painter.setFont(font);
    painter.setPen(AxisBlack);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(t.origin, text);
    painter.restore();
    return t.toDevice.mapRect(t.box);
}

ChartRenderer::FrameKey ChartRenderer::CurrentFrameKey(const QImage &image) const
{
    // The image's size, format, resolution and pixel ratio go into the key, along with the
    // geometry, the view, the labels and the fonts.
    FrameKey key;
    key.size = image.size();
    key.format = static_cast<int>(image.format());
    key.dotsPerMeterX = image.dotsPerMeterX();
    key.dotsPerMeterY = image.dotsPerMeterY();
    key.pixelRatio = image.devicePixelRatio();
    key.scale = Scale();
    key.direction = Direction();
    const int geometry[8] = {X0(),     Y0(),     PlotWidth(),          PlotHeight(),
                             XTicks(), YTicks(), PixelsPerXDivision(), PixelsPerYDivision()};
    std::copy(std::begin(geometry), std::end(geometry), key.geometry);
    key.view[0] = xMin;
    key.view[1] = xStep;
    key.view[2] = yMin;
    key.view[3] = yStep;
    key.xLabel = xLabel_;
    key.yLabel = yLabel_;
    key.fontFace = fontFace_;
    key.fontTenthsOfPoint = fontTenthsOfPoint_;
    return key;
}

// On screen the frame is redrawn with every curve, mostly unchanged: a copy of it is kept and
// copied back while its key stays the same.
void ChartRenderer::DrawFrame()
{
    // Every redraw starts again at the first kept slot, so the n-th DrawCurve after this call
    // meets the n-th slot.
    nextCurve_ = 0;
    QImage *image = window_ != nullptr && !window_->Image().isNull() ? &window_->Image() : nullptr;
    FrameKey key;
    if (image != nullptr) {
        key = CurrentFrameKey(*image);
        // Equal keys imply equal size and format, so the saved bytes are copied over the window's
        // image whole.
        if (!frameCache_.isNull() && key == frameKey_) {
            std::memcpy(image->bits(), frameCache_.constBits(), static_cast<size_t>(image->sizeInBytes()));
            return;
        }
    }
    {
        // The inner block ends the surface, and with it the image painter, before the image is
        // copied into the cache below.
        Surface surface(*this);
        if (surface.Painter() == nullptr)
            return;
        PaintFrame(*surface.Painter());
    }
    // Only a window's image is cached. A painter target is painted afresh every time.
    if (image == nullptr)
        return;
    // the kept copy's memory is reused: a fresh one costs more in page faults than the copying
    if (frameCache_.size() == image->size() && frameCache_.format() == image->format() &&
        frameCache_.bytesPerLine() == image->bytesPerLine())
        std::memcpy(frameCache_.bits(), image->constBits(), static_cast<size_t>(image->sizeInBytes()));
    else
        frameCache_ = image->copy();
    frameKey_ = key;
}

void ChartRenderer::PaintFrame(QPainter &painter)
{
    // Every vertical offset is multiplied by d, so y0 + d * h is the top end of the y axis on
    // screen and on y-up paper alike.
    const int s = Scale();
    const int d = Direction();
    const int x0 = X0();
    const int y0 = Y0();
    const int w = PlotWidth();
    const int h = PlotHeight();
    painter.setRenderHint(QPainter::Antialiasing, false);

    // On paper the rectangle's top may lie above its bottom, so the smaller of the two is taken as
    // the fill's y.
    if (window_ != nullptr)
        painter.fillRect(QRect(0, 0, Width(), Height()), Background);
    else
        painter.fillRect(QRect(Left(), std::min(Top(), Bottom()), Width(), Height()), Background);

    const QPen axisPen = MakePen(painter, s, AxisBlack);
    const QPen gridPen = MakePen(painter, s, GridGrey);
    painter.setPen(axisPen);
    const QPoint axes[3] = {QPoint(x0, y0 + d * h), QPoint(x0, y0), QPoint(x0 + w, y0)};
    painter.drawPolyline(axes, 3);

    painter.setBrush(AxisBlack);
    // Filled arrowheads 6 units wide and 8 long, at the top of the y axis and at the right end of
    // the x axis.
    const QPoint up[3] = {QPoint(x0, y0 + d * h), QPoint(x0 - 3 * s, y0 + d * (h - 8 * s)),
                          QPoint(x0 + 3 * s, y0 + d * (h - 8 * s))};
    painter.drawPolygon(up, 3);
    const QPoint right[3] = {QPoint(x0 + w, y0), QPoint(x0 + w - 8 * s, y0 - 3 * s),
                             QPoint(x0 + w - 8 * s, y0 + 3 * s)};
    painter.drawPolygon(right, 3);
    painter.setBrush(Qt::NoBrush);

    const QFont font = LabelFont(painter);
    frameTexts_ = {};
    // The y caption runs up the axis and ends at its top. Where it would meet a tick label (a
    // four-digit top label on a low chart) it moves up past the arrow as far as the chart reaches;
    // only when even that is too little does it go across, right of the arrow, where the last 1.2
    // divisions stay free.
    QPoint captionAt(x0 - 3 * s, y0 + d * h);
    // clearance is 3 units in device pixels, for example about 14 pixels at scale 2 and 2.36
    // pixels per unit.
    const double deviceScale = DeviceScale(painter);
    const double clearance = 3 * s * deviceScale;
    std::vector<QRectF> labels;
    // The tick labels are measured before anything is drawn, so that the caption can be placed
    // clear of them.
    for (int i = 0; i < YTicks(); ++i) {
        const double value = yMin + i * yStep;
        labels.push_back(TextBox(painter, font, QPoint(x0 - 3 * s, YToPixel(value)),
                                 QString::fromStdString(TickLabel(value, yStep)), HAlign::Centre,
                                 VAlign::Bottom, true));
    }
    // Device y grows downwards here, on screen and on paper alike.
    const auto clash = [&](const QRectF &box) -> const QRectF * {
        const QRectF reach = box.adjusted(-clearance, -clearance, clearance, clearance);
        for (const QRectF &label : labels)
            if (label.intersects(reach))
                return &label;
        return nullptr;
    };
    QRectF caption = TextBox(painter, font, captionAt, yLabel_, HAlign::Right, VAlign::Bottom, true);
    bool vertical = true;
    // The caption is raised by how far its bottom plus the clearance reaches below the top of the
    // label it meets. That overlap is converted back to logical units and rounded up: a 20-pixel
    // overlap at device scale 1 raises it 20 units.
    if (const QRectF *label = clash(caption)) {
        const double rise = caption.bottom() + clearance - label->top();
        const QPoint raised(captionAt.x(),
                            captionAt.y() + d * static_cast<int>(std::ceil(rise / deviceScale)));
        // The whole chart's rectangle in device pixels, normalized because a y-up transform flips
        // its top and bottom.
        const QRectF target =
            painter.combinedTransform()
                .mapRect(QRectF(QPointF(Left(), Top()), QPointF(Left() + Width(), Bottom())))
                .normalized();
        const QRectF moved = TextBox(painter, font, raised, yLabel_, HAlign::Right, VAlign::Bottom, true);
        // The raised caption stays vertical only if its top is still inside the chart and it meets
        // no label. Otherwise it is drawn across, to the right of the arrow.
        vertical = moved.top() >= target.top() && clash(moved) == nullptr;
        captionAt = raised;
    }
    if (vertical)
        caption = DrawText(painter, font, captionAt, yLabel_, HAlign::Right, VAlign::Bottom, true);
    else
        caption = DrawText(painter, font, QPoint(x0 + 6 * s, y0 + d * h), yLabel_, HAlign::Left, VAlign::Top,
                           false);
    frameTexts_.yCaption = caption;
    frameTexts_.yCaptionVertical = vertical;
    // The x caption ends at the far end of the x axis, hanging 3 units below it.
    frameTexts_.xCaption =
        DrawText(painter, font, QPoint(x0 + w, y0 - 3 * s * d), xLabel_, HAlign::Right, VAlign::Top, false);

    // Each tick is a black stroke 6 units long across the axis, continued in grey across the plot.
    // Its vertical label ends just left of the stroke's outer end.
    for (int i = 0; i < YTicks(); ++i) {
        const double value = yMin + i * yStep;
        const int p = YToPixel(value);
        painter.setPen(axisPen);
        painter.drawLine(QPoint(x0 - 3 * s, p), QPoint(x0 + 3 * s, p));
        painter.setPen(gridPen);
        painter.drawLine(QPoint(x0 + 3 * s, p), QPoint(x0 + w, p));
        frameTexts_.yLabels.push_back(DrawText(painter, font, QPoint(x0 - 3 * s, p),
                                               QString::fromStdString(TickLabel(value, yStep)),
                                               HAlign::Centre, VAlign::Bottom, true));
    }
    for (int i = 0; i < XTicks(); ++i) {
        const double value = xMin + i * xStep;
        const int p = XToPixel(value);
        painter.setPen(axisPen);
        painter.drawLine(QPoint(p, y0 - 3 * s * d), QPoint(p, y0 + 3 * s * d));
        painter.setPen(gridPen);
        painter.drawLine(QPoint(p, y0 + 3 * s * d), QPoint(p, y0 + d * h));
        // The first label is left-aligned, so it starts at the origin instead of reaching left
        // past the y axis.
        frameTexts_.xLabels.push_back(DrawText(painter, font, QPoint(p, y0 - 3 * s * d),
                                               QString::fromStdString(TickLabel(value, xStep)),
                                               i == 0 ? HAlign::Left : HAlign::Centre, VAlign::Top, false));
    }
}

// Curves on screen are set pixel by pixel: the painter's line rules leave out joint pixels
// depending on the neighbouring segments, so a thinned curve would not come out identical.
QImage *ChartRenderer::RasterTarget() const
{
    // Pixel-by-pixel drawing is used only for a window's 32-bit RGB image at scale 1. Paper and
    // other formats go through the painter.
    if (window_ == nullptr || Scale() != 1)
        return nullptr;
    QImage &image = window_->Image();
    return image.format() == QImage::Format_RGB32 ? &image : nullptr;
}

void ChartRenderer::DrawPoints(QPainter &painter, const DevicePoint *points, size_t count)
{
    polyline_.resize(count);
    for (size_t i = 0; i < count; ++i)
        polyline_[i] = QPoint(points[i].x, points[i].y);
    painter.drawPolyline(polyline_.data(), static_cast<int>(count));
}

void ChartRenderer::StrokeRuns(const DevicePoint *points, const size_t *runEnds, size_t runCount,
                               const QColor &colour)
{
    if (QImage *image = RasterTarget()) {
        // Each run is rasterized on its own, so no line joins one run to the next. The row stride
        // is bytesPerLine / 4 because each pixel takes 4 bytes.
        size_t begin = 0;
        for (size_t r = 0; r < runCount; ++r) {
            RasterizePolyline(reinterpret_cast<std::uint32_t *>(image->bits()), image->width(),
                              image->height(), image->bytesPerLine() / 4, points + begin, runEnds[r] - begin,
                              colour.rgb());
            begin = runEnds[r];
        }
        return;
    }
    Surface surface(*this);
    QPainter *painter = surface.LinePainter(Scale(), colour);
    if (painter == nullptr)
        return;
    size_t begin = 0;
    for (size_t r = 0; r < runCount; ++r) {
        DrawPoints(*painter, points + begin, runEnds[r] - begin);
        begin = runEnds[r];
    }
}

// Thinning each run once here lets a kept curve be stroked again as it is.
const ChartRenderer::CurveRuns &ChartRenderer::ClippedRuns(const double *x, const double *y, int count)
{
    // At most 16 curves per redraw are kept. Later curves, and every curve when keeping is off or
    // the target is a painter, are clipped into scratch_ each time.
    constexpr size_t MostKeptCurves = 16;
    CurveRuns *runs = &scratch_;
    if (keepCurves_ && window_ != nullptr && nextCurve_ < MostKeptCurves) {
        if (keptCurves_.size() <= nextCurve_)
            keptCurves_.resize(nextCurve_ + 1);
        runs = &keptCurves_[nextCurve_++];
        // The check compares array addresses rather than values, together with the count, the
        // reduction and the whole frame key. New values behind the same arrays therefore need
        // ForgetCurves.
        FrameKey view = CurrentFrameKey(window_->Image());
        if (runs->valid && runs->x == x && runs->y == y && runs->count == count &&
            runs->reduce == columnReduction_ && runs->view == view)
            return *runs;
        runs->valid = true;
        runs->x = x;
        runs->y = y;
        runs->count = count;
        runs->reduce = columnReduction_;
        runs->view = std::move(view);
    }
    ClipCurve(x, y, count, runs->points, runs->runEnds, columnReduction_);
    // Each run is thinned in place and moved down behind the kept points of the earlier runs, and
    // runEnds is rewritten to match. For example, runs ending at 100 and 250 that thin to 30 and
    // 40 points end at 30 and 70.
    if (columnReduction_) {
        size_t begin = 0;
        size_t kept = 0;
        for (size_t &end : runs->runEnds) {
            const size_t n = ReduceToColumns(runs->points.data() + begin, end - begin);
            std::copy_n(runs->points.data() + begin, n, runs->points.data() + kept);
            begin = end;
            kept += n;
            end = kept;
        }
        runs->points.resize(kept);
    }
    return *runs;
}

void ChartRenderer::DrawCurve(const double *x, const double *y, int count, const QColor &colour)
{
    // A curve of fewer than two points, or with no target, draws nothing.
    if (count < 2 || !Attached())
        return;
    const CurveRuns &runs = ClippedRuns(x, y, count);
    if (runs.points.empty())
        return;
    StrokeRuns(runs.points.data(), runs.runEnds.data(), runs.runEnds.size(), colour);
}

void ChartRenderer::DrawCurveFast(const double *x, const double *y, int count, const QColor &colour)
{
    if (!Attached())
        return;
    // All the points go into points_ as a single run, and &n serves as the only run end passed to
    // StrokeRuns.
    size_t n = ClampCurve(x, y, count, points_, columnReduction_);
    // a polyline needs two points; a lone one is no line yet
    if (n < 2)
        return;
    if (columnReduction_)
        n = ReduceToColumns(points_.data(), n);
    StrokeRuns(points_.data(), &n, 1, colour);
}

void ChartRenderer::DrawMarker(double x, const QColor &colour)
{
    int p = 0;
    // When MarkerPixel gives no pixel for x, nothing is drawn.
    if (!MarkerPixel(x, p))
        return;
    Surface surface(*this);
    QPainter *painter = surface.LinePainter(Scale(), colour);
    if (painter == nullptr)
        return;
    // The marker runs the full plot height, from the axis to the top of the plot.
    painter->drawLine(QPoint(p, Y0()), QPoint(p, Y0() + Direction() * PlotHeight()));
}

void ChartRenderer::DrawStraightLine(double slope, double intercept, const QColor &colour)
{
    DevicePoint from;
    DevicePoint to;
    if (!ClipStraightLine(slope, intercept, from, to))
        return;
    Surface surface(*this);
    QPainter *painter = surface.LinePainter(Scale(), colour, Qt::DashLine);
    if (painter == nullptr)
        return;
    painter->drawLine(QPoint(to.x, to.y), QPoint(from.x, from.y));
}

void ChartRenderer::Present(ChartWidget &control)
{
    // A painter target has no image to present.
    if (window_ == nullptr)
        return;
    // The attached widget presents its own image, and any other widget is handed this image
    // through SetImage.
    if (window_ == &control)
        control.Present();
    else
        control.SetImage(window_->Image());
}

} // namespace hk240
