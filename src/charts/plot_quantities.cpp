/*
 * Builds, for a specimen, the array, smallest step, cursor format and panel name that a chart
 * window uses for its abscissa or ordinate, after clamping the selector. The literals leave the
 * axis label and unit empty. These two fields are then filled from the shared quantity-table
 * entries XQuantity and YQuantity for the clamped quantity. PlotOrdinateLimit uses the same clamp,
 * so its limit matches the array chosen.
 */
#include "charts/plot_quantities.h"

#include "platform/numbers.h"
#include "series/quantities.h"

namespace hk240 {

PlotQuantity PlotAbscissa(const SampleRecord &sample, int axis, bool summary)
{
    const AxisQuantity a = ClampAxisQuantity(axis);
    const ChartQuantity &table = XQuantity(a);
    PlotQuantity q;
    switch (a) {
    case Elongation:
        q = {sample.curveL.get(),
             sample.elongationResolution,
             std::string(GetText(sample.elongationFormat)),
             "",
             "Wydłużenie",
             ""};
        break;
    case Time:
        q = {sample.curveT.get(), 0.001, summary ? "%.02lf" : "%.03lf", "", "Czas", ""};
        break;
    default:
        q = {sample.curveA.get(), sample.elongationResolution, "%.02lf", "", "Wydłużenie", ""};
        break;
    }
    // The label and unit pointers are taken from the table entry, replacing the empty strings set
    // above.
    q.axisLabel = table.axisLabel;
    q.unit = table.unit;
    return q;
}

PlotQuantity PlotOrdinate(const SampleRecord &sample, int quantity)
{
    const ValueQuantity v = ClampValueQuantity(quantity);
    const ChartQuantity &table = YQuantity(v);
    PlotQuantity q;
    if (v == Force)
        q = {sample.curveF.get(),
             sample.forceResolution,
             std::string(GetText(sample.forceFormat)),
             "",
             "Siła",
             ""};
    else
        q = {sample.curveR.get(), 0.1, "%.01lf", "", "Naprężenie", ""};
    // As for the abscissa, the label and unit come from the table row of the clamped quantity, not
    // from the branch above.
    q.axisLabel = table.axisLabel;
    q.unit = table.unit;
    return q;
}

double PlotOrdinateLimit(int quantity)
{
    // The same clamp as PlotOrdinate; for example, any quantity other than Force gets the stress
    // limit.
    return ClampValueQuantity(quantity) == Force ? PlotForceLimit : PlotStressLimit;
}

} // namespace hk240
