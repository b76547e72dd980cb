#include "charts/chart_paint.h"
#include "charts/chart_widget.h"
#include "charts/reading_panel_widget.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace hk240 {
namespace {

bool IsDark(QRgb c)
{
    return qGray(c) < 128;
}

bool IsColour(QRgb c, QColor colour)
{
    return std::abs(qRed(c) - colour.red()) < 40 && std::abs(qGreen(c) - colour.green()) < 40 &&
           std::abs(qBlue(c) - colour.blue()) < 40;
}

struct Extent
{
    int low = 1 << 30;
    int high = -1;
    bool Empty() const { return high < 0; }
    double Centre() const { return (low + high) / 2.0; }
};

// Columns (or rows) holding dark pixels inside a rectangle of the image.
Extent DarkExtent(const QImage &image, const QRect &rect, bool columns)
{
    const QRect area = rect & image.rect();
    Extent e;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsDark(image.pixel(x, y))) {
                const int v = columns ? x : y;
                e.low = std::min(e.low, v);
                e.high = std::max(e.high, v);
            }
    return e;
}

int CountColour(const QImage &image, QColor colour, const QRect &rect)
{
    const QRect area = rect & image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += IsColour(image.pixel(x, y), colour) ? 1 : 0;
    return n;
}

// A tensile curve: elastic rise, a yield plateau, hardening to the maximum, necking; with noise.
void TensileCurve(int count, std::vector<double> &a, std::vector<double> &r, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.2);
    a.resize(count);
    r.resize(count);
    for (int i = 0; i < count; ++i) {
        const double x = 24.0 * i / (count - 1);
        double y;
        if (x < 0.2)
            y = 1750.0 * x;
        else if (x < 2.0)
            y = 350.0 + 6.0 * std::sin((x - 0.2) * 9.0);
        else if (x < 15.0)
            y = 350.0 + 170.0 * std::sin((x - 2.0) / 13.0 * M_PI / 2.0);
        else
            y = 520.0 - 100.0 * std::pow((x - 15.0) / 9.0, 2.0);
        a[i] = x;
        r[i] = y + noise(random);
    }
}

class ScreenChart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        widget.resize(1100, 800);
        renderer.AttachToWindow(widget, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"), 11, 11);
    }
    const QImage &Image() const { return widget.Image(); }

    ChartWidget widget{nullptr, QStringLiteral("Analiza wyników - Proszę czekać")};
    ChartRenderer renderer{1};
};

TEST_F(ScreenChart, FrameGeometryAndColours)
{
    renderer.xStep = 10.0;
    renderer.yStep = 0.05;
    renderer.DrawFrame();
    const QImage &image = Image();
    const int x0 = renderer.X0(), y0 = renderer.Y0(), w = renderer.PlotWidth(), h = renderer.PlotHeight();
    ASSERT_EQ(image.size(), QSize(1100, 800));
    const QColor black(0, 0, 0), grey(212, 208, 200), white(255, 255, 255);
    struct Case
    {
        const char *what;
        int x, y;
        QColor colour;
    } cases[] = {
        {"axes' crossing", x0, y0, black},
        {"y axis", x0, y0 - h / 2, black},
        {"x axis", x0 + w / 2, y0, black},
        {"y arrow apex", x0, y0 - h, black},
        {"y arrow base", x0 - 2, y0 - h + 7, black},
        {"beside the y arrow", x0 - 5, y0 - h + 4, white},
        {"x arrow base", x0 + w - 7, y0 + 2, black},
        {"y tick", x0 + 2, renderer.YToPixel(0.25), black},
        {"y grid", x0 + 60, renderer.YToPixel(0.25), grey},
        {"x tick below the axis", renderer.XToPixel(30.0), y0 + 3, black},
        {"x grid", renderer.XToPixel(30.0), y0 - 100, grey},
        {"right margin", 1096, 400, white},
        {"top margin", 600, y0 - h - 3, white},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QColor(image.pixel(c.x, c.y)), c.colour) << c.what;
    // 11 ticks: ten divisions, the eleventh stays free for the arrow
    EXPECT_EQ(renderer.XToPixel(100.0), x0 + 5 + 10 * 97);
    EXPECT_EQ(QColor(image.pixel(renderer.XToPixel(110.0), y0 - 100)), white);
    // the plot rectangle went to the control for the cross-hair
    EXPECT_EQ(widget.PlotRect(), QRect(QPoint(x0, y0 - h), QPoint(x0 + w, y0)));
}

