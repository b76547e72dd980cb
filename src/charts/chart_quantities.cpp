/*
 * Maps a specimen and a raw axis or value selector to the array, smallest step, cursor format and
 * texts that a chart uses for that quantity. Each selector is clamped first, so an unknown axis
 * falls back to percent elongation and any non-force value falls back to stress. OrdinateLimit
 * applies the same clamp, so its limit matches the array that OrdinateQuantity picked.
 */
#include "charts/chart_quantities.h"

#include "platform/numbers.h"

namespace hk240 {

int ClampAxisQuantity(int axis)
{
    // Only Elongation and Time pass through unchanged; for example, an axis of -1 read from a file
    // becomes PercentElongation.
    return axis == Elongation || axis == Time ? axis : PercentElongation;
}

int ClampValueQuantity(int quantity)
{
    return quantity == Force ? Force : Stress;
}

ChartQuantity AbscissaQuantity(const SampleRecord &sample, int axis, bool summary)
{
    ChartQuantity q;
    switch (ClampAxisQuantity(axis)) {
    case Elongation:
        q = {sample.curveL.get(), sample.elongationResolution, std::string(GetText(sample.elongationFormat)),
             "L[mm]", "Wydłużenie", "mm"};
        break;
    case Time:
        // The time step is fixed at 0.001 s, whatever the specimen's own resolutions are.
        q = {sample.curveT.get(), 0.001, summary ? "%.02lf" : "%.03lf", "t[s]", "Czas", "s"};
        break;
    default:
        q = {sample.curveA.get(), sample.elongationResolution, "%.02lf", "A[%]", "Wydłużenie", "%"};
        break;
    }
    return q;
}

ChartQuantity OrdinateQuantity(const SampleRecord &sample, int quantity)
{
    ChartQuantity q;
    if (ClampValueQuantity(quantity) == Force)
        q = {sample.curveF.get(), sample.forceResolution, std::string(GetText(sample.forceFormat)), "F[kN]",
             "Siła", "kN"};
    else
        q = {sample.curveR.get(), 0.1, "%.01lf", "R[MPa]", "Naprężenie", "MPa"};
    return q;
}

double OrdinateLimit(int quantity)
{
    return ClampValueQuantity(quantity) == Force ? ChartForceLimit : ChartStressLimit;
}

} // namespace hk240
