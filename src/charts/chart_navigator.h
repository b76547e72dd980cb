#pragma once

#include "charts/chart_geometry.h"
#include "evaluation/curve_lookup.h"
#include "series/series_data.h"

#include <vector>

namespace hk240 {

// Steps of the chart axes are 1, 2 or 5 times a power of ten. The leading digit is taken with
// rounding, so 4.9999... counts as 5, and a value off the series counts as its nearest member.
int StepLeadingDigit(double step);
// The smallest member of the 1-2-5 series not below `value` (a resolution of 0.004 gives 0.005).
double SnapTo125(double value);
// 10 -> 5 -> 2 -> 1 and 1 -> 2 -> 5 -> 10.
double ZoomedInStep(double step);
double ZoomedOutStep(double step);
// The view minimum that centres ten divisions on `centre`: round(centre / step) * step - 5 * step,
// not below 0.
double CentredMinimum(double centre, double step);

// The cursor, zoom and pan rules shared by the sample chart and the summary chart, on the view state
// of a chart geometry. The sample chart has one curve whose cursor value the ordinate view follows;
// the summary chart has up to six, reads each at the cursor and keeps the ordinate view still.
// Every command returns true when the chart must be redrawn.
class ChartNavigator
{
public:
    enum class Mode { Sample, Summary };

    struct Curve
    {
        CurveReader reader;
        double value = 0.0;     // at the cursor, unrounded
        double displayed = 0.0; // rounded to the y resolution
    };

    ChartNavigator(ChartGeometry &view, Mode mode) : view_(view), mode_(mode) {}

    // The curves of the chosen quantities; cursor values are cleared, the cursor stays.
    void SetCurves(const std::vector<const SampleRecord *> &samples, int axis, int quantity);
    void SetScales(double xResolution, double yResolution, double xLimit, double yLimit);
    void ResetCursor();

    // The sample chart's automatic scale: 1-2-5 steps over its curve, not below the resolutions.
    void AutoScale();
    // The summary chart's: over every curve with points; also remembered as the reset steps.
    void AutoScaleAll();
    // Back to the remembered steps with both minima 0.
    void ResetView();

    // Puts the cursor at abscissa x and reads the curves there; false when the sample chart's lookup
    // failed (the abscissa is kept, the values are not, and nothing is redrawn).
    bool MoveCursorTo(double x);
    bool CursorLeft(int pixels);
    bool CursorRight(int pixels);
    // A click at device position (px, py): only inside the plot.
    bool Click(int px, int py);
    bool PanLeft();
    bool PanRight();
    bool PanUp();
    bool PanDown();
    bool ZoomInX();
    bool ZoomOutX();
    bool ZoomInY();
    bool ZoomOutY();
    // delta > 0 forward (zoom in), < 0 backward; both axes at once.
    bool Wheel(int delta);

    bool HasPoints() const;
    // The largest last abscissa over the curves with points.
    double DataExtent() const;

    double CursorX() const { return cursorX_; }
    double DisplayedX() const { return displayedX_; }
    const std::vector<Curve> &Curves() const { return curves_; }
    const Curve *First() const { return curves_.empty() ? nullptr : &curves_.front(); }
    double Lowest() const { return lowest_; }
    double Highest() const { return highest_; }
    int Axis() const { return axis_; }
    int Quantity() const { return quantity_; }
    double XResolution() const { return xResolution_; }
    double YResolution() const { return yResolution_; }
    double XLimit() const { return xLimit_; }
    double YLimit() const { return yLimit_; }
    const ChartGeometry &View() const { return view_; }

private:
    void FollowCursor();
    void UpdateExtremes();
    double UpperReference() const;
    double LowerReference() const;
    double YZoomCentre() const;
    bool CanZoomIn(double step, double resolution) const { return step > 1.5 * resolution; }

    ChartGeometry &view_;
    Mode mode_;
    std::vector<Curve> curves_;
    int axis_ = PercentElongation;
    int quantity_ = Stress;
    double xResolution_ = 0.01;
    double yResolution_ = 0.1;
    double xLimit_ = 100.0;
    double yLimit_ = 10000.0;
    double cursorX_ = 0.0;
    double displayedX_ = 0.0;
    double lowest_ = 0.0;
    double highest_ = 0.0;
    double resetXStep_ = 1.0;
    double resetYStep_ = 1.0;
};

} // namespace hk240