TEST_F(ScreenChart, TickLabelsSitOnTheirTicks)
{
    renderer.xStep = 10.0;
    renderer.yStep = 0.05;
    renderer.DrawFrame();
    const QImage &image = Image();
    const int x0 = renderer.X0(), y0 = renderer.Y0(), px = renderer.PixelsPerXDivision();
    const QRect band(0, y0 + 4, 1100, 16); // below the x ticks
    // the first x label starts at its tick, the others are centred on theirs
    const int p0 = renderer.XToPixel(0.0);
    const Extent first = DarkExtent(image, QRect(x0 + 1, band.top(), px / 2, band.height()), true);
    ASSERT_FALSE(first.Empty());
    EXPECT_GE(first.low, p0);
    EXPECT_LE(first.low, p0 + 2);
    for (int i = 1; i <= 10; ++i) {
        const int p = renderer.XToPixel(i * 10.0);
        const Extent e = DarkExtent(image, QRect(p - px / 2 + 1, band.top(), px - 2, band.height()), true);
        ASSERT_FALSE(e.Empty()) << i;
        EXPECT_NEAR(e.Centre(), p, 1.5) << i;
        EXPECT_LT(e.low, p - 2) << i; // "10" and wider are centred, not left-aligned
    }
    // the x axis label ends at the arrow's tip, below the axis
    const Extent label = DarkExtent(image, QRect(x0 + renderer.PlotWidth() - 40, band.top(), 40, 16), true);
    EXPECT_LE(label.high, x0 + renderer.PlotWidth());
    EXPECT_GE(label.high, x0 + renderer.PlotWidth() - 3);

    // y labels run upwards left of the axis, centred on their ticks
    const int py = renderer.PixelsPerYDivision();
    const QRect column(0, 0, x0 - 3, 800);
    for (int i = 0; i < 10; ++i) {
        const int p = renderer.YToPixel(i * 0.05);
        const Extent e =
            DarkExtent(image, QRect(column.left(), p - py / 2 + 1, column.width(), py - 2), false);
        ASSERT_FALSE(e.Empty()) << i;
        EXPECT_NEAR(e.Centre(), p, 1.5) << i;
    }
    // the y axis label ends at the top of the y axis
    const Extent yLabel = DarkExtent(image, QRect(column.left(), 0, column.width(), 60), false);
    EXPECT_GE(yLabel.low, y0 - renderer.PlotHeight());
    EXPECT_LE(yLabel.low, y0 - renderer.PlotHeight() + 3);
}

// Curves are thinned per device column before drawing; the picture must stay the same.
TEST_F(ScreenChart, ColumnReductionDrawsTheSamePicture)
{
    std::vector<double> a, r;
    TensileCurve(120000, a, r);
    // elongation readings jitter, so x does not always grow
    std::mt19937 random(5);
    std::normal_distribution<double> jitter(0.0, 0.003);
    for (double &x : a)
        x += jitter(random);
    // a few points outside the plot in every direction, and a stretch running backwards
    a.insert(a.end(), {24.5, 24.5, 30.0, 30.0, 60.0, 23.0, 22.9, 22.95, 22.0});
    r.insert(r.end(), {-40.0, 900.0, 900.0, -40.0, 100.0, 300.0, 310.0, 290.0, 200.0});
    const int count = static_cast<int>(a.size());
    struct View
    {
        double xMin, xStep, yMin, yStep;
    } views[] = {{0.0, 2.5, 0.0, 50.0},   {1.0, 0.2, 300.0, 5.0},  {12.0, 1.0, 450.0, 10.0},
                 {0.0, 5.0, 0, 100},      {20.0, 0.1, 470.0, 2.0}, {22.5, 0.05, 440.0, 2.0},
                 {-1.0, 0.2, -10.0, 50.0}};
    for (const View &v : views) {
        for (bool fast : {false, true}) {
            QImage pictures[2];
            for (bool reduce : {false, true}) {
                renderer.xMin = v.xMin;
                renderer.xStep = v.xStep;
                renderer.yMin = v.yMin;
                renderer.yStep = v.yStep;
                renderer.SetColumnReduction(reduce);
                renderer.DrawFrame();
                if (fast)
                    renderer.DrawCurveFast(a.data(), r.data(), count, Qt::black);
                else
                    renderer.DrawCurve(a.data(), r.data(), count, Qt::black);
                pictures[reduce ? 1 : 0] = Image().copy();
            }
            SCOPED_TRACE(testing::Message() << "view " << v.xMin << "/" << v.xStep << (fast ? " fast" : ""));
            EXPECT_EQ(pictures[0], pictures[1]);
            renderer.DrawFrame();
            EXPECT_NE(pictures[1], Image()) << "the curve drew nothing";
        }
    }
}

