/*
 * Draws the chart buttons' pictures with QPainter into transparent pixmaps instead of loading
 * image files. ChartButtonIcon paints each picture at one and two times the requested size. Paint
 * picks a drawing routine by icon. Every routine works in a square of side s and gives all
 * positions and pen widths as fractions of s, so the picture scales with the pixmap. Arrow is the
 * shared filled-triangle helper behind the pan, cursor, axis and reset pictures.
 */
#include "charts/chart_icons_paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace hk240 {

namespace {

// Dark navy strokes on the button face, a green accent for the cursor, as the program's own
// pictures were drawn.
const QColor Ink(0, 51, 102);
// CursorInk draws the cursor line of the cursor and take pictures; Accent marks the axis arrows
// and letters and the dashed line of the analysis picture.
const QColor CursorInk(0, 128, 0);
const QColor Accent(200, 0, 0);

// Fills a triangle with its tip at `tip` and its base `length` back along `dir`, reaching `width`
// to each side. Both distances scale with the length of `dir`, so (1, 0.15) gives a slightly
// larger head than a unit vector.
void Arrow(QPainter &p, QPointF tip, QPointF dir, double length, double width, const QColor &c)
{
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = tip - dir * length;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({tip, base + normal * width, base - normal * width}));
}

// A lens of radius 0.27 s centred at (0.42 s, 0.42 s), a thicker handle running down-right from
// its rim, and a minus bar across the lens; `plus` adds the vertical bar.
void Magnifier(QPainter &p, double s, bool plus)
{
    p.setPen(QPen(Ink, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(230, 240, 250));
    const QPointF c(s * 0.42, s * 0.42);
    p.drawEllipse(c, s * 0.27, s * 0.27);
    p.setPen(QPen(Ink, s * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.63, s * 0.63), QPointF(s * 0.88, s * 0.88));
    p.setPen(QPen(Ink, s * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s * 0.13, c.y()), QPointF(c.x() + s * 0.13, c.y()));
    if (plus)
        p.drawLine(QPointF(c.x(), c.y() - s * 0.13), QPointF(c.x(), c.y() + s * 0.13));
}

// A vertical cursor line with `count` arrowheads pointing along `direction` (-1 left, +1 right),
// each further one 0.2 s closer to the line: direction 1 with count 2 puts the tips at 0.92 s and
// 0.72 s.
void CursorArrows(QPainter &p, double s, int direction, int count)
{
    p.setPen(QPen(CursorInk, s * 0.08));
    p.drawLine(QPointF(s * 0.5, s * 0.1), QPointF(s * 0.5, s * 0.9));
    for (int i = 0; i < count; ++i) {
        const double x = s * 0.5 + direction * s * (0.42 - 0.2 * i);
        Arrow(p, QPointF(x, s * 0.5), QPointF(direction, 0), s * 0.22, s * 0.2, Ink);
    }
}

// L-shaped axes with a red arrowhead at the end of the chosen axis and its bold letter over the
// plot area; the font's pixel size follows s.
void Axis(QPainter &p, double s, bool xAxis)
{
    p.setPen(QPen(Ink, s * 0.07));
    p.drawLine(QPointF(s * 0.15, s * 0.12), QPointF(s * 0.15, s * 0.85));
    p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.9, s * 0.85));
    if (xAxis)
        Arrow(p, QPointF(s * 0.95, s * 0.85), QPointF(1, 0), s * 0.2, s * 0.12, Accent);
    else
        Arrow(p, QPointF(s * 0.15, s * 0.05), QPointF(0, -1), s * 0.2, s * 0.12, Accent);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(static_cast<int>(s * 0.45));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Accent);
    p.drawText(QRectF(s * 0.3, s * 0.1, s * 0.65, s * 0.65), Qt::AlignCenter,
               xAxis ? QStringLiteral("X") : QStringLiteral("Y"));
}

