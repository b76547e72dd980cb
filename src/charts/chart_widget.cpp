/*
 * A widget that shows either an off-screen image or, until that image is presented, its
 * placeholder text; presented_ alone chooses which in paintEvent. Callers either draw into
 * ResetImage or Image() and call Present, or hand over a finished picture with SetImage. Withdraw
 * goes back to the text. Left clicks and wheel turns are passed on as signals with widget-local
 * positions. The pointer is a cross-hair only inside the rectangle given to SetPlotRect.
 */
#include "charts/chart_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace hk240 {

ChartWidget::ChartWidget(QWidget *parent, const QString &placeholderText)
    : QWidget(parent), placeholderText_(placeholderText)
{
    // Every pixel comes from the image or the placeholder: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

QImage &ChartWidget::ResetImage()
{
    // expandedTo keeps the image at least 1x1, so a zero-size widget still gets a non-null image.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    // The image is reallocated only when the size changed; the white fill clears it on every call.
    if (image_.size() != size)
        image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(Qt::white);
    return image_;
}

void ChartWidget::SetImage(const QImage &image)
{
    image_ = image;
    Present();
}

void ChartWidget::Present()
{
    presented_ = true;
    update();
}

void ChartWidget::Withdraw()
{
    presented_ = false;
    update();
}

void ChartWidget::SetPlaceholderText(const QString &text)
{
    placeholderText_ = text;
    // While an image is presented the text is not visible, so a repaint is needed only when it is.
    if (!presented_)
        update();
}

void ChartWidget::SetPlotRect(const QRect &rect)
{
    plotRect_ = rect;
    // mouseMoveEvent runs only when the pointer moves, so a cross-hair left over from the old
    // rectangle is cleared here.
    if (!rect.contains(mapFromGlobal(QCursor::pos())))
        unsetCursor();
}

void ChartWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (presented_ && !image_.isNull()) {
        painter.drawImage(QPoint(0, 0), image_);
        const QRect all = rect();
        // A control larger than its image shows dialog face around it.
        if (image_.width() < all.width())
            painter.fillRect(QRect(image_.width(), 0, all.width() - image_.width(), all.height()),
                             palette().window());
        // This strip spans only the image width, because the right strip above already covers the
        // corner.
        if (image_.height() < all.height())
            painter.fillRect(QRect(0, image_.height(), image_.width(), all.height() - image_.height()),
                             palette().window());
        return;
    }
    // Only the damaged area is filled; the text is laid out over the whole widget, and the painter
    // clips it to that area.
    painter.fillRect(event->rect(), palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholderText_);
}

void ChartWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit chartClicked(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void ChartWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (plotRect_.contains(event->position().toPoint()))
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void ChartWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A turn with no vertical part, such as a horizontal scroll, is ignored so that it propagates
    // to the parent.
    if (delta == 0) {
        event->ignore();
        return;
    }
    emit wheelTurned(delta, event->position().toPoint());
    event->accept();
}

} // namespace hk240