// The frame and the clipped curves are kept between redraws; whatever they depend on changes must
// show, exactly as a renderer drawing them for the first time would draw them.
TEST_F(ScreenChart, KeptFrameAndCurvesFollowEveryChange)
{
    struct Curves
    {
        std::vector<double> x{0.0, 3.0, 6.0, 9.0}, y{0.0, 450.0, 120.0, 600.0};
        std::vector<double> otherY{0.0, 150.0, 520.0, 80.0};
        const double *drawnY = y.data();
        int count = 4;
    };
    struct Case
    {
        const char *what;
        std::function<void(ChartRenderer &, ChartWidget &, Curves &)> change;
    } cases[] = {
        {"x step", [](ChartRenderer &r, ChartWidget &, Curves &) { r.xStep = 2.0; }},
        {"y step", [](ChartRenderer &r, ChartWidget &, Curves &) { r.yStep = 25.0; }},
        {"x minimum", [](ChartRenderer &r, ChartWidget &, Curves &) { r.xMin = 1.5; }},
        {"y minimum", [](ChartRenderer &r, ChartWidget &, Curves &) { r.yMin = 300.0; }},
        {"fonts",
         [](ChartRenderer &r, ChartWidget &, Curves &) { r.SetPointFonts(QStringLiteral("Arial"), 100); }},
        {"labels",
         [](ChartRenderer &r, ChartWidget &w, Curves &) {
             r.AttachToWindow(w, QStringLiteral("t[s]"), QStringLiteral("F[kN]"), 11, 11);
         }},
        {"ticks",
         [](ChartRenderer &r, ChartWidget &w, Curves &) {
             r.AttachToWindow(w, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"), 7, 9);
         }},
        {"size",
         [](ChartRenderer &r, ChartWidget &w, Curves &) {
             w.resize(700, 500);
             r.AttachToWindow(w, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"), 11, 11);
         }},
        {"other array", [](ChartRenderer &, ChartWidget &, Curves &c) { c.drawnY = c.otherY.data(); }},
        {"fewer points", [](ChartRenderer &, ChartWidget &, Curves &c) { c.count = 3; }},
        {"values of the same array, forgotten",
         [](ChartRenderer &r, ChartWidget &, Curves &c) {
             c.y[2] = 560.0;
             r.ForgetCurves();
         }},
        {"values of the same array, attached again",
         [](ChartRenderer &r, ChartWidget &w, Curves &c) {
             c.y[2] = 560.0;
             r.AttachToWindow(w, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"), 11, 11);
         }},
    };
    const auto view = [](ChartRenderer &r) {
        r.xMin = 0.0;
        r.xStep = 1.0;
        r.yMin = 0.0;
        r.yStep = 50.0;
    };
    const auto draw = [](ChartRenderer &r, const Curves &c) {
        r.DrawFrame();
        r.DrawCurve(c.x.data(), c.drawnY, c.count, Qt::black);
        r.DrawCurve(c.x.data(), c.otherY.data(), 4, Qt::red);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Curves data;
        ChartWidget kept;
        kept.resize(1100, 800);
        ChartRenderer renderer(1);
        renderer.KeepCurves(true);
        renderer.AttachToWindow(kept, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"), 11, 11);
        view(renderer);
        draw(renderer, data);
        draw(renderer, data);
        const QImage before = kept.Image().copy();
        c.change(renderer, kept, data);
        draw(renderer, data);

        Curves freshData;
        ChartWidget fresh;
        fresh.resize(1100, 800);
        ChartRenderer first(1);
        first.AttachToWindow(fresh, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"), 11, 11);
        view(first);
        c.change(first, fresh, freshData);
        draw(first, freshData);
        EXPECT_EQ(kept.Image(), fresh.Image());
        EXPECT_NE(kept.Image(), before) << "the change made no difference";
    }
}

TEST_F(ScreenChart, CurvesStayInsideThePlot)
{
    const QColor red(255, 0, 0);
    renderer.xStep = 1.0;
    renderer.yStep = 1.0;
    const int x0 = renderer.X0(), y0 = renderer.Y0(), w = renderer.PlotWidth(), h = renderer.PlotHeight();
    const QRect outsideTop(0, 0, 1100, y0 - h);
    const QRect outsideRight(x0 + w + 1, 0, 1100 - x0 - w - 1, 800);

    // up through the top and back, and off to the right
    const std::vector<double> x{0.0, 2.0, 4.0, 6.0, 8.0, 14.0};
    const std::vector<double> y{1.0, 9.0, 20.0, 22.0, 2.0, 5.0};
    renderer.DrawFrame();
    renderer.DrawCurve(x.data(), y.data(), 6, red);
    const QImage &image = Image();
    EXPECT_EQ(CountColour(image, red, outsideTop), 0);
    EXPECT_EQ(CountColour(image, red, outsideRight), 0);
    // both pieces reach the top edge itself
    const int crossUp = renderer.XToPixel(2.0 + 2.0 * ((h - 5.0) / 69.0 - 9.0) / 11.0);
    const int crossDown = renderer.XToPixel(6.0 + 2.0 * (22.0 - (h - 5.0) / 69.0) / 20.0);
    EXPECT_GT(CountColour(image, red, QRect(crossUp - 2, y0 - h, 5, 1)), 0);
    EXPECT_GT(CountColour(image, red, QRect(crossDown - 2, y0 - h, 5, 1)), 0);
    // and nothing of the part above the plot is drawn on the top edge between them
    EXPECT_EQ(CountColour(image, red, QRect(crossUp + 4, y0 - h, crossDown - crossUp - 8, 1)), 0);
    // the piece leaving at the right ends on the end of the x axis
    EXPECT_GT(CountColour(image, red, QRect(x0 + w, 0, 1, 800)), 0);

    // the fast curve puts points below the axis on the axis level and above the plot on the top
    const std::vector<double> fx{1.0, 2.0, 3.0};
    const std::vector<double> fy{-5.0, 30.0, 2.0};
    renderer.DrawFrame();
    renderer.DrawCurveFast(fx.data(), fy.data(), 3, red);
    EXPECT_EQ(QColor(Image().pixel(renderer.XToPixel(1.0), y0)), red);
    EXPECT_EQ(QColor(Image().pixel(renderer.XToPixel(2.0), y0 - h)), red);
    EXPECT_EQ(CountColour(Image(), red, QRect(0, y0 + 1, 1100, 800 - y0 - 1)), 0);
}

TEST_F(ScreenChart, CurveLeftOfTheViewDrawsNothing)
{
    renderer.xMin = 50.0;
    renderer.DrawFrame();
    const QImage frame = Image().copy();
    const std::vector<double> x{0.0, 10.0, 20.0, 49.0};
    const std::vector<double> y{1.0, 5.0, 3.0, 2.0};
    renderer.DrawCurve(x.data(), y.data(), 4, Qt::red);
    renderer.DrawCurveFast(x.data(), y.data(), 4, Qt::red);
    renderer.DrawCurve(x.data(), y.data(), 1, Qt::red);
    renderer.DrawMarker(49.0, Qt::red);
    // one point left inside the view is no polyline either (the live chart's first point)
    const double loneX[2] = {49.0, 55.0}, loneY[2] = {5.0, 5.0};
    renderer.DrawCurveFast(&loneX[1], &loneY[1], 1, Qt::red);
    renderer.DrawCurveFast(loneX, loneY, 2, Qt::red);
    EXPECT_EQ(Image(), frame);
}

TEST_F(ScreenChart, MarkerAndDashedLine)
{
    const QColor violet(153, 0, 204), green(0, 128, 0);
    renderer.xStep = 1.0;
    renderer.yStep = 10.0;
    renderer.DrawFrame();
    renderer.DrawMarker(3.0, green);
    const int p = renderer.XToPixel(3.0), y0 = renderer.Y0(), h = renderer.PlotHeight();
    EXPECT_EQ(CountColour(Image(), green, QRect(p, y0 - h, 1, h + 1)), h + 1);
    EXPECT_EQ(CountColour(Image(), green, QRect(0, 0, 1100, 800)), h + 1);

    // y = 20 x: rises from the origin and leaves at the top; dashed
    renderer.DrawStraightLine(20.0, 0.0, violet);
    const int drawn = CountColour(Image(), violet, QRect(0, 0, 1100, 800));
    const int topX = renderer.XToPixel((h - 5.0) / 69.0 * 10.0 / 20.0);
    const int length = std::max(topX - renderer.X0(), h); // pixels along the longer direction
    EXPECT_GT(drawn, length / 2);
    EXPECT_LT(drawn, length * 9 / 10);
    EXPECT_EQ(CountColour(Image(), violet, QRect(0, 0, 1100, y0 - h)), 0);
}

TEST_F(ScreenChart, WidgetShowsItsTextUntilPresentedThenTheImage)
{
    widget.show();
    QImage shown = widget.grab().toImage();
    EXPECT_FALSE(widget.IsPresented());
    EXPECT_NE(QColor(shown.pixel(1096, 400)), QColor(Qt::white)); // dialog face behind the text

    renderer.DrawFrame();
    EXPECT_FALSE(widget.IsPresented()); // drawing alone shows nothing yet
    renderer.Present(widget);
    shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, Image());

    // another control gets a copy
    ChartWidget other;
    other.resize(1100, 800);
    renderer.Present(other);
    EXPECT_TRUE(other.IsPresented());
    EXPECT_EQ(other.Image(), Image());

    widget.Withdraw();
    EXPECT_FALSE(widget.IsPresented());

    // re-attaching after a size change makes a new image and geometry
    widget.resize(600, 400);
    renderer.AttachToWindow(widget, QStringLiteral("t[s]"), QStringLiteral("F[kN]"), 11, 11);
    EXPECT_EQ(widget.Image().size(), QSize(600, 400));
    EXPECT_EQ(renderer.Y0(), 400 - 18);
    EXPECT_EQ(renderer.PlotWidth(), 600 - 27);
}

TEST_F(ScreenChart, WidgetReportsClicksAndWheelTurnsInImageCoordinates)
{
    std::vector<QPoint> clicks;
    std::vector<std::pair<int, QPoint>> turns;
    QObject::connect(&widget, &ChartWidget::chartClicked, [&](QPoint p) { clicks.push_back(p); });
    QObject::connect(&widget, &ChartWidget::wheelTurned,
                     [&](int delta, QPoint p) { turns.emplace_back(delta, p); });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 200), QPointF(300, 200), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(10, 20), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &right);
    for (int delta : {120, -240}) {
        QWheelEvent wheel(QPointF(500, 400), QPointF(500, 400), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &wheel);
    }
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], QPoint(300, 200));
    EXPECT_TRUE(renderer.IsInPlot(clicks[0].x(), clicks[0].y()));
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0], std::make_pair(120, QPoint(500, 400)));
    EXPECT_EQ(turns[1].first, -240);
}

