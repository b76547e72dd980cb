#include "charts/chart_geometry.h"

#include "charts/chart_column_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace hk240 {
namespace {

// The chart control of the chart windows: 1100 x 800 pixels, y down.
ChartGeometry ScreenChart()
{
    ChartGeometry g(1);
    g.SetTarget(0, 0, 1100, 800, true, 11, 11);
    return g;
}

// A report chart box at scale 2 on a y-up page in 0.1 mm: x 0-1700, depth 465-1565.
ChartGeometry PaperChart()
{
    ChartGeometry g(2);
    g.SetTarget(0, -465, 1700, -1565, false, 11, 11);
    return g;
}

TEST(ChartGeometry, TargetGeometry)
{
    struct Case
    {
        ChartGeometry g;
        int d, width, height, x0, y0, w, h, px, py;
    } cases[] = {
        {ScreenChart(), -1, 1100, 800, 18, 782, 1073, 773, 97, 69},
        {PaperChart(), 1, 1700, 1100, 36, -1529, 1646, 1046, 149, 93},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.g.Direction(), c.d);
        EXPECT_EQ(c.g.Width(), c.width);
        EXPECT_EQ(c.g.Height(), c.height);
        EXPECT_EQ(c.g.X0(), c.x0);
        EXPECT_EQ(c.g.Y0(), c.y0);
        EXPECT_EQ(c.g.PlotWidth(), c.w);
        EXPECT_EQ(c.g.PlotHeight(), c.h);
        EXPECT_EQ(c.g.PixelsPerXDivision(), c.px);
        EXPECT_EQ(c.g.PixelsPerYDivision(), c.py);
    }
}

TEST(ChartGeometry, CoordinateMapping)
{
    ChartGeometry screen = ScreenChart();
    screen.xMin = 2.0;
    screen.xStep = 0.5;
    screen.yMin = 100.0;
    screen.yStep = 50.0;
    ChartGeometry paper = PaperChart();
    paper.xStep = 2.0;
    paper.yStep = 10.0;
    struct Case
    {
        const ChartGeometry *g;
        double value;
        int pixel;
    } xCases[] =
        {
            // screen: x0 + 5 + round((x - 2) * 97 / 0.5)
            {&screen, 2.0, 23},
            {&screen, 2.5, 120},
            {&screen, 7.0, 993},
            {&screen, 1.9, 5}, // truncated (v + 0.5): -18.9 gives -18
                               // paper: x0 + 10 + round(x * 149 / 2)
            {&paper, 0.0, 46},
            {&paper, 1.0, 121},
            {&paper, 10.0, 791},
            {&paper, 100.0, 7496},
        },
      yCases[] = {
          // screen, y down: y0 - (round((y - 100) * 69 / 50) + 5)
          {&screen, 100.0, 777},
          {&screen, 150.0, 708},
          {&screen, 600.0, 87},
          {&screen, 50.0, 845},
          // paper, y up: y0 + round(y * 93 / 10) + 10
          {&paper, 0.0, -1519},
          {&paper, 1.0, -1510},
          {&paper, 10.0, -1426},
          {&paper, 100.0, -589},
      };
    for (const Case &c : xCases)
        EXPECT_EQ(c.g->XToPixel(c.value), c.pixel) << c.value;
    for (const Case &c : yCases)
        EXPECT_EQ(c.g->YToPixel(c.value), c.pixel) << c.value;
    // PixelToX is the inverse on the tick grid and linear between.
    EXPECT_DOUBLE_EQ(screen.PixelToX(23), 2.0);
    EXPECT_DOUBLE_EQ(screen.PixelToX(120), 2.5);
    EXPECT_DOUBLE_EQ(screen.PixelToX(18), 2.0 - 5 * 0.5 / 97);
    EXPECT_DOUBLE_EQ(paper.PixelToX(46 + 149 * 3), 6.0);
    for (int p : {23, 57, 500, 1091})
        EXPECT_EQ(screen.XToPixel(screen.PixelToX(p)), p);
}

