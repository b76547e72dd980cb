#pragma once

#include "charts/chart_geometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <vector>

class QPaintDevice;
class QPainter;
class QPoint;

namespace hk240 {

class ChartWidget;

// The transform of a printer page (QPrinter, QPdfWriter) in units of 0.1 mm with y growing
// upwards from the top-left corner of the paintable area, as the report's coordinates are given.
QTransform PaperTransform(const QPaintDevice &device);

// Draws an x-y chart with axes, arrows, tick labels and grid, and curves, markers and dashed lines
// in it: on screen into the off-screen image of a ChartWidget, on paper straight on a painter
// whose world transform maps the page's logical units (see PaperTransform).
class ChartRenderer : public ChartGeometry
{
public:
    // scale: 1 on screen, 2 on paper; the pen width and the unit of margins and tick sizes.
    explicit ChartRenderer(int scale = 1);
    ChartRenderer(const ChartRenderer &) = delete;
    ChartRenderer &operator=(const ChartRenderer &) = delete;

    void AttachToWindow(ChartWidget &control, const QString &xLabel, const QString &yLabel, int xTicks,
                        int yTicks);
    // The rectangle is in the painter's logical units; top above bottom when y grows upwards.
    void AttachToDc(QPainter &painter, int left, int top, int right, int bottom, const QString &xLabel,
                    const QString &yLabel, int xTicks, int yTicks);
    // Replaces both label fonts by `face` at tenths of a point, for the attached target.
    void SetPointFonts(const QString &face, int tenthsOfPoint);

    void DrawFrame();
    void DrawCurve(const double *x, const double *y, int count, const QColor &colour);
    void DrawCurveFast(const double *x, const double *y, int count, const QColor &colour);
    void DrawMarker(double x, const QColor &colour);
    void DrawStraightLine(double slope, double intercept, const QColor &colour);
    void Present(ChartWidget &control);

    // Curves are thinned to four points per device column before drawing, which leaves the
    // picture unchanged; switching it off is for comparing the two.
    void SetColumnReduction(bool on) { columnReduction_ = on; }
    // A window whose curve arrays change only when it attaches again may keep the clipped curves
    // of its last redraw: the n-th DrawCurve after DrawFrame reuses the n-th curve of the last
    // redraw while arrays, count, view and target are the same. Attaching forgets them, as does
    // ForgetCurves after a change of the values behind the same arrays.
    void KeepCurves(bool on);
    void ForgetCurves();
    // Where the last frame put its axis texts, in the target's device pixels.
    struct FrameTexts
    {
        QRectF yCaption;
        bool yCaptionVertical = true;
        QRectF xCaption;
        std::vector<QRectF> yLabels;
        std::vector<QRectF> xLabels;
    };
    const FrameTexts &LastFrameTexts() const { return frameTexts_; }

    // The off-screen image, null when drawing straight on a painter.
    const QImage *Image() const;
    QString XLabel() const { return xLabel_; }
    QString YLabel() const { return yLabel_; }

private:
    class Surface;
    enum class HAlign { Left, Centre, Right };
    enum class VAlign { Top, Bottom };

    bool Attached() const;
    // Everything the frame's picture depends on; equal keys give identical frames.
    struct FrameKey
    {
        QSize size;
        int format = 0;
        int dotsPerMeterX = 0;
        int dotsPerMeterY = 0;
        double pixelRatio = 0.0;
        int scale = 0;
        int direction = 0;
        int geometry[8] = {};
        double view[4] = {}; // a NaN never matches, so such a view is always drawn anew
        QString xLabel;
        QString yLabel;
        QString fontFace;
        int fontTenthsOfPoint = 0;
        bool operator==(const FrameKey &) const = default;
    };
    FrameKey CurrentFrameKey(const QImage &image) const;
    void PaintFrame(QPainter &painter);
    QFont LabelFont(QPainter &painter) const;
    // The text's box in device pixels; DrawText draws it there and returns the same box.
    QRectF TextBox(const QPainter &painter, const QFont &font, QPoint at, const QString &text, HAlign h,
                   VAlign v, bool vertical) const;
    QRectF DrawText(QPainter &painter, const QFont &font, QPoint at, const QString &text, HAlign h, VAlign v,
                    bool vertical) const;
    QImage *RasterTarget() const;
    // The clipped runs of one curve, thinned when columnReduction_ is on.
    struct CurveRuns
    {
        bool valid = false;
        const double *x = nullptr;
        const double *y = nullptr;
        int count = 0;
        bool reduce = false;
        FrameKey view;
        std::vector<DevicePoint> points;
        std::vector<size_t> runEnds;
    };
    const CurveRuns &ClippedRuns(const double *x, const double *y, int count);
    void DrawPoints(QPainter &painter, const DevicePoint *points, size_t count);
    // Draws the runs of `points` that end at runEnds[0..runCount) as separate polylines.
    void StrokeRuns(const DevicePoint *points, const size_t *runEnds, size_t runCount, const QColor &colour);

    QPointer<ChartWidget> window_;
    QPainter *dc_ = nullptr;
    QString xLabel_;
    QString yLabel_;
    QString fontFace_;
    int fontTenthsOfPoint_ = 0; // 0: the screen fonts, 12 units high
    bool columnReduction_ = true;
    std::vector<DevicePoint> points_;
    CurveRuns scratch_;
    bool keepCurves_ = false;
    std::vector<CurveRuns> keptCurves_;
    size_t nextCurve_ = 0;
    std::vector<QPoint> polyline_;
    // The last frame drawn into a window's image, copied in while nothing it depends on changes.
    QImage frameCache_;
    FrameKey frameKey_;
    FrameTexts frameTexts_;
};

} // namespace hk240