// The sample chart of the chart window as the operator sees it, kept as sample_chart.png.
TEST_F(ScreenChart, SampleChartPicture)
{
    std::vector<double> a, r;
    TensileCurve(12000, a, r);
    renderer.AutoScale(a.data(), r.data(), static_cast<int>(a.size()));
    EXPECT_DOUBLE_EQ(renderer.xStep, 5.0);
    EXPECT_DOUBLE_EQ(renderer.yStep, 100.0);
    renderer.xStep = 2.0; // zoomed in, as from the window
    renderer.yStep = 50.0;
    renderer.DrawFrame();
    for (double m : {15.0, 0.2})
        renderer.DrawMarker(m, m == 15.0 ? QColor(200, 0, 0) : QColor(255, 100, 0));
    renderer.DrawMarker(0.25, QColor(255, 0, 255));
    renderer.DrawMarker(2.0, QColor(255, 0, 255));
    renderer.DrawMarker(0.05, QColor(153, 0, 204));
    renderer.DrawMarker(0.15, QColor(153, 0, 204));
    renderer.DrawStraightLine(1750.0, 0.0, QColor(153, 0, 204));
    renderer.DrawStraightLine(1750.0, -0.2 * 1750.0, QColor(0, 114, 188));
    renderer.DrawCurve(a.data(), r.data(), static_cast<int>(a.size()), Qt::black);
    renderer.DrawMarker(10.0, QColor(0, 128, 0));
    EXPECT_TRUE(test::SaveScreenshot(Image(), "sample_chart.png"));
}