TEST(ChartGeometry, AutoScaleStepFollowsOneTwoFive)
{
    struct Case
    {
        double largest, step;
    } cases[] = {
        {73, 10},    {0.3, 0.05}, {200, 20},     {1, 0.1},      {1.0001, 0.2},
        {2, 0.2},    {5, 0.5},    {5.01, 1},     {10, 1},       {999, 100},
        {1000, 100}, {0.2, 0.02}, {0.05, 0.005}, {12000, 2000}, {0.0009, 0.0001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.largest);
        EXPECT_DOUBLE_EQ(AutoScaleStep(c.largest, 7.0), c.step);
    }
    for (double none : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(AutoScaleStep(none, 7.0), 7.0);
}

TEST(ChartGeometry, AutoScaleOnArraysSetsMinimaAndKeepsStepWithoutPositiveValues)
{
    const std::vector<double> x{0.0, 12.0, 73.0, 40.0};
    const std::vector<double> y{0.0, 0.1, 0.3, -5.0};
    const std::vector<double> zeros(5, 0.0);
    ChartGeometry g = ScreenChart();
    g.xMin = g.yMin = 3.0;
    g.AutoScale(x.data(), y.data(), 4);
    EXPECT_DOUBLE_EQ(g.xStep, 10.0);
    EXPECT_DOUBLE_EQ(g.yStep, 0.05);
    EXPECT_EQ(g.xMin, 0.0);
    EXPECT_EQ(g.yMin, 0.0);

    g.xMin = g.yMin = 3.0;
    g.AutoScale(zeros.data(), zeros.data(), 5);
    EXPECT_DOUBLE_EQ(g.xStep, 10.0);
    EXPECT_DOUBLE_EQ(g.yStep, 0.05);
    EXPECT_EQ(g.xMin, 0.0);
    EXPECT_EQ(g.yMin, 0.0);

    g.xMin = 3.0;
    g.AutoScaleX(x.data(), 0);
    EXPECT_DOUBLE_EQ(g.xStep, 10.0);
    EXPECT_EQ(g.xMin, 0.0);
    // Only the first `count` values count.
    g.AutoScaleY(y.data(), 2);
    EXPECT_DOUBLE_EQ(g.yStep, 0.01);
}

TEST(ChartGeometry, TickLabels)
{
    struct Case
    {
        double value, step;
        const char *text;
    } cases[] = {
        {0.0, 0.05, "0,00"}, {0.05, 0.05, "0,05"}, {0.1, 0.05, "0,10"},     {0.5, 0.05, "0,50"},
        {0.0, 10.0, "0"},    {30.0, 10.0, "30"},   {100.0, 10.0, "100"},    {1.5, 0.5, "1,5"},
        {0.2, 0.1, "0,2"},   {4.0, 1.0, "4"},      {0.003, 0.001, "0,003"}, {2500, 500, "2500"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TickLabel(c.value, c.step), c.text) << c.value << " / " << c.step;
    EXPECT_EQ(TickDecimals(0.05), 2);
    EXPECT_EQ(TickDecimals(0.2), 1);
    EXPECT_EQ(TickDecimals(1.0), 0);
    EXPECT_EQ(TickDecimals(10.0), 0);
    EXPECT_EQ(TickDecimals(0.0), 0);
}

// A curve going up through the top of the plot and coming back down: two pieces, both ending
// exactly on the top edge; the segment wholly above is not drawn.
TEST(ChartGeometry, CurveClippedAtTopEndsOnTheEdge)
{
    for (ChartGeometry g : {ScreenChart(), PaperChart()}) {
        g.xStep = 1.0;
        g.yStep = 1.0; // the plot shows about 11 divisions
        const std::vector<double> x{0.0, 2.0, 4.0, 6.0, 8.0};
        const std::vector<double> y{1.0, 9.0, 20.0, 22.0, 2.0};
        std::vector<DevicePoint> points;
        std::vector<size_t> runs;
        g.ClipCurve(x.data(), y.data(), 5, points, runs);
        const int top = g.Y0() + g.Direction() * g.PlotHeight();
        ASSERT_EQ(runs, (std::vector<size_t>{3, 5}));
        EXPECT_EQ(points[0], (DevicePoint{g.XToPixel(0.0), g.YToPixel(1.0)}));
        EXPECT_EQ(points[1], (DevicePoint{g.XToPixel(2.0), g.YToPixel(9.0)}));
        EXPECT_EQ(points[2].y, top);
        EXPECT_GT(points[2].x, g.XToPixel(2.0));
        EXPECT_LT(points[2].x, g.XToPixel(4.0));
        EXPECT_EQ(points[3].y, top);
        EXPECT_GT(points[3].x, g.XToPixel(6.0));
        EXPECT_LT(points[3].x, g.XToPixel(8.0));
        EXPECT_EQ(points[4], (DevicePoint{g.XToPixel(8.0), g.YToPixel(2.0)}));
        // The crossing lies on the segment: 9 -> 20 crosses the edge value at the same fraction.
        const double edgeValue = (g.PlotHeight() - 5.0 * g.Scale()) * g.yStep / g.PixelsPerYDivision();
        const double fraction = (edgeValue - 9.0) / 11.0;
        EXPECT_NEAR(points[2].x, g.XToPixel(2.0) + fraction * (g.XToPixel(4.0) - g.XToPixel(2.0)), 1.0);
    }
}

TEST(ChartGeometry, CurveClippingAtTheSidesAndBottom)
{
    ChartGeometry g = ScreenChart();
    g.xMin = 10.0; // points at x < 10 - 5/97 lie left of the y axis
    std::vector<DevicePoint> points;
    std::vector<size_t> runs;
    struct Case
    {
        const char *name;
        std::vector<double> x, y;
        std::vector<DevicePoint> expected;
    } cases[] = {
        {"all left of xMin", {0, 2, 4, 9}, {1, 5, 2, 3}, {}},
        {"one point", {12}, {3}, {}},
        {"same device point", {12, 12.001}, {3, 3.001}, {}},
        // from x = 9 (y axis at 10 - 5/97) to 11: start clipped to x0, height interpolated
        {"enters from the left", {9, 11}, {2, 4}, {{18, 782 - 5 - 69 * 2 - 65}, {120, 782 - 5 - 69 * 4}}},
        // from 20 to 22, the x axis end x0 + W = 1091 lies at x = 10 + (1091 - 23) / 97
        {"leaves at the right", {20, 22}, {0, 0}, {{993, 777}, {1091, 777}}},
        {"wholly right", {22, 23}, {0, 1}, {}},
        {"wholly below", {12, 14}, {-1, -2}, {}},
        // from (12, -1) at 845 to (14, 1) at 708: crosses the axis level 782 at 217 + 194 * 63 / 137
        {"rises from below", {12, 14}, {-1, 1}, {{306, 782}, {411, 708}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g.ClipCurve(c.x.data(), c.y.data(), static_cast<int>(c.x.size()), points, runs);
        if (c.expected.empty()) {
            EXPECT_TRUE(points.empty());
            EXPECT_TRUE(runs.empty());
            continue;
        }
        ASSERT_EQ(points.size(), c.expected.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1) << i;
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1) << i;
        }
        EXPECT_EQ(points.front().x >= g.X0(), true);
        EXPECT_EQ(points.back().x <= g.X0() + g.PlotWidth(), true);
    }
}

// Thinning a curve to its column extremes, and to one point on each side of the visible columns,
// leaves its pixels as they are: zigzags that leave the plot on either side and come back, with x
// jittering backwards, in views cut from the middle of the curve; and stretches outside the plot
// whose last point before it (first after it) alone decides where the curve enters (leaves).
TEST(ChartGeometry, ThinnedCurveCoversTheSamePixels)
{
    struct View
    {
        double xMin, xStep, yMin, yStep;
    };
    struct Curve
    {
        const char *name;
        std::vector<double> x, y;
        std::vector<View> views;
    };
    Curve zigzag{"zigzag",
                 {},
                 {},
                 {{0.0, 4.0, 0.0, 10.0},
                  {10.0, 1.0, 0.0, 10.0},
                  {20.0, 0.05, 40.0, 2.0},
                  {-1.0, 0.1, -20.0, 5.0},
                  {38.0, 0.5, 0.0, 20.0}}};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> height(-50.0, 150.0);
    std::normal_distribution<double> jitter(0.0, 0.02);
    for (int i = 0; i < 40000; ++i) {
        zigzag.x.push_back(i * 0.001 + jitter(random));
        zigzag.y.push_back(i % 7 == 0 ? height(random)
                                      : 50.0 + 40.0 * std::sin(i * 0.01) + jitter(random) * 100.0);
    }
    // The plot spans x from -0.05 to 11.01 in this view.
    const Curve curves[] = {
        zigzag,
        {"enters high from the left",
         {-5.0, -4.0, -3.0, -0.1, 0.5},
         {0.0, 0.0, 0.0, 9.0, 0.0},
         {{0, 1, 0, 1}}},
        {"leaves low to the right",
         {10.5, 11.1, 12.0, 13.0, 14.0},
         {5.0, 0.0, 9.0, 9.0, 9.0},
         {{0, 1, 0, 1}}},
    };
    ChartGeometry g = ScreenChart();
    for (const Curve &c : curves) {
        const auto pixels = [&](bool reduce) {
            std::vector<DevicePoint> points;
            std::vector<size_t> runs;
            g.ClipCurve(c.x.data(), c.y.data(), static_cast<int>(c.x.size()), points, runs, reduce);
            std::vector<std::uint32_t> image(static_cast<size_t>(g.Width() * g.Height()), 0);
            size_t begin = 0;
            for (size_t end : runs) {
                RasterizePolyline(image.data(), g.Width(), g.Height(), g.Width(), points.data() + begin,
                                  end - begin, 1);
                begin = end;
            }
            return image;
        };
        for (const View &v : c.views) {
            SCOPED_TRACE(testing::Message() << c.name << ", view from " << v.xMin);
            g.xMin = v.xMin;
            g.xStep = v.xStep;
            g.yMin = v.yMin;
            g.yStep = v.yStep;
            const std::vector<std::uint32_t> all = pixels(false);
            EXPECT_EQ(pixels(true), all);
            EXPECT_NE(std::count(all.begin(), all.end(), 1u), 0);
        }
    }
}

TEST(ChartGeometry, FastCurveDropsOutsideXAndClampsY)
{
    ChartGeometry g = ScreenChart();
    const std::vector<double> x{-1.0, 0.0, 1.0, 2.0, 3.0, 50.0};
    const std::vector<double> y{5.0, -3.0, 4.0, 100.0, 2.0, 1.0};
    std::vector<DevicePoint> buffer(2);
    const size_t n = g.ClampCurve(x.data(), y.data(), 6, buffer);
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(buffer[0], (DevicePoint{23, 782})); // below the axis: on the axis level
    EXPECT_EQ(buffer[1], (DevicePoint{120, g.YToPixel(4.0)}));
    EXPECT_EQ(buffer[2], (DevicePoint{217, 9})); // above the plot: on the top
    EXPECT_EQ(buffer[3], (DevicePoint{314, g.YToPixel(2.0)}));
}

// Curves are mapped in bulk; every point must land where XToPixel and YToPixel put it, also on
// the rounding edges.
TEST(ChartGeometry, BulkMappingMatchesTheMappingFunctions)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (ChartGeometry g : {ScreenChart(), PaperChart()}) {
        for (double step : {0.3, 0.7, 2.5, 1e-3, 37.0}) {
            g.xStep = step;
            g.yStep = step * 3.1;
            g.xMin = step * 0.37;
            g.yMin = -step;
            std::vector<double> x, y;
            for (int i = 0; i < 4000; ++i) {
                const double k = std::floor(unit(random) * 1200.0);
                // half-unit edges exactly, and random positions
                x.push_back(i % 2 ? g.xMin + (k + 0.5) * step / g.PixelsPerXDivision()
                                  : g.xMin + unit(random) * 11.0 * step);
                y.push_back(i % 3 ? g.yMin + (k - 20.5) * g.yStep / g.PixelsPerYDivision()
                                  : g.yMin + (unit(random) * 12.0 - 1.0) * g.yStep);
            }
            // the x range covers the whole plot, so the fast curve keeps exactly the points inside it
            std::vector<DevicePoint> buffer;
            const size_t n = g.ClampCurve(x.data(), y.data(), static_cast<int>(x.size()), buffer);
            const int far = g.Y0() + g.Direction() * g.PlotHeight();
            size_t k = 0;
            for (size_t i = 0; i < x.size(); ++i) {
                const int px = g.XToPixel(x[i]);
                if (px < g.X0() || px > g.X0() + g.PlotWidth())
                    continue;
                ASSERT_LT(k, n);
                ASSERT_EQ(buffer[k].x, px) << step << " " << i;
                ASSERT_EQ(buffer[k].y,
                          std::clamp(g.YToPixel(y[i]), std::min(g.Y0(), far), std::max(g.Y0(), far)))
                    << step << " " << i;
                ++k;
            }
            EXPECT_EQ(k, n);
            EXPECT_GT(n, 1000u);
        }
    }
}

TEST(ChartGeometry, StraightLineAndMarker)
{
    ChartGeometry g = PaperChart();
    DevicePoint from;
    DevicePoint to;
    // y = 2x from 0 to 11 divisions: leaves at the top (y up), so the end is clipped there
    ASSERT_TRUE(g.ClipStraightLine(2.0, 0.0, from, to));
    EXPECT_EQ(from, (DevicePoint{g.XToPixel(0.0), g.YToPixel(0.0)}));
    EXPECT_EQ(to.y, g.Y0() + g.PlotHeight());
    EXPECT_NEAR(to.x, g.XToPixel((g.PlotHeight() - 10.0) / 93.0 / 2.0), 1);
    // a horizontal line inside the plot spans exactly eleven divisions
    ASSERT_TRUE(g.ClipStraightLine(0.0, 3.0, from, to));
    EXPECT_EQ(to, (DevicePoint{g.XToPixel(11.0), g.YToPixel(3.0)}));
    EXPECT_FALSE(g.ClipStraightLine(0.0, -1.0, from, to));
    EXPECT_FALSE(g.ClipStraightLine(0.0, 40.0, from, to));
    EXPECT_FALSE(g.ClipStraightLine(1.0, 20.0, from, to));
    // falling through the bottom: the far end is clipped to the axis level
    ASSERT_TRUE(g.ClipStraightLine(-1.0, 5.0, from, to));
    EXPECT_EQ(to.y, g.Y0());

    int p = 0;
    EXPECT_TRUE(g.MarkerPixel(0.0, p));
    EXPECT_EQ(p, 46);
    EXPECT_TRUE(g.MarkerPixel(-11.0 / 149.0, p)); // on the y axis itself
    EXPECT_EQ(p, g.X0());
    EXPECT_FALSE(g.MarkerPixel(-1.0, p));
    EXPECT_FALSE(g.MarkerPixel(12.0, p));
}

TEST(ChartGeometry, PlotRectangleHitTest)
{
    const ChartGeometry g = ScreenChart();
    struct Case
    {
        int x, y;
        bool inside;
    } cases[] = {{18, 782, true}, {1091, 9, true},   {17, 500, false}, {1092, 500, false},
                 {500, 8, false}, {500, 783, false}, {500, 400, true}};
    for (const Case &c : cases)
        EXPECT_EQ(g.IsInPlot(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(ChartGeometry, ColumnReductionKeepsFirstExtremesAndLast)
{
    struct Case
    {
        std::vector<DevicePoint> in, out;
    } cases[] = {
        {{{1, 5}, {1, 9}, {1, 2}, {1, 7}}, {{1, 5}, {1, 9}, {1, 2}, {1, 7}}},
        {{{0, 0}, {1, 5}, {1, 9}, {1, 2}, {1, 8}, {1, 3}, {1, 6}, {2, 4}},
         {{0, 0}, {1, 5}, {1, 9}, {1, 2}, {1, 6}, {2, 4}}},
        // first is the lowest and last the highest: only they remain
        {{{3, 1}, {3, 2}, {3, 4}, {3, 3}, {3, 5}}, {{3, 1}, {3, 5}}},
        // a column visited twice stays two runs
        {{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 0}, {2, 0}, {1, 9}}, {{1, 1}, {1, 4}, {1, 0}, {2, 0}, {1, 9}}},
    };
    for (Case &c : cases) {
        const size_t n = ReduceToColumns(c.in.data(), c.in.size());
        c.in.resize(n);
        EXPECT_EQ(c.in, c.out);
    }

    // On a noisy curve every column keeps its first, last, lowest and highest point.
    std::mt19937 random(7);
    std::vector<DevicePoint> curve;
    for (int i = 0; i < 20000; ++i)
        curve.push_back({i / 37, static_cast<int>(random() % 500)});
    std::vector<DevicePoint> reduced = curve;
    reduced.resize(ReduceToColumns(reduced.data(), reduced.size()));
    EXPECT_LE(reduced.size(), 4u * (curve.back().x + 1));
    EXPECT_EQ(reduced.front(), curve.front());
    EXPECT_EQ(reduced.back(), curve.back());
    for (int column : {0, 100, 540}) {
        int low = 1 << 30, high = -1, lowR = 1 << 30, highR = -1;
        for (const DevicePoint &p : curve)
            if (p.x == column)
                low = std::min(low, p.y), high = std::max(high, p.y);
        for (const DevicePoint &p : reduced)
            if (p.x == column)
                lowR = std::min(lowR, p.y), highR = std::max(highR, p.y);
        EXPECT_EQ(low, lowR);
        EXPECT_EQ(high, highR);
    }
}

// Both ends of every segment are set and every line is 8-connected, one pixel per major step.
TEST(ChartGeometry, PolylinePixels)
{
    constexpr int W = 12, H = 10;
    struct Case
    {
        std::vector<DevicePoint> line;
        int pixels;
    } cases[] = {
        {{{2, 2}, {2, 7}}, 6},         {{{7, 2}, {2, 2}}, 6},  {{{1, 1}, {5, 5}}, 5},
        {{{1, 8}, {10, 5}}, 10},       {{{3, 3}}, 1},          {{{4, 4}, {4, 4}}, 1},
        {{{2, 2}, {2, 7}, {2, 4}}, 6}, {{{-5, 3}, {5, 3}}, 6}, {{{0, 0}, {11, 9}, {0, 9}}, 12 + 11},
    };
    for (const Case &c : cases) {
        std::vector<std::uint32_t> pixels(W * H, 0);
        RasterizePolyline(pixels.data(), W, H, W, c.line.data(), c.line.size(), 1);
        int n = 0;
        for (std::uint32_t p : pixels)
            n += static_cast<int>(p);
        EXPECT_EQ(n, c.pixels) << c.line.front().x << "," << c.line.front().y;
        for (const DevicePoint &p : c.line) {
            if (p.x >= 0) {
                EXPECT_EQ(pixels[p.y * W + p.x], 1u);
            }
        }
    }
}

// The four-at-a-time column scan, followed by the plain loop, must end where the plain loop alone
// ends and with the same first extremes, whichever lane an edge, a tie or an outlier falls in.
TEST(ChartGeometry, ColumnScanKernelMatchesPlainLoop)
{
    using detail::ColumnExtremes;
    constexpr double Lo = 1.0, Hi = 2.0;
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        std::vector<double> x, y;
    };
    std::vector<Case> cases;
    const auto ramp = [](int n, double from, double to) {
        std::vector<double> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            v[static_cast<size_t>(i)] = from + (to - from) * i / std::max(1, n - 1);
        return v;
    };
    for (int n : {1, 7, 8, 9, 12, 13, 31}) {
        cases.push_back({"inside, edges included", ramp(n, Lo, Hi), ramp(n, 5.0, -5.0)});
        for (int at = 0; at < n; ++at) {
            for (double outside : {0.999999999, 2.000000001, NaN, -0.0}) {
                std::vector<double> x(static_cast<size_t>(n), 1.5);
                x[static_cast<size_t>(at)] = outside;
                std::vector<double> y = ramp(n, 0.0, 1.0);
                y[static_cast<size_t>(n - 1 - at)] = -3.0;
                cases.push_back({"one point outside", x, y});
            }
        }
    }
    // Equal extremes in every lane: the earliest index wins; -0 and 0 compare equal.
    cases.push_back({"ties", std::vector<double>(20, 1.5), {0,  4,    -1,  4, -1, 4, -1, 4,  -1, 4,
                                                            -1, -0.0, 0.0, 4, -1, 3, 4,  -1, 4,  -1}});
    cases.push_back({"NaN heights",
                     std::vector<double>(16, 1.5),
                     {NaN, 2, NaN, -2, 3, NaN, -2, 3, NaN, NaN, NaN, NaN, -2, 3, 7, -7}});
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(0.9, 2.1);
    std::uniform_int_distribution<int> level(-3, 3);
    for (int k = 0; k < 200; ++k) {
        std::vector<double> x(40), y(40);
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = i < 30 ? 1.5 : spread(random);
            y[i] = level(random);
        }
        x[static_cast<size_t>(k % 30)] = spread(random);
        cases.push_back({"random", x, y});
    }

    bool advanced = false;
    for (const Case &c : cases) {
        const int count = static_cast<int>(c.x.size());
        for (int start = 0; start < std::min(count, 5); ++start) {
            const ColumnExtremes initial{c.y[static_cast<size_t>(start)], c.y[static_cast<size_t>(start)],
                                         start, start};
            ColumnExtremes plain = initial;
            ColumnExtremes fast = initial;
            const int plainEnd =
                detail::ScanColumnPlain(c.x.data(), c.y.data(), start + 1, count, Lo, Hi, plain);
            const int kernelEnd =
                detail::ScanColumnAvx2(c.x.data(), c.y.data(), start + 1, count, Lo, Hi, fast);
            advanced = advanced || kernelEnd > start + 1;
            ASSERT_LE(kernelEnd, plainEnd) << c.name;
            const int end = detail::ScanColumnPlain(c.x.data(), c.y.data(), kernelEnd, count, Lo, Hi, fast);
            EXPECT_EQ(end, plainEnd) << c.name << " from " << start;
            EXPECT_EQ(fast.lowIndex, plain.lowIndex) << c.name << " from " << start;
            EXPECT_EQ(fast.highIndex, plain.highIndex) << c.name << " from " << start;
        }
    }
    // the comparison above really ran the kernel
    EXPECT_EQ(advanced, detail::HasAvx2ColumnScan());
}

} // namespace
} // namespace hk240
