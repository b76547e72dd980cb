#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hk240 {

// A point of the drawing target in whole device (or logical) units.
struct DevicePoint
{
    int x = 0;
    int y = 0;
    bool operator==(const DevicePoint &) const = default;
};

// Value per division so that ten divisions cover `largest` with a step of the 1-2-5 series;
// `previous` when `largest` is not positive.
double AutoScaleStep(double largest, double previous);
// Decimals of the tick labels for a step: truncate(0.999999 - log10(step)), at least 0.
int TickDecimals(double step);
// A tick label: the value with TickDecimals(step) decimals and a decimal comma.
std::string TickLabel(double value, double step);

// Keeps of every run of consecutive points sharing one x only the first, the lowest, the highest
// and the last (in their order). A one-unit polyline through the result covers exactly the pixels
// of the one through all points, since inside a column it is a vertical stroke from the lowest to
// the highest point. Works in place and returns the new count.
size_t ReduceToColumns(DevicePoint *points, size_t count);

// Draws a one-pixel polyline into 32-bit pixels (stride in pixels) with both ends of every segment
// included, so that strokes inside one column always cover everything from their lowest to their
// highest point and ReduceToColumns cannot change the picture. Pixels outside the buffer are skipped.
void RasterizePolyline(std::uint32_t *pixels, int width, int height, std::ptrdiff_t stride,
                       const DevicePoint *points, size_t count, std::uint32_t colour);

namespace detail {
// Far enough outside any target that clipping still works, small enough for int arithmetic.
inline constexpr double CoordinateLimit = 268435456.0;
// The mapping's rounding: truncate (v + 0.5), limited to the range above (NaN gives 0).
inline int RoundUnits(double v)
{
    v += 0.5;
    if (v >= -CoordinateLimit && v <= CoordinateLimit)
        return static_cast<int>(v);
    return v > CoordinateLimit ? static_cast<int>(CoordinateLimit)
           : v < 0             ? -static_cast<int>(CoordinateLimit)
                               : 0;
}
} // namespace detail

// Geometry, view state and coordinate mapping of an x-y chart, without any drawing. The renderer
// paints what this computes; the chart windows read the plot rectangle from it for clicks.
class ChartGeometry
{
public:
    explicit ChartGeometry(int scale = 1);

    // Target rectangle in the target's coordinates. `offscreen`: the target is a bitmap whose
    // origin is the rectangle's corner (a window); otherwise a context drawn on directly.
    void SetTarget(int left, int top, int right, int bottom, bool offscreen, int xTicks, int yTicks);

    // The two halves of automatic scaling: step from the largest value, minimum 0.
    void AutoScaleX(const double *x, int count);
    void AutoScaleY(const double *y, int count);
    void AutoScale(const double *x, const double *y, int count);

    int XToPixel(double x) const { return x0_ + 5 * scale_ + detail::RoundUnits((x - xMin) * px_ / xStep); }
    int YToPixel(double y) const
    {
        return y0_ + direction_ * (detail::RoundUnits((y - yMin) * py_ / yStep) + 5 * scale_);
    }
    double PixelToX(int p) const;
    // Inside the plot rectangle spanned by the two axes (borders included).
    bool IsInPlot(int px, int py) const;

    // The visible pieces of a curve, segment by segment clipped to the plot, joined into runs of
    // connected points: run k is points[runEnds[k-1] .. runEnds[k]). Outputs are cleared first.
    // `reduce`: only the first, lowest, highest and last point of each run of points sharing a
    // device column are taken (see ReduceToColumns), which leaves a one-unit line's pixels as
    // they are, since the mapping and the clipping keep the order of heights.
    void ClipCurve(const double *x, const double *y, int count, std::vector<DevicePoint> &points,
                   std::vector<size_t> &runEnds, bool reduce = false) const;
    // The points of a curve inside the x range with y clamped to the plot, for the live chart.
    // Returns the number of points written to `buffer` (grown when too small).
    size_t ClampCurve(const double *x, const double *y, int count, std::vector<DevicePoint> &buffer,
                      bool reduce = false) const;
    // The line y = slope * x + intercept over eleven divisions, clipped to the plot's height.
    bool ClipStraightLine(double slope, double intercept, DevicePoint &from, DevicePoint &to) const;
    // Device x of a marker, false when it falls outside the plot.
    bool MarkerPixel(double x, int &p) const;

    int Scale() const { return scale_; }
    int Direction() const { return direction_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Bottom() const { return bottom_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int X0() const { return x0_; }
    int Y0() const { return y0_; }
    int PlotWidth() const { return plotWidth_; }
    int PlotHeight() const { return plotHeight_; }
    int XTicks() const { return xTicks_; }
    int YTicks() const { return yTicks_; }
    int PixelsPerXDivision() const { return px_; }
    int PixelsPerYDivision() const { return py_; }

    // View state: data values at the first ticks and per division. Windows write them directly.
    double xMin = 0.0;
    double yMin = 0.0;
    double xStep = 1.0;
    double yStep = 1.0;

private:
    // XToPixel and YToPixel (times yFactor) of many points at once, without a division per
    // point; with `reduce` only of the points ClipCurve describes, and outside the columns
    // [firstColumn, lastColumn] only the last point before them and the first after them.
    // Returns the number written.
    size_t MapCurve(const double *x, const double *y, int count, bool reduce, DevicePoint *out, int yFactor,
                    int firstColumn, int lastColumn) const;

    mutable std::vector<DevicePoint> mapped_;
    int scale_;
    int direction_ = -1;
    int left_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    int width_ = 0;
    int height_ = 0;
    int x0_ = 0;
    int y0_ = 0;
    int plotWidth_ = 0;
    int plotHeight_ = 0;
    int xTicks_ = 11;
    int yTicks_ = 11;
    int px_ = 0;
    int py_ = 0;
};

} // namespace hk240
