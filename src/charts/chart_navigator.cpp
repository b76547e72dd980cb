/*
 * Keeps the view and cursor of a chart drawn from one or more sample curves and carries out the
 * navigation commands on them. Free functions step through the 1-2-5 series of division sizes.
 * ChartNavigator changes the minima and steps of its geometry view_ and tracks a cursor x, each
 * curve's value there, and the lowest and highest of those values. Commands return a bool that the
 * navigation widget treats as the signal to redraw. In Sample mode only the first curve drives the
 * cursor value and the vertical view; Summary mode reads all curves.
 */
#include "charts/chart_navigator.h"

#include <algorithm>
#include <cmath>

namespace hk240 {

namespace {

double PowerOfTen(int k)
{
    return k >= 0 ? std::pow(10.0, k) : 1.0 / std::pow(10.0, -k);
}

// The nearest member of the 1-2-5 series as digit and exponent.
struct SeriesMember
{
    int digit = 1;
    int exponent = 0;
    double Value() const { return Make(digit, exponent); }
    static double Make(int d, int k) { return k >= 0 ? d * PowerOfTen(k) : d / PowerOfTen(-k); }
};

// Splits value into a mantissa q in [1, 10) and an exponent k, correcting k when log10 lands a
// hair off. It then rounds q to 1, 2, 5 or the next 1: 0.03 gives q 3, hence 2e-2; 8 gives 1e1.
// Zero, negative, NaN or infinite values give 1.
SeriesMember NearestMember(double value)
{
    SeriesMember m;
    if (!(value > 0.0) || !std::isfinite(value))
        return m;
    int k = static_cast<int>(std::floor(std::log10(value)));
    double q = value / PowerOfTen(k);
    if (q < 1.0) {
        --k;
        q = value / PowerOfTen(k);
    } else if (q >= 10.0) {
        ++k;
        q = value / PowerOfTen(k);
    }
    if (q < 1.5)
        m = {1, k};
    else if (q < 3.5)
        m = {2, k};
    else if (q < 7.5)
        m = {5, k};
    else
        m = {1, k + 1};
    return m;
}

double RoundToResolution(double v, double resolution)
{
    return resolution > 0.0 ? std::floor(v / resolution + 0.5) * resolution : v;
}

constexpr double ViewTolerance = 0.0001;

} // namespace

int StepLeadingDigit(double step)
{
    return NearestMember(step).digit;
}

// Smallest series member not below value, within a relative 1e-9 so that inexact inputs do not
// jump a member. For 3 the nearest member is 2, which is too small, so it climbs to 5; 1.2 climbs
// from 1 to 2.
double SnapTo125(double value)
{
    if (!(value > 0.0) || !std::isfinite(value))
        return 1.0;
    SeriesMember m = NearestMember(value);
    while (m.Value() < value * (1.0 - 1e-9)) {
        if (m.digit == 1)
            m.digit = 2;
        else if (m.digit == 2)
            m.digit = 5;
        else
            m = {1, m.exponent + 1};
    }
    return m.Value();
}

double ZoomedInStep(double step)
{
    const SeriesMember m = NearestMember(step);
    if (m.digit == 1)
        return SeriesMember::Make(5, m.exponent - 1);
    return SeriesMember::Make(m.digit == 2 ? 1 : 2, m.exponent);
}

double ZoomedOutStep(double step)
{
    const SeriesMember m = NearestMember(step);
    if (m.digit == 5)
        return SeriesMember::Make(1, m.exponent + 1);
    return SeriesMember::Make(m.digit == 1 ? 2 : 5, m.exponent);
}

// Rounds the centre to whole steps and starts the view five divisions below, floored at zero.
// Centre 37 with step 5 rounds to 7 steps, giving 35 - 25 = 10 and a view of 10 to 60.
double CentredMinimum(double centre, double step)
{
    const double minimum = std::floor(centre / step + 0.5) * step - 5.0 * step;
    return minimum > 0.0 ? minimum : 0.0;
}

void ChartNavigator::SetCurves(const std::vector<const SampleRecord *> &samples, int axis, int quantity)
{
    axis_ = axis;
    quantity_ = quantity;
    curves_.clear();
    curves_.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        curves_[i].reader.Attach(*samples[i], axis);
    UpdateExtremes();
}

void ChartNavigator::SetScales(double xResolution, double yResolution, double xLimit, double yLimit)
{
    // A resolution that is not positive and finite falls back to 1, so SnapTo125 and the rounding
    // always get a usable value.
    xResolution_ = xResolution > 0.0 && std::isfinite(xResolution) ? xResolution : 1.0;
    yResolution_ = yResolution > 0.0 && std::isfinite(yResolution) ? yResolution : 1.0;
    xLimit_ = xLimit;
    yLimit_ = yLimit;
}

void ChartNavigator::ResetCursor()
{
    cursorX_ = displayedX_ = 0.0;
    for (Curve &c : curves_)
        c.value = c.displayed = 0.0;
    UpdateExtremes();
}

// Scales from the first curve only, at most MaxCurvePoints points. It then starts both axes at
// zero and keeps each step at least the snapped resolution.
void ChartNavigator::AutoScale()
{
    if (const Curve *c = First()) {
        const SampleRecord &s = *c->reader.Sample();
        view_.AutoScale(AbscissaArray(s, axis_), OrdinateArray(s, quantity_),
                        std::clamp(s.pointCount, 0, MaxCurvePoints));
    }
    view_.xMin = view_.yMin = 0.0;
    view_.xStep = std::max(view_.xStep, SnapTo125(xResolution_));
    view_.yStep = std::max(view_.yStep, SnapTo125(yResolution_));
}

// Takes each curve's last x as its extent and its largest y. With nothing positive the steps fall
// back to 0.1 and 1.0. The result is also stored as the steps ResetView returns to.
void ChartNavigator::AutoScaleAll()
{
    double xLargest = 0.0;
    double yLargest = 0.0;
    for (const Curve &c : curves_) {
        const SampleRecord &s = *c.reader.Sample();
        const int n = std::clamp(s.pointCount, 0, MaxCurvePoints);
        const double *xs = AbscissaArray(s, axis_);
        const double *ys = OrdinateArray(s, quantity_);
        if (n <= 0 || !xs || !ys)
            continue;
        xLargest = std::max(xLargest, xs[n - 1]);
        for (int i = 0; i < n; ++i)
            yLargest = std::max(yLargest, ys[i]);
    }
    view_.xStep = xLargest > 0.0 ? std::max(AutoScaleStep(xLargest, 0.1), SnapTo125(xResolution_)) : 0.1;
    view_.yStep = yLargest > 0.0 ? std::max(AutoScaleStep(yLargest, 1.0), SnapTo125(yResolution_)) : 1.0;
    view_.xMin = view_.yMin = 0.0;
    resetXStep_ = view_.xStep;
    resetYStep_ = view_.yStep;
}

void ChartNavigator::ResetView()
{
    view_.xMin = view_.yMin = 0.0;
    view_.xStep = resetXStep_;
    view_.yStep = resetYStep_;
}

bool ChartNavigator::HasPoints() const
{
    return std::any_of(curves_.begin(), curves_.end(),
                       [](const Curve &c) { return c.reader.Sample() && c.reader.Sample()->pointCount > 0; });
}

// Largest last abscissa over the curves with points; 0 when there are none.
double ChartNavigator::DataExtent() const
{
    double extent = 0.0;
    bool any = false;
    for (const Curve &c : curves_) {
        const SampleRecord *s = c.reader.Sample();
        const double *xs = s ? AbscissaArray(*s, axis_) : nullptr;
        const int n = s ? std::clamp(s->pointCount, 0, MaxCurvePoints) : 0;
        if (!xs || n <= 0)
            continue;
        extent = any ? std::max(extent, xs[n - 1]) : xs[n - 1];
        any = true;
    }
    return extent;
}

// cursorX_ and displayedX_ take the new x before the value is looked up, so they change even when
// the call returns false. In Summary mode a curve without a value at x keeps its previous one, and
// the call succeeds.
bool ChartNavigator::MoveCursorTo(double x)
{
    cursorX_ = x;
    displayedX_ = RoundToResolution(x, xResolution_);
    if (mode_ == Mode::Sample) {
        if (curves_.empty())
            return false;
        Curve &c = curves_.front();
        double v = 0.0;
        if (!c.reader.ValueAt(x, false, quantity_, v))
            return false;
        c.value = v;
        c.displayed = RoundToResolution(v, yResolution_);
    } else {
        for (Curve &c : curves_) {
            double v = 0.0;
            if (c.reader.ValueAt(x, false, quantity_, v)) {
                c.value = v;
                c.displayed = RoundToResolution(v, yResolution_);
            }
        }
    }
    UpdateExtremes();
    FollowCursor();
    return true;
}

// Shifts the x range two divisions, once per call, when the cursor leaves it. In Sample mode the y
// range then moves a whole step at a time until the value lies inside, and its top is pulled down
// to yLimit_. Example: yMin 0, step 10 and value 125 end at yMin 30, a range of 30 to 130.
void ChartNavigator::FollowCursor()
{
    if (cursorX_ < view_.xMin)
        view_.xMin = std::max(0.0, view_.xMin - 2.0 * view_.xStep);
    else if (cursorX_ > view_.xMin + 10.0 * view_.xStep)
        view_.xMin += 2.0 * view_.xStep;
    if (mode_ != Mode::Sample || curves_.empty() || !(view_.yStep > 0.0))
        return;
    // A value beyond the limit moves the view no further than the limit allows, so the loops stay
    // short whatever the curve holds.
    const double v = std::clamp(curves_.front().value, -1.0, yLimit_ + view_.yStep);
    if (!std::isfinite(v))
        return;
    while (view_.yMin - ViewTolerance > v && view_.yMin > 0.0)
        view_.yMin -= view_.yStep;
    if (view_.yMin < 0.0)
        view_.yMin = 0.0;
    while (v > view_.yMin + 10.0 * view_.yStep + ViewTolerance)
        view_.yMin += view_.yStep;
    if (view_.yMin + 10.0 * view_.yStep > yLimit_)
        view_.yMin = yLimit_ - 10.0 * view_.yStep;
}

// Only curves whose reader covers the cursor x count. With none, lowest_ stays at yLimit_, above
// highest_ when yLimit_ is positive, and YZoomCentre tests for that.
void ChartNavigator::UpdateExtremes()
{
    lowest_ = yLimit_;
    highest_ = 0.0;
    for (const Curve &c : curves_) {
        if (!c.reader.IsWithin(cursorX_))
            continue;
        lowest_ = std::min(lowest_, c.value);
        highest_ = std::max(highest_, c.value);
    }
}

// The value PanUp keeps in view: the highest value at the cursor in Summary mode, the first
// curve's displayed value otherwise.
double ChartNavigator::UpperReference() const
{
    if (mode_ == Mode::Summary)
        return highest_;
    return curves_.empty() ? 0.0 : curves_.front().displayed;
}

double ChartNavigator::LowerReference() const
{
    if (mode_ == Mode::Summary)
        return lowest_;
    return curves_.empty() ? 0.0 : curves_.front().displayed;
}

// Sample mode zooms around the cursor value; Summary mode zooms around the view's middle, held
// within the values at the cursor.
double ChartNavigator::YZoomCentre() const
{
    if (mode_ == Mode::Sample)
        return curves_.empty() ? 0.0 : curves_.front().displayed;
    double centre = view_.yMin + 5.0 * view_.yStep;
    // Without a curve at the cursor there is no range to keep the centre in.
    if (lowest_ <= highest_)
        centre = std::clamp(centre, lowest_, highest_);
    return centre;
}

bool ChartNavigator::CursorLeft(int pixels)
{
    if (!HasPoints() || !(cursorX_ > 0.0))
        return false;
    // Moves by whole device pixels through the current mapping, so the step in data units follows
    // the zoom.
    const double x = view_.PixelToX(view_.XToPixel(cursorX_) - pixels);
    return MoveCursorTo(x > 0.0 ? x : 0.0);
}

bool ChartNavigator::CursorRight(int pixels)
{
    const double extent = DataExtent();
    if (!HasPoints() || !(cursorX_ < extent))
        return false;
    const double x = view_.PixelToX(view_.XToPixel(cursorX_) + pixels);
    return MoveCursorTo(x < extent ? x : extent);
}

bool ChartNavigator::Click(int px, int py)
{
    if (!HasPoints() || !view_.IsInPlot(px, py))
        return false;
    return MoveCursorTo(std::clamp(view_.PixelToX(px), 0.0, std::max(0.0, DataExtent())));
}

// Moves two divisions left, floored at zero, and drags the cursor to the new right edge when it
// falls outside.
bool ChartNavigator::PanLeft()
{
    if (!(view_.xMin > 0.0))
        return false;
    view_.xMin = std::max(0.0, view_.xMin - 2.0 * view_.xStep);
    const double right = view_.xMin + 10.0 * view_.xStep;
    if (cursorX_ > right)
        return MoveCursorTo(right);
    return true;
}

bool ChartNavigator::PanRight()
{
    const double next = view_.xMin + 2.0 * view_.xStep;
    if (!HasPoints() || next > DataExtent())
        return false;
    view_.xMin = next;
    if (cursorX_ < view_.xMin)
        return MoveCursorTo(view_.xMin);
    return true;
}

// Refused when the top already reaches yLimit_ or when the new bottom would pass UpperReference.
// Afterwards the top is held at yLimit_.
bool ChartNavigator::PanUp()
{
    if (!(view_.yMin + 10.0 * view_.yStep < yLimit_) || view_.yMin + 2.0 * view_.yStep > UpperReference())
        return false;
    view_.yMin += 2.0 * view_.yStep;
    if (view_.yMin + 10.0 * view_.yStep > yLimit_)
        view_.yMin = yLimit_ - 10.0 * view_.yStep;
    return true;
}

bool ChartNavigator::PanDown()
{
    // Refused at zero, or when the top after the move, yMin + 8 steps, would fall below
    // LowerReference.
    if (!(view_.yMin > 0.0) || view_.yMin + 8.0 * view_.yStep < LowerReference())
        return false;
    view_.yMin = std::max(0.0, view_.yMin - 2.0 * view_.yStep);
    return true;
}

bool ChartNavigator::ZoomInX()
{
    if (!CanZoomIn(view_.xStep, xResolution_))
        return false;
    view_.xStep = ZoomedInStep(view_.xStep);
    view_.xMin = CentredMinimum(cursorX_, view_.xStep);
    return true;
}

bool ChartNavigator::ZoomInY()
{
    if (!CanZoomIn(view_.yStep, yResolution_))
        return false;
    // The centre is taken before the step changes, since in Summary mode it depends on the old
    // view.
    const double centre = YZoomCentre();
    view_.yStep = ZoomedInStep(view_.yStep);
    view_.yMin = CentredMinimum(centre, view_.yStep);
    return true;
}

bool ChartNavigator::ZoomOutX()
{
    // Refused once one division is over 9% of xLimit_; the new view centres on the old view's
    // middle.
    if (view_.xStep > 0.09 * xLimit_)
        return false;
    const double centre = view_.xMin + 5.0 * view_.xStep;
    view_.xStep = ZoomedOutStep(view_.xStep);
    view_.xMin = CentredMinimum(centre, view_.xStep);
    return true;
}

bool ChartNavigator::ZoomOutY()
{
    if (view_.yStep > 0.09 * yLimit_)
        return false;
    const double centre = view_.yMin + 5.0 * view_.yStep;
    view_.yStep = ZoomedOutStep(view_.yStep);
    view_.yMin = CentredMinimum(centre, view_.yStep);
    return true;
}

// Both axes zoom together or not at all. The checks here match those inside the four zoom methods,
// so the second half of each && runs and succeeds whenever the first does.
bool ChartNavigator::Wheel(int delta)
{
    if (!HasPoints() || delta == 0)
        return false;
    if (delta > 0) {
        if (!CanZoomIn(view_.xStep, xResolution_) || !CanZoomIn(view_.yStep, yResolution_))
            return false;
        return ZoomInX() && ZoomInY();
    }
    if (!(view_.xStep < 0.09 * xLimit_) || !(view_.yStep < 0.09 * yLimit_))
        return false;
    return ZoomOutX() && ZoomOutY();
}

} // namespace hk240