// A baseline, a curve that climbs straight and then bends over in a cubic arc, and a dashed red
// line from the curve's start that rises more steeply.
void Analysis(QPainter &p, double s)
{
    p.setPen(QPen(Ink, s * 0.07));
    p.drawLine(QPointF(s * 0.1, s * 0.9), QPointF(s * 0.92, s * 0.9));
    QPainterPath curve(QPointF(s * 0.12, s * 0.88));
    curve.lineTo(s * 0.35, s * 0.3);
    curve.cubicTo(QPointF(s * 0.5, s * 0.15), QPointF(s * 0.75, s * 0.18), QPointF(s * 0.9, s * 0.45));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, s * 0.08));
    p.drawPath(curve);
    p.setPen(QPen(Accent, s * 0.06, Qt::DashLine));
    p.drawLine(QPointF(s * 0.12, s * 0.88), QPointF(s * 0.42, s * 0.05));
}

void Take(QPainter &p, double s)
{
    p.setPen(QPen(CursorInk, s * 0.07));
    p.drawLine(QPointF(s * 0.5, s * 0.08), QPointF(s * 0.5, s * 0.92));
    p.setPen(QPen(Ink, s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.18, s * 0.52), QPointF(s * 0.4, s * 0.75), QPointF(s * 0.84, s * 0.25)}));
}

// Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock. This arc
// starts at 100° and sweeps 290°, leaving a gap at the upper right where the arrowhead sits.
void Reset(QPainter &p, double s)
{
    p.setPen(QPen(Ink, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64), 100 * 16, 290 * 16);
    Arrow(p, QPointF(s * 0.62, s * 0.2), QPointF(1, 0.15), s * 0.24, s * 0.16, Ink);
}

void Paint(QPainter &p, ChartIcon icon, double s)
{
    switch (icon) {
    case ChartIcon::ZoomIn:
        Magnifier(p, s, true);
        break;
    case ChartIcon::ZoomOut:
        Magnifier(p, s, false);
        break;
    case ChartIcon::PanUp:
        Arrow(p, QPointF(s * 0.5, s * 0.1), QPointF(0, -1), s * 0.8, s * 0.38, Ink);
        break;
    case ChartIcon::PanDown:
        Arrow(p, QPointF(s * 0.5, s * 0.9), QPointF(0, 1), s * 0.8, s * 0.38, Ink);
        break;
    case ChartIcon::PanLeft:
        Arrow(p, QPointF(s * 0.1, s * 0.5), QPointF(-1, 0), s * 0.8, s * 0.38, Ink);
        break;
    case ChartIcon::PanRight:
        Arrow(p, QPointF(s * 0.9, s * 0.5), QPointF(1, 0), s * 0.8, s * 0.38, Ink);
        break;
    case ChartIcon::Reset:
        Reset(p, s);
        break;
    case ChartIcon::CursorLeft:
        CursorArrows(p, s, -1, 1);
        break;
    case ChartIcon::CursorRight:
        CursorArrows(p, s, 1, 1);
        break;
    case ChartIcon::CursorFastLeft:
        CursorArrows(p, s, -1, 2);
        break;
    case ChartIcon::CursorFastRight:
        CursorArrows(p, s, 1, 2);
        break;
    case ChartIcon::AxisX:
        Axis(p, s, true);
        break;
    case ChartIcon::AxisY:
        Axis(p, s, false);
        break;
    case ChartIcon::Analysis:
        Analysis(p, s);
        break;
    case ChartIcon::Take:
        Take(p, s);
        break;
    }
}

} // namespace

// Adds the picture at one and two times `size`, each with its device pixel ratio set so both
// report `size` logical pixels and QIcon can choose the sharper one.
QIcon ChartButtonIcon(ChartIcon icon, int size)
{
    QIcon result;
    for (const int ratio : {1, 2}) {
        QPixmap pixmap(size * ratio, size * ratio);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            Paint(p, icon, size * ratio);
        }
        pixmap.setDevicePixelRatio(ratio);
        result.addPixmap(pixmap, QIcon::Normal);
    }
    return result;
}

} // namespace hk240
