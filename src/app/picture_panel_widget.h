#pragma once

#include <QIcon>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace hk240 {

// The picture of the main menu and the login window: a specimen in the grips of a testing machine.
class PicturePanelWidget : public QWidget
{
public:
    explicit PicturePanelWidget(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {150, 170}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The icon's drawing (the picture without the force arrows) into `area`; the desktop's SVG copy
// (data/icons/hk240.svg) is the same drawing in a 64-unit box.
void PaintApplicationIcon(QPainter &g, const QRectF &area);

// The application icon, drawn rather than loaded so the program needs no picture files.
QIcon ApplicationIcon();

} // namespace hk240
