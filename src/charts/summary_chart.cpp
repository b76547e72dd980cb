#include "charts/summary_chart.h"

#include "evaluation/curve_lookup.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/quantities.h"

#include <algorithm>

namespace hk240 {

SummaryChart::SummaryChart(const SeriesData &series, std::vector<int> samples, ChartGeometry &view)
    : series_(series), navigator_(view, ChartNavigator::Mode::Summary)
{
    for (int index : samples)
        if (index >= 0 && index < MaxSamplesPerSeries &&
            samples_.size() < static_cast<size_t>(SummaryCurveCount))
            samples_.push_back(index);
}

void SummaryChart::Initialise(const SummaryColours &colours)
{
    axis_ = PercentElongation;
    quantity_ = Stress;
    colours_ = colours;
    Reinitialise();
}

void SummaryChart::Reinitialise()
{
    static const SampleRecord none;
    const SampleRecord &first = samples_.empty() ? none : Sample(0);
    x_ = PlotAbscissa(first, axis_, true);
    y_ = PlotOrdinate(first, quantity_);
    navigator_.SetScales(x_.resolution, y_.resolution, PlotXLimit, PlotOrdinateLimit(quantity_));
    std::vector<const SampleRecord *> records;
    for (size_t i = 0; i < samples_.size(); ++i)
        records.push_back(&Sample(i));
    navigator_.SetCurves(records, axis_, quantity_);
    navigator_.ResetCursor();
    navigator_.AutoScaleAll();
}

void SummaryChart::AcceptAbscissa(int axis)
{
    axis_ = ClampAxisQuantity(axis);
    Reinitialise();
}

void SummaryChart::AcceptOrdinate(int quantity)
{
    quantity_ = ClampValueQuantity(quantity);
    Reinitialise();
}

const double *SummaryChart::XValues(size_t position) const
{
    return AbscissaArray(Sample(position), axis_);
}

const double *SummaryChart::YValues(size_t position) const
{
    return OrdinateArray(Sample(position), quantity_);
}

int SummaryChart::PointCount(size_t position) const
{
    return std::clamp(Sample(position).pointCount, 0, MaxCurvePoints);
}

std::string SummaryChart::PanelName(size_t position) const
{
    return std::string(quantity_ == Force ? "Siła (" : "Naprężenie (") +
           Cp1250ToUtf8(GetText(Sample(position).designation)) + ")";
}

std::string SummaryChart::PanelValue(size_t position) const
{
    const ChartNavigator::Curve &c = navigator_.Curves()[position];
    if (!c.reader.IsWithin(navigator_.CursorX()))
        return "---";
    return FormatNumber(y_.format.c_str(), c.displayed);
}

std::string SummaryChart::AbscissaText() const
{
    return FormatNumber(x_.format.c_str(), navigator_.DisplayedX());
}

} // namespace hk240
