#include "charts/chart_geometry.h"

#include "charts/chart_column_scan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hk240 {

namespace {

using detail::CoordinateLimit;

double Limited(double v)
{
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -CoordinateLimit, CoordinateLimit);
}

// Rounding of clipped ends, which may be negative device heights.
int RoundNearest(double v)
{
    return static_cast<int>(std::floor(Limited(v) + 0.5));
}

double LargestOf(const double *v, int count)
{
    double m = 0.0;
    if (v == nullptr)
        return m;
    for (int i = 0; i < count; ++i)
        if (v[i] > m)
            m = v[i];
    return m;
}

// detail::RoundUnits(v / step) as XToPixel and YToPixel compute it, with a multiplication: the
// product is within a few units in the last place of the quotient, so it can only round to
// another whole unit when it lies that close to a rounding edge, and then the division decides.
[[gnu::noinline]] int ExactUnits(double v, double step)
{
    return detail::RoundUnits(v / step);
}

inline int MapUnits(double v, double step, double reciprocal)
{
    const double q = v * reciprocal;
    const double t = q + 0.5;
    if (t > -CoordinateLimit && t < CoordinateLimit) {
        const int units = static_cast<int>(t);
        const double fraction = std::abs(t - units);
        const double margin = (std::abs(q) + 1.0) * 1e-15;
        if (fraction > margin && fraction < 1.0 - margin)
            return units;
    }
    return ExactUnits(v, step);
}

// Continues the open run when the segment starts where it ends, else opens a new one.
void AppendSegment(std::vector<DevicePoint> &points, std::vector<size_t> &runEnds, DevicePoint from,
                   DevicePoint to)
{
    if (points.empty() || !(points.back() == from)) {
        if (!points.empty())
            runEnds.push_back(points.size());
        points.push_back(from);
    }
    points.push_back(to);
}

// Moves each end of the segment (ax, ah)-(bx, bh) that lies outside the height band [bottom, top]
// onto the band's edge along the segment; both ends are judged on the unclipped segment.
void ClipSegmentToBand(double &ax, double &ah, double &bx, double &bh, double bottom, double top)
{
    const double oax = ax, oah = ah, obx = bx, obh = bh;
    auto clipEnd = [&](double &cx, double &ch, double fx, double fh, double ox, double oh) {
        const double level = fh < bottom ? bottom : fh > top ? top : fh;
        if (level != fh) {
            cx = fx + (ox - fx) * (level - fh) / (oh - fh);
            ch = level;
        }
    };
    clipEnd(ax, ah, oax, oah, obx, obh);
    clipEnd(bx, bh, obx, obh, oax, oah);
}

} // namespace

ChartGeometry::ChartGeometry(int scale) : scale_(scale > 0 ? scale : 1)
{
}

void ChartGeometry::SetTarget(int left, int top, int right, int bottom, bool offscreen, int xTicks,
                              int yTicks)
{
    const int s = scale_;
    direction_ = bottom < top ? 1 : -1;
    left_ = left;
    top_ = top;
    bottom_ = bottom;
    height_ = (top - bottom) * direction_;
    width_ = right - left;
    if (offscreen) {
        x0_ = 18 * s;
        y0_ = height_ - 18 * s;
    } else {
        x0_ = left + 18 * s;
        y0_ = bottom + direction_ * 18 * s;
    }
    plotWidth_ = width_ - 27 * s;
    plotHeight_ = height_ - 27 * s;
    xTicks_ = xTicks;
    yTicks_ = yTicks;
    px_ = xTicks > 0 ? plotWidth_ / xTicks : 0;
    py_ = static_cast<int>(plotHeight_ / (yTicks + 0.2));
}

void ChartGeometry::AutoScaleX(const double *x, int count)
{
    xStep = AutoScaleStep(LargestOf(x, count), xStep);
    xMin = 0.0;
}

void ChartGeometry::AutoScaleY(const double *y, int count)
{
    yStep = AutoScaleStep(LargestOf(y, count), yStep);
    yMin = 0.0;
}

void ChartGeometry::AutoScale(const double *x, const double *y, int count)
{
    AutoScaleX(x, count);
    AutoScaleY(y, count);
}

double ChartGeometry::PixelToX(int p) const
{
    if (px_ == 0)
        return xMin;
    return (p - 5 * scale_ - x0_) * xStep / px_ + xMin;
}