TEST(ReadingPanel, ValuesLongerThanSevenCharactersShowAsDashes)
{
    struct Case
    {
        const char *value, *shown;
    } cases[] = {
        {"123,456", "123,456"}, {"12345,678", "---"}, {"1234,567", "---"}, {"0,00", "0,00"}, {"", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(ReadingPanel::ShownValue(QString::fromLatin1(c.value)), QString::fromLatin1(c.shown));

    ReadingPanel panel;
    panel.SetTexts(QStringLiteral("Siła"), QStringLiteral("kN"));
    const QSize size(200, 60);
    EXPECT_EQ(panel.Render(QStringLiteral("1234,567"), size, false),
              panel.Render(QStringLiteral("---"), size, false));
    EXPECT_NE(panel.Render(QStringLiteral("234,567"), size, false),
              panel.Render(QStringLiteral("---"), size, false));
}

TEST(ReadingPanel, LayoutAndValueColours)
{
    ReadingPanel panel;
    panel.SetTexts(QStringLiteral("Wydłużenie"), QStringLiteral("mm"));
    const int w = 200, h = 60, c = 4 * w / 5;
    const QColor grey(212, 208, 200), white(255, 255, 255), green(0, 128, 0), red(255, 0, 0), blue(0, 0, 255);
    const QImage normal = panel.Render(QStringLiteral("12,345"), QSize(w, h), false);
    struct Case
    {
        int x, y;
        QColor colour;
    } cases[] = {{1, 1, grey},         {w - 1, h / 2 - 1, grey}, {1, h / 2, white},    {c - 3, h - 1, white},
                 {c - 2, h / 2, grey}, {w - 1, h - 1, grey},     {c - 8, h - 3, white}};
    for (const Case &k : cases)
        EXPECT_EQ(QColor(normal.pixel(k.x, k.y)), k.colour) << k.x << "," << k.y;

    test::SaveScreenshot(normal, "reading_panel.png");
    const QRect value(0, h / 2, c - 2, h - h / 2);
    EXPECT_GT(CountColour(normal, green, value), 20);
    EXPECT_EQ(CountColour(normal, red, value), 0);
    // right-aligned against c - 10
    int rightmost = 0;
    for (int y = value.top(); y <= value.bottom(); ++y)
        for (int x = 0; x < c; ++x)
            if (IsColour(normal.pixel(x, y), green))
                rightmost = std::max(rightmost, x);
    EXPECT_LE(rightmost, c - 11);
    EXPECT_GE(rightmost, c - 16);
    // name centred in the upper half, unit in the grey box
    const Extent name = DarkExtent(normal, QRect(0, 0, w, h / 2), true);
    EXPECT_NEAR(name.Centre(), w / 2.0, 2.0);
    const Extent unit = DarkExtent(normal, QRect(c - 2, h / 2, w - c + 2, h - h / 2), true);
    EXPECT_GE(unit.low, c);
    EXPECT_LE(unit.low, c + 3);

    const QImage highlighted = panel.Render(QStringLiteral("12,345"), QSize(w, h), true);
    EXPECT_GT(CountColour(highlighted, red, value), 20);
    EXPECT_EQ(CountColour(highlighted, green, value), 0);
    panel.SetValueColour(blue);
    EXPECT_GT(CountColour(panel.Render(QStringLiteral("12,345"), QSize(w, h), false), blue, value), 20);

    ChartWidget control;
    control.resize(w, h);
    panel.Draw("12,345", control, true);
    EXPECT_TRUE(control.IsPresented());
    EXPECT_EQ(control.Image(), highlighted);
}

// The y caption never meets a tick label, on the live chart (660 x 520), the chart windows
// (880 x 690) and the printed chart, with top labels of three to five digits; where the vertical
// caption cannot keep clear it goes across above the top grid line.
TEST(ChartTexts, YCaptionKeepsClearOfTheTickLabels)
{
    const auto check = [](const ChartRenderer &renderer, const QRectF &target) {
        const ChartRenderer::FrameTexts &t = renderer.LastFrameTexts();
        ASSERT_EQ(t.yLabels.size(), 11u);
        ASSERT_FALSE(t.yCaption.isEmpty());
        EXPECT_TRUE(target.contains(t.yCaption));
        for (const QRectF &label : t.yLabels)
            EXPECT_FALSE(t.yCaption.intersects(label)) << label.x() << " " << label.y();
        for (const QRectF &label : t.xLabels)
            EXPECT_FALSE(t.yCaption.intersects(label));
        EXPECT_FALSE(t.yCaption.intersects(t.xCaption));
    };
    const struct
    {
        QSize size;
        double yStep; // top labels "600", "1000", "2000", "10000"
        const char *caption;
    } screens[] = {{{660, 520}, 60, "R[MPa]"},   {{660, 520}, 100, "F[kN]"},  {{660, 520}, 200, "R[MPa]"},
                   {{660, 520}, 1000, "R[MPa]"}, {{880, 690}, 200, "R[MPa]"}, {{880, 690}, 1000, "R[MPa]"}};
    for (const auto &c : screens) {
        SCOPED_TRACE(c.size.width());
        SCOPED_TRACE(c.yStep);
        ChartWidget widget;
        widget.resize(c.size);
        ChartRenderer renderer(1);
        renderer.AttachToWindow(widget, QStringLiteral("A[%]"), QString::fromLatin1(c.caption), 11, 11);
        renderer.xStep = 2.0;
        renderer.yStep = c.yStep;
        renderer.DrawFrame();
        check(renderer, QRectF(widget.Image().rect()));
        const ChartRenderer::FrameTexts &t = renderer.LastFrameTexts();
        if (!t.yCaptionVertical) {
            // across, right of the arrow and above the top grid line
            EXPECT_GT(t.yCaption.left(), renderer.X0() + 3);
            EXPECT_LT(t.yCaption.bottom(), renderer.YToPixel(10 * c.yStep));
        }
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPdfWriter writer(dir.filePath(QStringLiteral("chart.pdf")));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setWorldTransform(PaperTransform(writer));
    const struct
    {
        int tenths;
        double yStep;
        const char *caption;
    } papers[] = {{70, 60, "R[MPa]"}, {70, 200, "R[MPa]"}, {70, 500, "R[MPa]"}, {80, 100, "F[kN]"}};
    for (const auto &c : papers) {
        SCOPED_TRACE(c.yStep);
        ChartRenderer renderer(2);
        // the first chart of a report page: x 25 mm to 195 mm, 56.5 mm to 166.5 mm from the top
        renderer.AttachToDc(painter, 250, -565, 1950, -1665, QStringLiteral("A[%]"),
                            QString::fromLatin1(c.caption), 11, 11);
        renderer.SetPointFonts(QStringLiteral("Arial"), c.tenths);
        renderer.xStep = 2.0;
        renderer.yStep = c.yStep;
        renderer.DrawFrame();
        // The left margin (3 mm) is about as deep as a line of 8 pt text with its leading; 0.5 mm
        // of the line box may reach beyond it, as the tick labels' do.
        check(renderer, painter.worldTransform().mapRect(
                            QRectF(QPointF(245, -560), QPointF(1955, -1670)).normalized()));
    }
}

// A scale-2 chart on a PDF page in 0.1 mm units with y up, checked on the page's text boxes and
// on a rendering of the page.
TEST(PaperChart, GeometryOnAPdfPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ChartRenderer renderer(2);
    std::vector<double> a, r;
    TensileCurve(120000, a, r);
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.setWorldTransform(PaperTransform(writer));
        // x 25 mm to 195 mm, 56.5 mm to 166.5 mm from the top
        renderer.AttachToDc(painter, 250, -565, 1950, -1665, QStringLiteral("A[%]"), QStringLiteral("R[MPa]"),
                            11, 11);
        renderer.SetPointFonts(QStringLiteral("Arial"), 70);
        renderer.xStep = 3.0;
        renderer.yStep = 60.0;
        renderer.DrawFrame();
        renderer.DrawMarker(15.0, QColor(200, 0, 0));
        renderer.DrawStraightLine(1750.0, 0.0, QColor(153, 0, 204));
        renderer.DrawCurve(a.data(), r.data(), static_cast<int>(a.size()), Qt::black);
        EXPECT_EQ(renderer.Image(), nullptr);
        // the painter's state is intact
        EXPECT_EQ(painter.worldTransform(), PaperTransform(writer));
    }
    ASSERT_EQ(renderer.Direction(), 1);
    const auto toPoints = [](double units) { return units / 254.0 * 72.0; };

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    struct Word
    {
        double xMin, yMin, xMax, yMax;
    };
    std::map<QString, std::vector<Word>> words;
    const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words[m.captured(5)].push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                                        m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    ASSERT_EQ(words[QStringLiteral("A[%]")].size(), 1u) << html.toStdString();

    // depth below the page's top edge, in points, of a logical y
    const auto depth = [&](int y) { return toPoints(-y); };
    const int y0 = renderer.Y0();
    const Word xLabel = words[QStringLiteral("A[%]")][0];
    EXPECT_NEAR(xLabel.xMax, toPoints(renderer.X0() + renderer.PlotWidth()), 1.0);
    EXPECT_NEAR(xLabel.yMin, depth(y0 - 6), 1.5); // hangs below the axis
    // "3" is the second x label, centred on its tick, below the axis
    ASSERT_FALSE(words[QStringLiteral("3")].empty());
    const Word second = words[QStringLiteral("3")][0];
    EXPECT_NEAR((second.xMin + second.xMax) / 2.0, toPoints(renderer.XToPixel(3.0)), 1.0);
    EXPECT_NEAR(second.yMin, depth(y0 - 6), 1.5);
    // the y labels run upwards at the left of the axis, 60 higher up the page than 0
    std::vector<Word> ys;
    for (const char *label : {"60", "300", "540"}) {
        ASSERT_FALSE(words[QString::fromLatin1(label)].empty()) << label;
        ys.push_back(words[QString::fromLatin1(label)][0]);
    }
    for (size_t i = 0; i < ys.size(); ++i) {
        const double value = i == 0 ? 60.0 : i == 1 ? 300.0 : 540.0;
        EXPECT_NEAR((ys[i].yMin + ys[i].yMax) / 2.0, depth(renderer.YToPixel(value)), 1.0) << value;
        EXPECT_LT(ys[i].xMax, toPoints(renderer.X0() - 6) + 0.5);
    }
    EXPECT_LT(ys[2].yMin, ys[0].yMin);

    // rendered at 254 dpi one pixel is 0.1 mm: the y axis is a dark column at x0 over the plot height
    QProcess render;
    const QString png = dir.filePath(QStringLiteral("page"));
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, png});
    ASSERT_TRUE(render.waitForFinished(30000));
    QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const int x0 = renderer.X0();
    const int axisRow = -y0;
    const int topRow = -(y0 + renderer.PlotHeight());
    for (int row = topRow + 20; row < axisRow; row += 50)
        EXPECT_TRUE(IsDark(page.pixel(x0, row))) << row;
    EXPECT_FALSE(IsDark(page.pixel(x0 - 8, (topRow + axisRow) / 2 + 3)));
    for (int column = x0 + 20; column < x0 + renderer.PlotWidth() - 10; column += 100)
        EXPECT_TRUE(IsDark(page.pixel(column, axisRow))) << column;
    // lines are 0.2 mm: two pixels, not one and not ten
    int thick = 0;
    for (int dx = -5; dx <= 5; ++dx)
        thick += IsDark(page.pixel(x0 + dx, (topRow + axisRow) / 2)) ? 1 : 0;
    EXPECT_GE(thick, 2);
    EXPECT_LE(thick, 3);
    test::SaveScreenshot(page, "sample_chart_paper.png");
}

} // namespace
} // namespace hk240
