#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

namespace hk240 {

// The simulator's icon: two sliders, force above and elongation below, on a dark square. The
// desktop's SVG copy (data/icons/hk240-ctrl.svg) is the same drawing in a 64-unit box.
void PaintSimulatorIcon(QPainter &g, const QRectF &area);
QIcon SimulatorIcon();

} // namespace hk240