size_t ChartGeometry::MapCurve(const double *x, const double *y, int count, bool reduce, DevicePoint *out,
                               int yFactor, int firstColumn, int lastColumn) const
{
    const double xReciprocal = 1.0 / xStep;
    const double yReciprocal = 1.0 / yStep;
    const int xBase = x0_ + 5 * scale_;
    const auto mapX = [&](int i) { return xBase + MapUnits((x[i] - xMin) * px_, xStep, xReciprocal); };
    const auto mapY = [&](int i) {
        return (y0_ + direction_ * (MapUnits((y[i] - yMin) * py_, yStep, yReciprocal) + 5 * scale_)) *
               yFactor;
    };
    if (!reduce) {
        for (int i = 0; i < count; ++i)
            out[i] = DevicePoint{mapX(i), mapY(i)};
        return static_cast<size_t>(count);
    }
    // Heights map monotonically, so the lowest and highest values give the extreme points and
    // only those need their y mapped. Columns map monotonically too: once both ends of a stretch of
    // x map to the column, every x between does, and a comparison replaces the mapping.
    const bool ranged = px_ > 0 && xStep > 0.0 && std::isfinite(xStep) && std::isfinite(xMin);
    const double unitWidth = ranged ? xStep / px_ : 0.0;
    double lo = 1.0;
    double hi = 0.0;
    const auto columnRange = [&](int column) {
        lo = 1.0;
        hi = 0.0;
        if (!ranged)
            return;
        const double units = column - xBase;
        double from = xMin + (units - 0.5) * unitWidth;
        double to = xMin + (units + 0.5) * unitWidth;
        const double margin = (std::abs(from) + std::abs(to)) * 1e-12;
        from += margin;
        to -= margin;
        const auto mapValue = [&](double v) {
            return xBase + MapUnits((v - xMin) * px_, xStep, xReciprocal);
        };
        if (from <= to && mapValue(from) == column && mapValue(to) == column) {
            lo = from;
            hi = to;
        }
    };
    // A stretch of points left of the visible columns comes down to its last point, one right of
    // them to its first: the clipping drops every segment that ends left of them or starts right
    // of them. The edges lie a column further out and are checked, so a comparison decides.
    double leftEdge = -std::numeric_limits<double>::infinity();
    double rightEdge = std::numeric_limits<double>::infinity();
    if (ranged) {
        const auto mapValue = [&](double v) {
            return xBase + MapUnits((v - xMin) * px_, xStep, xReciprocal);
        };
        const double left = xMin + (firstColumn - 2 - xBase) * unitWidth;
        if (mapValue(left) < firstColumn)
            leftEdge = left;
        const double right = xMin + (lastColumn + 2 - xBase) * unitWidth;
        if (mapValue(right) > lastColumn)
            rightEdge = right;
    }
    size_t n = 0;
    int i = 0;
    int column = count > 0 ? mapX(0) : 0;
    while (i < count) {
        if (column < firstColumn) {
            int j = i + 1;
            while (j < count && x[j] <= leftEdge)
                ++j;
            out[n++] = DevicePoint{j - 1 == i ? column : mapX(j - 1), mapY(j - 1)};
            i = j;
            column = i < count ? mapX(i) : 0;
            continue;
        }
        if (column > lastColumn) {
            out[n++] = DevicePoint{column, mapY(i)};
            int j = i + 1;
            while (j < count && x[j] >= rightEdge)
                ++j;
            i = j;
            column = i < count ? mapX(i) : 0;
            continue;
        }
        columnRange(column);
        int low = i;
        int high = i;
        double yLow = y[i];
        double yHigh = y[i];
        int j = i + 1;
        int next = column;
        if (lo <= hi) {
            detail::ColumnExtremes e{yLow, yHigh, low, high};
            j = detail::ScanColumn(x, y, j, count, lo, hi, e);
            yLow = e.low;
            yHigh = e.high;
            low = static_cast<int>(e.lowIndex);
            high = static_cast<int>(e.highIndex);
        }
        for (; j < count; ++j) {
            const double xj = x[j];
            if (!(xj >= lo && xj <= hi)) {
                next = mapX(j);
                if (next != column)
                    break;
            }
            const double yj = y[j];
            if (yj < yLow) {
                yLow = yj;
                low = j;
            }
            if (yj > yHigh) {
                yHigh = yj;
                high = j;
            }
        }
        const int keep[4] = {i, std::min(low, high), std::max(low, high), j - 1};
        int previous = -1;
        for (const int k : keep) {
            if (k != previous)
                out[n++] = DevicePoint{column, mapY(k)};
            previous = k;
        }
        i = j;
        column = next;
    }
    return n;
}

