/*
 * Draws the simulator icon in a 64-unit box scaled to any rectangle, and builds a QIcon from that
 * drawing at four pixel sizes.
 */
#include "simulator/simulator_icon_paint.h"

#include <QPainter>
#include <QPixmap>

namespace hk240 {

void PaintSimulatorIcon(QPainter &g, const QRectF &area)
{
    // save/restore keeps the caller's painter state intact despite the transform, pen and brush
    // changes below.
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(area.topLeft());
    // Scaling by width/64 and height/64 lets all coordinates below be written in the 64-unit box.
    g.scale(area.width() / 64.0, area.height() / 64.0);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x2c, 0x3e, 0x50));
    g.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
    g.setBrush(QColor(0xbd, 0xc6, 0xce));
    g.drawRoundedRect(QRectF(10, 22.4, 44, 3.84), 1.92, 1.92);
    g.drawRoundedRect(QRectF(10, 43.52, 44, 3.84), 1.92, 1.92);
    g.setPen(QPen(QColor(0xec, 0xf0, 0xf1), 1.5));
    g.setBrush(QColor(0xc0, 0x39, 0x2b));
    g.drawEllipse(QPointF(39.68, 24.32), 7, 7);
    g.setBrush(QColor(0x29, 0x80, 0xb9));
    g.drawEllipse(QPointF(24.32, 45.44), 7, 7);
    g.restore();
}

QIcon SimulatorIcon()
{
    QIcon icon;
    // One pixmap per common size, from 16 to 64, so Qt can pick a drawn size rather than scale
    // one.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A transparent fill keeps the corners outside the rounded square clear.
        pixmap.fill(Qt::transparent);
        QPainter g(&pixmap);
        PaintSimulatorIcon(g, QRectF(0, 0, size, size));
        // The painter is ended before the pixmap is added to the icon.
        g.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace hk240
