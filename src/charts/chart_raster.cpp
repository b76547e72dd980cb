/*
 * Turns device-space polylines into pixels. ReduceToColumns first thins each run of consecutive
 * points that share one x column. It keeps the run's first, lowest, highest and last points in
 * path order, so the column's vertical extent and its links to the neighbouring columns survive.
 * RasterizePolyline then joins consecutive points with an integer line walk and drops any pixel
 * outside the image.
 */
#include "charts/chart_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace hk240 {

size_t ReduceToColumns(DevicePoint *points, size_t count)
{
    size_t out = 0;
    size_t i = 0;
    while (i < count) {
        size_t end = i + 1;
        while (end < count && points[end].x == points[i].x)
            ++end;
        // A run of up to four points is copied unchanged; for example, a run of ten points at x=5
        // shrinks to at most four.
        if (end - i <= 4) {
            for (size_t k = i; k < end; ++k)
                points[out++] = points[k];
        } else {
            size_t low = i;
            size_t high = i;
            for (size_t k = i + 1; k < end; ++k) {
                if (points[k].y < points[low].y)
                    low = k;
                if (points[k].y > points[high].y)
                    high = k;
            }
            // Ordering low and high by index, not by value, makes the path visit the extreme
            // points in the order they occurred.
            const DevicePoint keep[4] = {points[i], points[std::min(low, high)], points[std::max(low, high)],
                                         points[end - 1]};
            // out never passes i, so these writes do not clobber unread points
            points[out++] = keep[0];
            // Skips a kept point equal to the one just written, for example when the first point
            // is also the lowest, so no point is repeated.
            for (int k = 1; k < 4; ++k)
                if (!(points[out - 1] == keep[k]))
                    points[out++] = keep[k];
        }
        i = end;
    }
    return out;
}

void RasterizePolyline(std::uint32_t *pixels, int width, int height, std::ptrdiff_t stride,
                       const DevicePoint *points, size_t count, std::uint32_t colour)
{
    auto plot = [&](int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            pixels[y * stride + x] = colour;
    };
    // Without this a lone point would draw nothing, since the segment loop starts at the second
    // point.
    if (count == 1)
        plot(points[0].x, points[0].y);
    for (size_t i = 1; i < count; ++i) {
        int x = points[i - 1].x;
        int y = points[i - 1].y;
        const int x1 = points[i].x;
        const int y1 = points[i].y;
        const int dx = std::abs(x1 - x);
        const int dy = -std::abs(y1 - y);
        const int sx = x < x1 ? 1 : -1;
        const int sy = y < y1 ? 1 : -1;
        // Bresenham error term with dy negative. When e2 >= dy the walk steps in x, and when e2 <=
        // dx it steps in y; both happen on a diagonal step.
        int error = dx + dy;
        for (;;) {
            plot(x, y);
            if (x == x1 && y == y1)
                break;
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
    }
}

} // namespace hk240
