#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

namespace hk240 {

// The static control a chart or a reading panel is shown in. It owns the off-screen image the
// renderer draws into and repaints only from it, in one blit, so a redraw never flickers. Until
// the first presentation it shows its own text, like the bare control did.
class ChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ChartWidget(QWidget *parent = nullptr, const QString &placeholderText = QString());

    // A fresh off-screen image of the client size, white.
    QImage &ResetImage();
    QImage &Image() { return image_; }
    const QImage &Image() const { return image_; }
    // Takes over a finished picture and presents it.
    void SetImage(const QImage &image);
    // Shows the off-screen image with the next repaint.
    void Present();
    // Back to the control's own text, e.g. while an evaluation runs.
    void Withdraw();
    bool IsPresented() const { return presented_; }

    void SetPlaceholderText(const QString &text);
    QString PlaceholderText() const { return placeholderText_; }
    // The plot rectangle in image coordinates; the pointer is a cross-hair over it.
    void SetPlotRect(const QRect &rect);
    QRect PlotRect() const { return plotRect_; }

signals:
    // Positions are in image coordinates, the renderer's device units on screen.
    void chartClicked(QPoint position);
    // delta: positive when the wheel turns forward, 120 per notch.
    void wheelTurned(int delta, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QImage image_;
    QString placeholderText_;
    QRect plotRect_;
    bool presented_ = false;
};

} // namespace hk240
