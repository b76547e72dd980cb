/*
 * Draws a stylised testing machine holding a specimen, scaled into any rectangle, and uses that
 * one drawing for both the panel widget and the application icon. DrawPicture places every shape
 * as a fraction of the area's width and height, so the panel and the 16 to 64 pixel icons share
 * proportions. The panel adds the force arrows and the icon leaves them out.
 */
#include "app/picture_panel_widget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace hk240 {

namespace {

// A dog-bone specimen in a unit box (0..1 both ways), long axis vertical.
QPainterPath SpecimenPath()
{
    // The outline runs clockwise from the top left: ends 0.4 wide narrow through curves to a gauge
    // section 0.2 wide between y 0.36 and 0.64.
    QPainterPath p;
    p.moveTo(0.30, 0.00);
    p.lineTo(0.70, 0.00);
    p.lineTo(0.70, 0.22);
    p.cubicTo(0.70, 0.30, 0.60, 0.30, 0.60, 0.36);
    p.lineTo(0.60, 0.64);
    p.cubicTo(0.60, 0.70, 0.70, 0.70, 0.70, 0.78);
    p.lineTo(0.70, 1.00);
    p.lineTo(0.30, 1.00);
    p.lineTo(0.30, 0.78);
    p.cubicTo(0.30, 0.70, 0.40, 0.70, 0.40, 0.64);
    p.lineTo(0.40, 0.36);
    p.cubicTo(0.40, 0.30, 0.30, 0.30, 0.30, 0.22);
    p.closeSubpath();
    return p;
}

// Shapes are drawn back to front, frame, then grips, then specimen, then arrows, so each one
// covers the one before it.
void DrawPicture(QPainter &g, const QRectF &area, bool withArrows)
{
    g.setRenderHint(QPainter::Antialiasing);
    const QColor steel(0x8a, 0x99, 0xa8);
    const QColor dark(0x2c, 0x3e, 0x50);
    const QColor accent(0xc0, 0x39, 0x2b);

    // Frame of the machine: two columns and two cross-heads.
    const double w = area.width();
    const double h = area.height();
    const double x0 = area.left();
    const double y0 = area.top();
    g.setPen(Qt::NoPen);
    g.setBrush(dark);
    g.drawRect(QRectF(x0 + 0.06 * w, y0 + 0.04 * h, 0.07 * w, 0.92 * h));
    g.drawRect(QRectF(x0 + 0.87 * w, y0 + 0.04 * h, 0.07 * w, 0.92 * h));
    g.drawRect(QRectF(x0 + 0.04 * w, y0 + 0.04 * h, 0.92 * w, 0.08 * h));
    g.drawRect(QRectF(x0 + 0.04 * w, y0 + 0.88 * h, 0.92 * w, 0.08 * h));
    // Grips.
    g.setBrush(steel.darker(130));
    g.drawRect(QRectF(x0 + 0.36 * w, y0 + 0.12 * h, 0.28 * w, 0.14 * h));
    g.drawRect(QRectF(x0 + 0.36 * w, y0 + 0.74 * h, 0.28 * w, 0.14 * h));
    // Specimen between them.
    QTransform t;
    // The unit box maps to x 0.30 to 0.70 and y 0.18 to 0.82 of the area, so the specimen's ends
    // sit inside the grips, which span y 0.12 to 0.26 and 0.74 to 0.88.
    t.translate(x0 + 0.30 * w, y0 + 0.18 * h);
    t.scale(0.40 * w, 0.64 * h);
    // The gradient runs only horizontally, across the gauge section, giving a rounded look.
    QLinearGradient shine(x0 + 0.4 * w, 0, x0 + 0.6 * w, 0);
    shine.setColorAt(0, steel.darker(115));
    shine.setColorAt(0.45, steel.lighter(150));
    shine.setColorAt(1, steel.darker(125));
    g.setBrush(shine);
    // The outline thickens with the picture's width but never drops below one pixel, which matters
    // for small icons.
    g.setPen(QPen(dark, std::max(1.0, w / 120)));
    g.drawPath(t.map(SpecimenPath()));
    if (!withArrows)
        return;
    // Pulling force.
    g.setPen(QPen(accent, std::max(2.0, w / 50), Qt::SolidLine, Qt::RoundCap));
    const double cx = x0 + 0.5 * w;
    for (double sign : {-1.0, 1.0}) {
        // The sign picks the arrow: -1 draws the upper arrow with its tip near the top edge, and 1
        // draws the lower arrow with its tip near the bottom edge.
        const double tip = sign < 0 ? y0 + 0.005 * h : y0 + 0.995 * h;
        const double tail = sign < 0 ? y0 + 0.11 * h : y0 + 0.89 * h;
        g.drawLine(QPointF(cx, tail), QPointF(cx, tip));
        // The head's legs go back from the tip toward the tail, so for sign -1 they slope
        // downward.
        g.drawLine(QPointF(cx, tip), QPointF(cx - 0.05 * w, tip - sign * 0.04 * h));
        g.drawLine(QPointF(cx, tip), QPointF(cx + 0.05 * w, tip - sign * 0.04 * h));
    }
}

} // namespace

PicturePanelWidget::PicturePanelWidget(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(110, 120);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void PicturePanelWidget::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    g.fillRect(rect(), QColor(0xf4, 0xf6, 0xf8));
    g.setPen(QColor(0xb0, 0xb8, 0xc0));
    // Shrinking by one pixel keeps the right and bottom border lines inside the widget.
    g.drawRect(rect().adjusted(0, 0, -1, -1));
    // The area is 0.8 as wide as it is tall and fits in 90% of both sides. For the 150 by 170
    // hint, side is min(135, 122.4) = 122.4, the height is 153, and the area starts at (13.8,
    // 8.5).
    const double side = std::min(width() * 0.9, height() * 0.9 * 0.8);
    const QRectF area((width() - side) / 2, (height() - side / 0.8) / 2, side, side / 0.8);
    DrawPicture(g, area, true);
}

void PaintApplicationIcon(QPainter &g, const QRectF &area)
{
    DrawPicture(g, area, false);
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // The transparent fill leaves only the drawn shapes visible.
        pixmap.fill(Qt::transparent);
        QPainter g(&pixmap);
        DrawPicture(g, QRectF(0, 0, size, size), false);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace hk240