bool ChartGeometry::IsInPlot(int px, int py) const
{
    const int far = y0_ + direction_ * plotHeight_;
    return px >= x0_ && px <= x0_ + plotWidth_ && py >= std::min(y0_, far) && py <= std::max(y0_, far);
}

void ChartGeometry::ClipCurve(const double *x, const double *y, int count, std::vector<DevicePoint> &points,
                              std::vector<size_t> &runEnds, bool reduce) const
{
    points.clear();
    runEnds.clear();
    if (x == nullptr || y == nullptr || count < 2)
        return;
    const int d = direction_;
    const double left = x0_;
    const double right = x0_ + plotWidth_;
    const double bottom = static_cast<double>(y0_) * d;
    const double top = bottom + plotHeight_;

    // Heights are measured upwards (device y times d), so "below" means the same on every target.
    if (mapped_.size() < static_cast<size_t>(count))
        mapped_.resize(static_cast<size_t>(count));
    const size_t n = MapCurve(x, y, count, reduce, mapped_.data(), d, x0_, x0_ + plotWidth_);
    int xa = mapped_[0].x;
    int ha = mapped_[0].y;
    for (size_t i = 1; i < n; ++i) {
        const int xb = mapped_[i].x;
        const int hb = mapped_[i].y;
        const int pxa = xa;
        const int pha = ha;
        xa = xb;
        ha = hb;
        if (pxa > right || xb < left || (pxa == xb && pha == hb))
            continue;
        if (pxa >= left && xb <= right && pha >= bottom && pha <= top && hb >= bottom && hb <= top) {
            // wholly inside, the common case: no clipping arithmetic
            AppendSegment(points, runEnds, DevicePoint{pxa, pha * d}, DevicePoint{xb, hb * d});
            continue;
        }
        double sx = pxa;
        double sh = pha;
        double ex = xb;
        double eh = hb;
        if (pxa < left) {
            sh = pha + (hb - pha) * (left - pxa) / static_cast<double>(xb - pxa);
            sx = left;
        }
        if (xb > right) {
            eh = pha + (hb - pha) * (right - pxa) / static_cast<double>(xb - pxa);
            ex = right;
        }
        if ((sh < bottom && eh < bottom) || (sh > top && eh > top))
            continue;
        ClipSegmentToBand(sx, sh, ex, eh, bottom, top);
        const DevicePoint from{RoundNearest(sx), RoundNearest(sh) * d};
        const DevicePoint to{RoundNearest(ex), RoundNearest(eh) * d};
        if (!(from == to))
            AppendSegment(points, runEnds, from, to);
    }
    if (!points.empty())
        runEnds.push_back(points.size());
}

size_t ChartGeometry::ClampCurve(const double *x, const double *y, int count,
                                 std::vector<DevicePoint> &buffer, bool reduce) const
{
    if (x == nullptr || y == nullptr || count <= 0)
        return 0;
    if (buffer.size() < static_cast<size_t>(count))
        buffer.resize(static_cast<size_t>(count));
    const int far = y0_ + direction_ * plotHeight_;
    const int low = std::min(y0_, far);
    const int high = std::max(y0_, far);
    const int right = x0_ + plotWidth_;
    const size_t mapped = MapCurve(x, y, count, reduce, buffer.data(), 1, x0_, right);
    size_t n = 0;
    for (size_t i = 0; i < mapped; ++i) {
        const DevicePoint p = buffer[i];
        if (p.x < x0_ || p.x > right)
            continue;
        buffer[n++] = DevicePoint{p.x, std::clamp(p.y, low, high)};
    }
    return n;
}

bool ChartGeometry::ClipStraightLine(double slope, double intercept, DevicePoint &from, DevicePoint &to) const
{
    const int d = direction_;
    const double bottom = static_cast<double>(y0_) * d;
    const double top = bottom + plotHeight_;
    const double x1 = xMin;
    const double x2 = xMin + 11.0 * xStep;
    double ax = XToPixel(x1);
    double ah = YToPixel(slope * x1 + intercept) * d;
    double bx = XToPixel(x2);
    double bh = YToPixel(slope * x2 + intercept) * d;
    if ((ah < bottom && bh < bottom) || (ah > top && bh > top))
        return false;
    ClipSegmentToBand(ax, ah, bx, bh, bottom, top);
    from = DevicePoint{RoundNearest(ax), RoundNearest(ah) * d};
    to = DevicePoint{RoundNearest(bx), RoundNearest(bh) * d};
    return true;
}

bool ChartGeometry::MarkerPixel(double x, int &p) const
{
    p = XToPixel(x);
    return p >= x0_ && p <= x0_ + plotWidth_;
}

} // namespace hk240
